// One product tile of the grid: a white card with a soft shadow, the cover
// with the state badge, the name and the line "发放: n / 库存: m". The whole
// tile is painted by this one widget, the cover decoded off the UI thread
// through the picture cache.
#pragma once

#include "qorshop.pb.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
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
  // The cover is shown (not the placeholder).
  bool hasCover() const { return !_cover.isNull(); }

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
  QPixmap _coverPixmap(const QSizeF& box);

  qshop::ProdItem _item;
  OnTap _onTap;
  QImage _cover;
  QPixmap _coverPix;
  qint64 _coverKey = -1;
  bool _pressed = false;
};

}  // namespace qor
