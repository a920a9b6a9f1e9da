/*
 * Fills its whole rectangle with the theme's outline colour at quarter opacity, stretching
 * sideways at a fixed height.
 */
#include "common/widgets/divider_widget.h"

#include "common/style/colors.h"

#include <QPainter>

namespace qor {

DividerWidget::DividerWidget(int height, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DividerWidget"));
  setAttribute(Qt::WA_TranslucentBackground);
  // Negative heights become zero, so the rule then takes no room.
  setFixedHeight(std::max(0, height));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QColor DividerWidget::color() const {
  QColor c = AppColors::outline();
  c.setAlphaF(0.25f);
  return c;
}

void DividerWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), color());
}

}  // namespace qor
