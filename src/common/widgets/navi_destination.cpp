/*
 * Draws one rail destination as a button: a pill-shaped indicator behind a glyph, plus the label
 * to its right while the rail is extended. Selection, extension and hover are flags that the
 * setters and the enter and leave events change and that paintEvent reads. setExtended also asks
 * for new geometry, because sizeHint widens with the label. Enter and Return click the button as
 * Space does. mouseReleaseEvent raises _pointing around the base handler, so code reacting to the
 * click can tell a pointer from a key. paintRailSurface fills a rail's body and fades a shadow
 * across its last kRailElevation pixels.
 */
#include "common/widgets/navi_destination.h"

#include "common/extension/ex_focus.h"
#include "common/style/colors.h"
#include "common/widgets/icons.h"
#include "common/widgets/text_widget.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace qor {
namespace {

constexpr int kIconSize = kRailIconSize;
constexpr int kVerticalPad = 10;     // above and below each destination's glyph
constexpr int kIndicatorW = 56;
constexpr int kIndicatorH = 32;
// The glyph's centre sits at the middle of a collapsed rail (40 px) in both modes, so the glyph
// does not move when the rail extends.
constexpr int kIconCentreX = kRailCollapsedWidth / 2;

QFont labelFont() { return TextWidget::labelStyle().font; }

}  // namespace

NaviDestination::NaviDestination(int index, const NaviArea& area, QWidget* parent)
    : QAbstractButton(parent), _index(index), _area(area) {
  setObjectName(QStringLiteral("NaviDestination"));
  setProperty(ex::kOwnFocusRingProperty, true);  // on its indicator
  setText(area.label);
  setAccessibleName(area.label);
  setToolTip(area.label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NaviDestination::setSelected(bool on) {
  // Setting the same value again changes nothing and repaints nothing.
  if (_selected == on) return;
  _selected = on;
  setProperty(ex::kCurrentProperty, on);
  update();
}

void NaviDestination::setExtended(bool on) {
  if (_extended == on) return;
  _extended = on;
  // When collapsed, the label appears only as a tooltip; when extended it is drawn, so the tooltip
  // is cleared.
  setToolTip(on ? QString() : _area.label);
  updateGeometry();
  update();
}

QSize NaviDestination::sizeHint() const {
  // The height is the indicator plus padding: 32 + 2 × 10 = 52, the same in both modes.
  const int h = kIndicatorH + 2 * kVerticalPad;
  if (!_extended) return QSize(kRailCollapsedWidth, h);
  const QFontMetrics fm(labelFont());
  // The extended width is 40 + 12 + a 16 px gap + the label's advance + a 20 px right margin. A 60
  // px label gives 148, so kRailExtendedWidth (180) wins; only labels wider than 92 px widen the
  // destination.
  const int w = kIconCentreX + kIconSize / 2 + 16 + fm.horizontalAdvance(_area.label) + 20;
  return QSize(std::max(kRailExtendedWidth, w), h);
}

void NaviDestination::keyPressEvent(QKeyEvent* e) {
  // Enter opens the area, as Space does.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
      !(e->modifiers() & ~Qt::KeypadModifier)) {
    e->accept();
    // Auto-repeats are accepted but ignored, so holding the key down clicks once.
    if (!e->isAutoRepeat()) click();
    return;
  }
  QAbstractButton::keyPressEvent(e);
}

void NaviDestination::mouseReleaseEvent(QMouseEvent* e) {
  // _pointing is true only while the base handler runs and emits clicked, so a slot that calls
  // isPointing() then sees a pointer click.
  _pointing = true;
  QAbstractButton::mouseReleaseEvent(e);
  _pointing = false;
}

void NaviDestination::enterEvent(QEnterEvent* e) {
  _hovered = true;
  update();
  QAbstractButton::enterEvent(e);
}

void NaviDestination::leaveEvent(QEvent* e) {
  _hovered = false;
  update();
  QAbstractButton::leaveEvent(e);
}

void NaviDestination::paintEvent(QPaintEvent*) {
  const ColorScheme& cs = AppColors::scheme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);

  const QPointF iconCentre(kIconCentreX, height() / 2.0);
  QRectF indicator(iconCentre.x() - kIndicatorW / 2.0, iconCentre.y() - kIndicatorH / 2.0,
                   kIndicatorW, kIndicatorH);
  // When extended, the indicator's right edge stretches to 12 px short of the widget, so the pill
  // spans the label too.
  if (_extended) indicator.setRight(width() - 12);
  QColor fill;
  if (_selected) {
    fill = cs.secondaryContainer;
  } else if (_hovered || isDown()) {
    fill = cs.onSurface;
    // An unselected destination gets a translucent onSurface wash: 12% while pressed, 8% while
    // only hovered. With neither, fill stays invalid and nothing is drawn.
    fill.setAlphaF(isDown() ? 0.12f : 0.08f);
  }
  if (fill.isValid()) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // A radius of half the height makes both ends full semicircles.
    p.drawRoundedRect(indicator, kIndicatorH / 2.0, kIndicatorH / 2.0);
  }

  const QColor iconColor = _selected ? cs.onSecondaryContainer : cs.onSurfaceVariant;
  const QRectF iconRect(iconCentre.x() - kIconSize / 2.0, iconCentre.y() - kIconSize / 2.0,
                        kIconSize, kIconSize);
  icons::paint(&p, iconRect, icons::glyph(_area.glyph), iconColor, kIconSize);

  if (_extended) {
    p.setFont(labelFont());
    p.setPen(_selected ? cs.onSecondaryContainer : cs.onSurfaceVariant);
    const QRectF textRect(iconRect.right() + 16, 0, width() - iconRect.right() - 16 - 16,
                          height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, _area.label);
  }
  // The focus ring follows the indicator's shape and radius rather than the widget's rectangle.
  if (hasFocus()) ex::paintFocusRing(p, indicator, kIndicatorH / 2.0);
}

void paintRailSurface(QWidget* rail) {
  QPainter p(rail);
  const int elevation = kRailElevation;
  // The body stops kRailElevation pixels short of the right edge, leaving that strip for the
  // shadow.
  const QRect body(0, 0, rail->width() - elevation, rail->height());
  p.fillRect(body, AppColors::scheme().surface);
  // Elevation: a soft shadow falling to the right.
  QLinearGradient g(body.right() + 1, 0, rail->width(), 0);
  QColor dark = AppColors::scheme().shadow;
  dark.setAlphaF(0.18f);
  QColor clear = dark;
  clear.setAlphaF(0.0f);
  g.setColorAt(0, dark);
  g.setColorAt(1, clear);
  p.fillRect(QRect(body.right() + 1, 0, elevation, rail->height()), g);
}

}  // namespace qor
