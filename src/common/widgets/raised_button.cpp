/*
 * Implements a painted button around one content widget: the layout supplies its size and padding,
 * and paintEvent draws the rounded shape, the overlays, the border and the focus ring. Whether it
 * acts depends only on having a callback: _applyInert runs at construction and on every
 * setOnPressed and switches mouse transparency, focus and cursor together. Clicks reach the
 * callback through the clicked signal.
 */
#include "common/widgets/raised_button.h"

#include "common/extension/ex_focus.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace qor::detail {

RaisedButton::RaisedButton(const RaisedLook& look, QWidget* content,
                           std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent), _look(look), _content(content), _onPressed(std::move(onPressed)) {
  setAttribute(Qt::WA_Hover);
  setProperty(ex::kOwnFocusRingProperty, true);
  ex::pressOnEnter(this, [this] { return isInert(); });
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(_look.padding);
  h->setSpacing(0);
  // A null content is replaced by an empty widget, so the layout and content() always have one.
  if (!_content) _content = new QWidget;
  // The content lets mouse events through, so every click lands on the button itself.
  _content->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (_look.fillContent) h->addWidget(_content, 1);
  else h->addWidget(_content, 0, Qt::AlignCenter);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (!_onPressed) return;
    auto fn = _onPressed;  // the owner may rebuild (delete) this button
    fn();
  });
  _applyInert();
}

void RaisedButton::setOnPressed(std::function<void()> fn) {
  _onPressed = std::move(fn);
  _applyInert();
}

void RaisedButton::_applyInert() {
  const bool inert = !_onPressed;
  // A transparent button lets clicks fall through to whatever lies beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents, inert);
  setFocusPolicy(inert ? Qt::NoFocus : Qt::TabFocus);
  if (inert) unsetCursor();
  else setCursor(Qt::PointingHandCursor);
  update();
}

qreal RaisedButton::cornerRadius() const {
  if (_look.radius) return std::max<qreal>(0, *_look.radius);
  // Example: at 120x40 the stadium radius is 20.
  return std::min(width(), height()) / 2.0;
}

void RaisedButton::setBoxSize(std::optional<int> w, std::optional<int> h) {
  if (w) setFixedWidth(std::max(0, *w));
  if (h) setFixedHeight(std::max(0, *h));
}

// The hint is the content's hint plus the padding, as the layout computes it.
QSize RaisedButton::sizeHint() const { return layout()->sizeHint(); }

QSize RaisedButton::minimumSizeHint() const { return layout()->minimumSize(); }

void RaisedButton::enterEvent(QEnterEvent* e) {
  _hovered = true;
  update();
  QAbstractButton::enterEvent(e);
}

void RaisedButton::leaveEvent(QEvent* e) {
  _hovered = false;
  update();
  QAbstractButton::leaveEvent(e);
}

void RaisedButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal bw = _look.borderColor ? _look.borderWidth : 0;
  // The stroke is centred on the path, so the shape is inset by half the border width to keep the
  // stroke inside the widget; a width of 2 insets it by 1 on each side.
  const QRectF r = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
  // The radius is clamped to half the shorter inner side, so a fixed radius larger than the box
  // still gives a valid rounded shape.
  const qreal radius = std::min(cornerRadius(), std::min(r.width(), r.height()) / 2);
  QPainterPath shape;
  shape.addRoundedRect(r, radius, radius);
  if (_look.background.isValid()) p.fillPath(shape, _look.background);
  if (!isInert()) {
    // Press takes precedence over hover, and neither shows on an inert button.
    if (isDown() && _look.pressed.isValid()) p.fillPath(shape, _look.pressed);
    else if (_hovered && _look.hover.isValid()) p.fillPath(shape, _look.hover);
  }
  if (_look.borderColor) {
    p.setPen(QPen(*_look.borderColor, bw));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
  }
  // Focus shows as the console's ring, not as a shade a hover also makes.
  if (hasFocus() && !isInert()) ex::paintFocusRing(p, QRectF(rect()), std::max<qreal>(radius, 4));
}

}  // namespace qor::detail
