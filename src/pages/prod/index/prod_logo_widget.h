// One product tile of the grid: a white card with a soft shadow, the cover
// with the state badge, the name and the line "发放: n / 库存: m". The whole
// tile is painted by this one widget, the cover decoded off the UI thread
// through the picture cache and scaled to the tile on a worker too: the UI
// thread only draws ready pixels.
#pragma once

#include "qorshop.pb.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QStaticText>
#include <QWidget>

#include <functional>

namespace qor {

class ProdLogoWidget : public QWidget {
  Q_OBJECT
 public:
  using OnTap = std::function<void(qint64 id, qint64 tp)>;

  ProdLogoWidget(const qshop::ProdItem& item, OnTap onTap, QWidget* parent = nullptr);

  const qshop::ProdItem& item() const { return _item; }
  // The badge of a state and its colour.
  static QString badgeText(qint64 stat);
  static QColor badgeColor(qint64 stat);
  QString alias() const;
  QString countsText() const;
  // The cover's URL (the product's picture of kind goods).
  QString coverUrl() const;
  // The cover has arrived (it is shown once scaled; see coverShown()).
  bool hasCover() const { return !_cover.isNull(); }
  // The cover as it is painted now: scaled to the tile's size (not the
  // placeholder, nor an earlier size while a new one is being scaled).
  bool coverShown() const;
  // Where the cover is painted, in the tile.
  QRectF coverArea() const;

  QSize sizeHint() const override { return {220, 293}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void _load();
  void _setCover(const QImage& image);
  QPixmap _coverPixmap(const QSizeF& box);
  void _scaleCover(const QSize& px);
  void _coverScaled(qint64 key, const QSize& px, qreal dpr, QImage scaled);
  void _repaintIfSeen();

  qshop::ProdItem _item;
  OnTap _onTap;
  QImage _cover;
  QPixmap _coverPix;  // the cover scaled and clipped, in device pixels
  qint64 _coverKey = -1;
  // The scaling running on a worker: for which size of which picture.
  QSize _scalingPx;
  qint64 _scalingKey = -1;
  bool _pressed = false;
  // The texts as laid out for the last paint: the name elided to `_nameWidth`,
  // the counts and the badge (laid out once, drawn at each paint).
  struct Text {
    QStaticText text;
    qreal advance = 0;  // the line's advance
    qreal height = 0;   // the line's ascent and descent
  };
  Text _nameText, _countsText, _badgeText;
  int _nameWidth = -1;
  bool _textsLaidOut = false;
};

}  // namespace qor
