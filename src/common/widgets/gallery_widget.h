// A full page of pictures on black: one page per URL side by side, swiped
// (dragged) or stepped with the arrow keys, with bouncing ends, starting at
// `index`; the default top bar with its back arrow lies over them.
//
//   co_await GalleryWidget::open(0, {url}, this);
//
// Each page downloads its picture (through the picture cache) and shows a
// 30 x 30 progress ring meanwhile: the received bytes over the expected total,
// 0 while the total is unknown. The picture first fits inside the page and
// zooms with the wheel from there up to four times the size that covers the
// page; dragged it pans. A tap (a click without dragging) anywhere closes the
// page, as do the back arrow and Escape.
#pragma once

#include "common/frame/task.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QVariantAnimation;

namespace qor {

class ButtonWidget;
class IconWidget;

namespace detail {

// A circular progress ring: the arc of `value` (0..1) over a track in `track`.
class ProgressRing : public QWidget {
  Q_OBJECT
 public:
  explicit ProgressRing(int size, const QColor& track, QWidget* parent = nullptr);

  void setValue(double value);
  double value() const { return _value; }
  QColor trackColor() const { return _track; }

  QSize sizeHint() const override { return QSize(_size, _size); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int _size;
  QColor _track;
  double _value = 0;
};

// One page of the gallery: the picture of one URL, zoomable.
class GalleryPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kMaxZoom = 4.0;  // times the size that covers the page

  explicit GalleryPage(QString url, QWidget* parent = nullptr);

  QString url() const { return _url; }
  // Starts the download (pages load when they come near the one shown).
  void load();
  bool isLoaded() const { return !_image.isNull(); }
  bool isFailed() const { return _failed; }
  ProgressRing* ring() const { return _ring; }

  // Scale of the picture on screen, and its limits at the current size.
  double scale() const { return _scale; }
  double minScale() const;
  double maxScale() const;
  // Zooms by `factor` about `anchor` (page coordinates), within the limits.
  void zoomBy(double factor, QPointF anchor);
  // Whether the picture is larger than fitting (dragging then pans it).
  bool isZoomed() const;
  // Pans by `delta`; false when the picture could not move.
  bool panBy(QPointF delta);
  // The picture's rectangle on the page.
  QRectF pictureRect() const;

 signals:
  void loaded();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void _fit();
  void _clamp();
  void _placeChildren();

  QString _url;
  bool _started = false;
  bool _failed = false;
  QImage _image;
  double _scale = 1;
  QPointF _offset;  // top left of the picture
  ProgressRing* _ring = nullptr;
  IconWidget* _failedGlyph = nullptr;
};

}  // namespace detail

class GalleryWidget : public QWidget {
  Q_OBJECT
 public:
  GalleryWidget(int index, QStringList urls, QWidget* parent = nullptr);

  // Pushes a gallery as a full page and completes when it has closed.
  static Task<> open(int index, QStringList urls, QWidget* context = nullptr);

  QStringList urls() const { return _urls; }
  int currentIndex() const { return _index; }
  int count() const { return int(_pages.size()); }
  detail::GalleryPage* page(int i) const;
  void setCurrentIndex(int i, bool animated = true);
  // Closes the page (it deletes itself).
  void close();

 protected:
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void _layoutPages();
  void _animateTo(double offset);
  void _loadNear();

  QStringList _urls;
  int _index = 0;
  QList<detail::GalleryPage*> _pages;
  QWidget* _strip = nullptr;  // the pages side by side
  QWidget* _bar = nullptr;
  ButtonWidget* _back = nullptr;
  double _drag = 0;  // horizontal offset of the strip from the current page
  QVariantAnimation* _anim = nullptr;
  bool _pressed = false;
  bool _moved = false;
  bool _panning = false;
  QPointF _pressPos;
  QPointF _lastPos;
  bool _closing = false;
};

}  // namespace qor
