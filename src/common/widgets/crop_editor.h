// The interactive crop editor of the crop page: the picked picture fitted
// inside the editor, and over it a crop frame of a fixed width-to-height
// ratio, 20 px from the edges at the start.
//
// The frame starts as the picture's own rectangle fitted to the ratio. Drag
// inside the frame to move it, drag a corner to resize it (the ratio stays),
// drag outside it to move the picture, turn the wheel to zoom (up to 5
// times). rotate() turns the picture by quarter turns and starts the frame
// anew. Everything is kept in the pixels of the upright, rotated picture at
// full size, which is what the crop step (Crop::image) takes.
//
// The bytes are decoded on a worker (scaled down for showing when large);
// until then, and for bytes that are no picture, the editor shows nothing
// and cropInput() carries no rectangle.
#pragma once

#include "common/utils/crop.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QWidget>

namespace qor {

class CropEditor : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPadding = 20;
  static constexpr double kMaxZoom = 5.0;
  static constexpr int kMaxShownSide = 2048;  // pixels of the copy that is painted
  static constexpr int kHandle = 14;          // reach of a corner handle, px

  CropEditor(QByteArray bytes, double ratio, QWidget* parent = nullptr);

  QByteArray rawBytes() const { return _bytes; }
  double ratio() const { return _ratio; }
  bool isReady() const { return _ready; }
  bool isFailed() const { return _failed; }

  // The upright picture at full size, turned by rotation().
  QSize pictureSize() const;
  // Degrees clockwise: 0, 90, 180 or 270.
  int rotation() const { return _rotation; }
  void rotate(int quarterTurns);

  // The crop frame in picture pixels.
  QRectF cropRect() const { return _crop; }
  // Sets the frame (kept to the ratio from its top left, and inside the picture).
  void setCropRect(const QRectF& rect);
  // The frame the editor starts from: the largest of the ratio, centred.
  QRectF defaultCropRect() const;

  double zoom() const { return _zoom; }
  void zoomBy(double factor, QPointF anchor);

  // Picture pixels <-> editor coordinates.
  QPointF toView(QPointF picture) const;
  QPointF toPicture(QPointF view) const;
  QRectF frameOnScreen() const;

  // What the crop step gets: the bytes, the frame, the rotation and the ratio.
  CropInput cropInput() const;

 signals:
  // The bytes were decoded (ok) or could not be (not ok).
  void ready(bool ok);
  void changed();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  enum class Drag { none, move, corner, pan };

  double _baseScale() const;
  double _scale() const { return _baseScale() * _zoom; }
  void _resetView();
  void _clampOrigin();
  QRectF _clampToPicture(QRectF r) const;
  void _resizeFromCorner(QPointF pointer);

  QByteArray _bytes;
  double _ratio = 1;
  bool _ready = false;
  bool _failed = false;
  QImage _shown;      // upright, possibly scaled down
  QSize _fullSize;    // upright, at full size, before rotation
  int _rotation = 0;
  QRectF _crop;
  double _zoom = 1;
  QPointF _origin;    // top left of the picture in the editor

  Drag _drag = Drag::none;
  QPointF _last;
  QPointF _anchor;    // the corner that stays while resizing (picture pixels)
  QPointF _direction; // where the dragged corner lies from the anchor (+-1, +-1)
};

}  // namespace qor
