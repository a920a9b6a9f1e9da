/*
 * Builds small wrapper widgets that give a child padding, an exact or maximum size, alignment, a
 * painted background, an oval clip or gestures, and marks widgets with properties (flex, anchor,
 * gap, escape) for the row, column and stack builders. Most helpers go through `wrap`, which puts
 * the child alone in a zero-margin vertical layout and copies its size policy and flex mark up to
 * the wrapper, so the wrapper stands in for the child. Gestures are read by a `Gesture` event
 * filter owned by its widget; `GestureBox` holds one for its whole area and paints the hover tint
 * and ripple from the press callbacks. `activate` and `escape` let keyboard handling fire a button
 * or a tap. Every tap callback is copied before it is called, because the call may delete the
 * widget that holds it.
 */
#include "common/extension/ex_widget.h"

#include "common/extension/ex_focus.h"
#include "common/style/colors.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace qor {

QMargins Pad::margins() const {
  auto side = [this](const std::optional<int>& own, const std::optional<int>& axis) {
    return std::max(0, value.value_or(own.value_or(axis.value_or(0))));
  };
  return QMargins(side(left, horizontal), side(top, vertical), side(right, horizontal),
                  side(bottom, vertical));
}

namespace ex {

namespace {

// A null child becomes a new empty widget with no parent until the caller's wrapper or layout
// takes it.
QWidget* orEmpty(QWidget* w) { return w ? w : new QWidget; }

// Puts `child` alone into `wrapper` (no margins) and lets the wrapper behave
// towards its parent as the child did.
QWidget* wrap(QWidget* child, QWidget* wrapper, Qt::Alignment a = {}) {
  child = orEmpty(child);
  auto* lay = new QVBoxLayout(wrapper);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(child, 0, a);
  // Copying the policy keeps an Expanding child expanding in its row, and copying the flex mark
  // keeps an `expanded` child counted after it is wrapped.
  wrapper->setSizePolicy(child->sizePolicy());
  const QVariant flex = child->property(kFlexProperty);
  if (flex.isValid()) wrapper->setProperty(kFlexProperty, flex);
  return wrapper;
}

QWidget* wrap(QWidget* child) { return wrap(child, new QWidget); }

// Null when the wrapper has no layout or an empty one.
QWidget* childOf(QWidget* wrapper) {
  auto* lay = wrapper->layout();
  return lay && lay->count() > 0 ? lay->itemAt(0)->widget() : nullptr;
}

// An exact size on an axis: the child takes whatever the wrapper gets there.
void forceChild(QWidget* wrapper, bool horizontal, bool vertical) {
  QWidget* child = childOf(wrapper);
  if (!child) return;
  QSizePolicy p = child->sizePolicy();
  // With Ignored, the child's own hint no longer stops it from taking the wrapper's fixed size,
  // even when that hint is larger.
  if (horizontal) p.setHorizontalPolicy(QSizePolicy::Ignored);
  if (vertical) p.setVerticalPolicy(QSizePolicy::Ignored);
  child->setSizePolicy(p);
}

// Places its one item at the item's own size, left and vertically centred,
// and asks for no minimum: what does not fit is cut off by the owner.
class FitLayout : public QLayout {
 public:
  explicit FitLayout(QWidget* owner) : QLayout(owner) { setContentsMargins(0, 0, 0, 0); }
  ~FitLayout() override {
    // The layout's item is deleted here, but the widget it held stays a child of the owner.
    dropItems(this);
  }
  void addItem(QLayoutItem* item) override {
    if (_item) {
      // A second item is dropped, so only the first widget added is ever placed.
      delete item;  // one child only
      return;
    }
    _item = item;
  }
  int count() const override { return _item ? 1 : 0; }
  QLayoutItem* itemAt(int i) const override { return i == 0 ? _item : nullptr; }
  QLayoutItem* takeAt(int i) override {
    if (i != 0 || !_item) return nullptr;
    QLayoutItem* it = _item;
    _item = nullptr;
    return it;
  }
  QSize sizeHint() const override { return _item ? _item->sizeHint() : QSize(0, 0); }
  // No minimum, so the owner can shrink below the child's size and cut it off.
  QSize minimumSize() const override { return QSize(0, 0); }
  Qt::Orientations expandingDirections() const override { return {}; }
  void setGeometry(const QRect& r) override {
    QLayout::setGeometry(r);
    if (!_item) return;
    // The item gets its hint, raised to its minimum, never the rect's size. A hint of 80x20 with a
    // minimum of 90x10 gives 90x20; in a rect 40 high at y 0 it lands at y (40 - 20) / 2 = 10, and
    // when the item is taller than the rect the offset turns negative, so it overflows equally
    // above and below.
    const QSize s = _item->sizeHint().expandedTo(_item->minimumSize());
    _item->setGeometry(QRect(QPoint(r.x(), r.y() + (r.height() - s.height()) / 2), s));
  }

 private:
  QLayoutItem* _item = nullptr;
};

class OvalBox : public QWidget {
 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // The mask is rebuilt on every resize so the ellipse follows the size; outside it the widget
    // is neither painted nor hit by the mouse.
    setMask(QRegion(rect(), QRegion::Ellipse));
  }
};

class DecoratedBox : public QWidget {
 public:
  DecoratedBox(qreal radius, Decoration d) : _radius(radius), _d(std::move(d)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const bool fill = _d.color.isValid() && _d.color.alpha() > 0;
    const bool stroke = _d.border && _d.border->width > 0 && _d.border->color.isValid();
    if (!fill && !stroke) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so insetting by half its width keeps it inside the widget:
    // a 2 px border is drawn on a path 1 px in from each edge.
    const qreal inset = stroke ? _d.border->width / 2.0 : 0.0;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(r, _radius, _radius);
    if (fill) p.fillPath(path, _d.color);
    if (stroke) p.strokePath(path, QPen(_d.border->color, _d.border->width));
  }

 private:
  qreal _radius;
  Decoration _d;
};

// Tap, double tap and long press on one widget, read through an event filter so
// that the widget keeps its own class, painting and children. Only the left
// button gestures. A widget with a tap is reached with Tab, shows a ring while
// focused and taps on Space and Enter.
class Gesture : public QObject {
 public:
  std::function<void()> tap;
  std::function<void()> doubleTap;
  std::function<void()> longPress;
  // Told when a press starts (at its point) and when it ends, for the ink.
  std::function<void(QPointF)> pressStarted;
  std::function<void()> pressEnded;

  // `_hold` has no parent: the destructor stops it and hands it to deleteLater, so a gesture
  // deleted from inside the timeout does not destroy the timer that is running it.
  explicit Gesture(QWidget* target) : QObject(target), _target(target), _hold(new QTimer) {
    _hold->setSingleShot(true);
    _hold->setInterval(500);
    QObject::connect(_hold, &QTimer::timeout, _hold, [this] {
      _held = true;
      // Setting `_held` makes the later release skip the tap, and the press is reported ended
      // here, so the ink fades while the button is still down.
      if (pressEnded) pressEnded();
      if (longPress) {
        auto fn = longPress;  // the call may delete the widget: nothing after it
        fn();
      }
    });
    target->installEventFilter(this);
    ringWhileFocused(target);
  }
  ~Gesture() override {
    // The timer outlives a deletion from inside its own timeout.
    _hold->stop();
    _hold->disconnect();
    _hold->deleteLater();
  }

  // The gestures of `w`, made on first use.
  static Gesture* of(QWidget* w) {
    // Reusing the widget's existing filter lets `tapOn` and `doubleTapOn` on one widget share it.
    if (Gesture* g = find(w)) return g;
    return new Gesture(w);
  }
  static Gesture* find(const QWidget* w) {
    if (!w) return nullptr;
    // Only direct children are searched; the first Gesture found is used.
    for (QObject* o : w->children())
      if (auto* g = dynamic_cast<Gesture*>(o)) return g;
    return nullptr;
  }

  void setTap(std::function<void()> fn) {
    tap = std::move(fn);
    // The widget takes Tab focus only while it has a tap, and loses it when the tap is cleared.
    _target->setFocusPolicy(tap ? Qt::TabFocus : Qt::NoFocus);
  }

  bool pressed() const { return _pressed; }
  QPointF origin() const { return _origin; }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != _target) return false;
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        return _press(static_cast<QMouseEvent*>(e));
      case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(e);
        // A double click is swallowed only when a double tap is set and the widget is enabled;
        // otherwise it goes on as an ordinary press.
        if (me->button() == Qt::LeftButton && doubleTap && _target->isEnabled()) {
          me->accept();
          auto fn = doubleTap;  // the call may delete the widget: nothing after it
          fn();
          return true;
        }
        // The second press of a double click is a press like the first.
        return _press(me);
      }
      case QEvent::MouseMove:
        return _move(static_cast<QMouseEvent*>(e));
      case QEvent::MouseButtonRelease:
        return _release(static_cast<QMouseEvent*>(e));
      case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (!_target->hasFocus() || !tap || !isTapKey(ke)) return false;
        ke->accept();
        // An auto-repeated key is swallowed without firing, so holding Space taps once.
        if (ke->isAutoRepeat()) return true;
        auto fn = tap;  // the call may delete the widget: nothing after it
        fn();
        return true;
      }
      case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        // The release of a tap key is swallowed as well, matching its press.
        if (!_target->hasFocus() || !tap || !isTapKey(ke)) return false;
        ke->accept();
        return true;
      }
      default:
        return false;
    }
  }

 private:
  bool _press(QMouseEvent* e) {
    // A press that is not the left button, has neither tap nor long press, or hits a disabled
    // widget returns false and reaches the widget itself.
    if (e->button() != Qt::LeftButton || (!tap && !longPress) || !_target->isEnabled()) return false;
    e->accept();
    _pressed = true;
    _held = false;
    _origin = e->position();
    if (longPress) _hold->start();
    if (pressStarted) pressStarted(_origin);
    return true;
  }

  bool _move(QMouseEvent* e) {
    if (!_pressed) return false;
    // Moving away by more than a finger's slop is no long press.
    if (_hold->isActive() && QLineF(_origin, e->position()).length() > 18) _hold->stop();
    e->accept();
    return true;
  }

  bool _release(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !_pressed) return false;
    e->accept();
    _pressed = false;
    _hold->stop();
    if (pressEnded) pressEnded();
    // No tap after a long press fired, when the widget was disabled meanwhile, or when the release
    // lies outside the widget.
    if (_held || !tap || !_target->isEnabled() || !_target->rect().contains(e->position().toPoint()))
      return true;
    auto fn = tap;  // the call may delete the widget: nothing after it
    fn();
    return true;
  }

  static bool isTapKey(const QKeyEvent* e) {
    // Any modifier but the keypad one rejects the key: Ctrl+Enter is no tap, while keypad Enter
    // is.
    if (e->modifiers() & ~(Qt::KeypadModifier)) return false;
    return e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  }

  QWidget* _target;
  QTimer* _hold;
  bool _pressed = false;
  bool _held = false;
  QPointF _origin;
};

// The wrapper of ex::onTap, ex::onLongPress and ex::inkWell: the gestures for
// the whole of its area, and the ink drawn under its content.
class GestureBox : public QWidget {
 public:
  // The gesture is a child of the box, so it goes when the box does.
  GestureBox() : _g(new Gesture(this)) {}

  Gesture* gesture() const { return _g; }

  void enableInk() {
    // Enabling twice would add a second pair of animations and replace the callbacks, so later
    // calls do nothing.
    if (_ink) return;
    _ink = true;
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    _spread = new QVariantAnimation(this);
    _spread->setStartValue(0.0);
    _spread->setEndValue(1.0);
    _spread->setDuration(200);
    QObject::connect(_spread, &QVariantAnimation::valueChanged, this, [this] { update(); });
    _fade = new QVariantAnimation(this);
    _fade->setStartValue(1.0);
    _fade->setEndValue(0.0);
    _fade->setDuration(200);
    QObject::connect(_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    _g->pressStarted = [this](QPointF) {
      // A new press stops any running fade, shows the ripple fully opaque and restarts its spread
      // from 0.
      _fade->stop();
      _opacity = 1.0;
      _spread->stop();
      _spread->start();
    };
    _g->pressEnded = [this] {
      // `_opacity` becomes 0 so that, once the fade from 1 to 0 finishes, no ripple is left to
      // paint.
      _opacity = 0.0;
      _fade->stop();
      _fade->start();
    };
  }

 protected:
  void enterEvent(QEnterEvent* e) override {
    _hover = true;
    if (_ink) update();
    QWidget::enterEvent(e);
  }

  void leaveEvent(QEvent* e) override {
    _hover = false;
    if (_ink) update();
    QWidget::leaveEvent(e);
  }

  void paintEvent(QPaintEvent*) override {
    if (!_ink) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = AppColors::onSurface();
    // The hover tint is the theme's on-surface colour at 8 %, only while the pointer is over an
    // enabled box.
    if (_hover && isEnabled()) {
      tint.setAlphaF(0.08f);
      p.fillRect(rect(), tint);
    }
    const bool rippling = _g->pressed() || _fade->state() == QAbstractAnimation::Running;
    if (!rippling) return;
    // After the 200 ms spread the ripple stays at full size for as long as the press is held.
    const double spread = _spread->state() == QAbstractAnimation::Running
                              ? _spread->currentValue().toDouble()
                              : 1.0;
    const double opacity =
        _fade->state() == QAbstractAnimation::Running ? _fade->currentValue().toDouble() : _opacity;
    // Radius that reaches the farthest corner from the press.
    const QPointF c = _g->origin();
    // For a 100x40 box pressed at (10, 10) the corners lie 14.1, 90.6, 31.6 and 94.9 away, so the
    // ripple grows to a radius of 94.9 and covers the box wherever the press was.
    double reach = 0;
    for (const QPointF corner : {QPointF(0, 0), QPointF(width(), 0), QPointF(0, height()),
                                 QPointF(width(), height())}) {
      reach = std::max(reach, QLineF(c, corner).length());
    }
    // The ripple is the tint at 12 %, scaled down by the fade's current opacity.
    tint.setAlphaF(float(0.12 * opacity));
    p.setClipRect(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    const double r = reach * spread;
    p.drawEllipse(c, r, r);
  }

 private:
  Gesture* _g;
  bool _ink = false;
  bool _hover = false;
  double _opacity = 0.0;
  QVariantAnimation* _spread = nullptr;
  QVariantAnimation* _fade = nullptr;
};

GestureBox* gestureBox(QWidget* w) {
  // An existing GestureBox is reused rather than wrapped again, which is how tap and long press
  // end up sharing one wrapper.
  if (auto* g = dynamic_cast<GestureBox*>(w)) return g;
  auto* g = new GestureBox;
  wrap(w, g);
  return g;
}

}  // namespace

bool isTapTarget(const QWidget* w) {
  if (!w) return false;
  const Gesture* g = Gesture::find(w);
  // A widget counts as a tap target when its own gesture has a tap, or when it carries the
  // tap-target property.
  return (g && g->tap) || w->property(kTapTargetProperty).toBool();
}

QWidget* markEscape(QWidget* control) {
  if (control) control->setProperty(kEscapeProperty, true);
  return control;
}

// Null, disabled, and widgets with neither a button nor a gesture tap all give false.
bool activate(QWidget* w) {
  if (!w || !w->isEnabled()) return false;
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->click();
    return true;
  }
  if (Gesture* g = Gesture::find(w); g && g->tap) {
    auto fn = g->tap;  // the call may delete the widget
    fn();
    return true;
  }
  return false;
}

bool escape(QWidget* root) {
  if (!root) return false;
  // findChildren searches all descendants; the first one that is marked, visible within `root` and
  // enabled is activated, and no other is tried.
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (w->property(kEscapeProperty).toBool() && w->isVisibleTo(root) && w->isEnabled())
      return activate(w);
  }
  return false;
}

QWidget* padding(QWidget* w, const Pad& pad) {
  QWidget* box = wrap(w);
  box->layout()->setContentsMargins(pad.margins());
  return box;
}

QWidget* width(QWidget* w, int v) { return constrained(w, Box{.width = v}); }

QWidget* height(QWidget* w, int v) { return constrained(w, Box{.height = v}); }

QWidget* constrained(QWidget* w, const Box& b) {
  QWidget* box = wrap(w);
  // The limits are set before the exact sizes so that an exact size can be clamped to them: width
  // 300 with maxWidth 200 becomes a fixed 200.
  if (b.maxWidth) box->setMaximumWidth(std::max(0, *b.maxWidth));
  if (b.maxHeight) box->setMaximumHeight(std::max(0, *b.maxHeight));
  if (b.width) box->setFixedWidth(std::clamp(*b.width, 0, b.maxWidth.value_or(QWIDGETSIZE_MAX)));
  if (b.height) {
    box->setFixedHeight(std::clamp(*b.height, 0, b.maxHeight.value_or(QWIDGETSIZE_MAX)));
  }
  QSizePolicy p = box->sizePolicy();
  if (b.width) p.setHorizontalPolicy(QSizePolicy::Fixed);
  if (b.height) p.setVerticalPolicy(QSizePolicy::Fixed);
  box->setSizePolicy(p);
  // Only the axes given an exact size force the child; a maximum alone leaves the child its own
  // policy.
  forceChild(box, b.width.has_value(), b.height.has_value());
  return box;
}

QWidget* tight(QWidget* w) { return constrained(w, Box{.width = 100, .height = 35}); }

QWidget* tightSize(QWidget* w) { return constrained(w, Box{.width = 30, .height = 30}); }

QWidget* expanded(QWidget* w, int flex) {
  w = orEmpty(w);
  // A flex of 0 or below becomes 1, so an expanded widget always takes at least one share.
  w->setProperty(kFlexProperty, std::max(1, flex));
  return w;
}

int flexOf(const QWidget* w) {
  if (!w) return 0;
  const QVariant v = w->property(kFlexProperty);
  // A negative stored value reads as 0, the same as not expanded.
  return v.isValid() ? std::max(0, v.toInt()) : 0;
}

QWidget* align(QWidget* w, Qt::Alignment a) {
  QWidget* box = wrap(w, new QWidget, a);
  // The wrapper fills both ways while the layout's alignment keeps the child at its own size
  // inside it.
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return box;
}

QWidget* alignLeft(QWidget* w) { return align(w, Qt::AlignLeft | Qt::AlignVCenter); }

QWidget* alignRight(QWidget* w) { return align(w, Qt::AlignRight | Qt::AlignVCenter); }

QWidget* alignCenter(QWidget* w) { return align(w, Qt::AlignCenter); }

QWidget* center(QWidget* w) { return align(w, Qt::AlignCenter); }

QWidget* positioned(QWidget* w, const Anchor& a) {
  w = orEmpty(w);
  w->setProperty(kAnchorProperty, QVariant::fromValue(a));
  return w;
}

std::optional<Anchor> anchorOf(const QWidget* w) {
  if (!w) return std::nullopt;
  const QVariant v = w->property(kAnchorProperty);
  // The property may hold something other than an Anchor; then the widget counts as not
  // positioned.
  if (!v.isValid() || !v.canConvert<Anchor>()) return std::nullopt;
  return v.value<Anchor>();
}

QWidget* fittedBox(QWidget* w) {
  w = orEmpty(w);
  auto* box = new QWidget;
  // FitLayout instead of `wrap`: the child is placed at its size hint and the box asks for no
  // minimum.
  auto* lay = new FitLayout(box);
  lay->addWidget(w);
  box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Unlike `wrap`, only the flex mark is carried up, and only when positive; the box's size policy
  // is Preferred, whatever the child's is.
  if (flexOf(w) > 0) box->setProperty(kFlexProperty, flexOf(w));
  return box;
}

QWidget* clipOval(QWidget* w) { return wrap(w, new OvalBox); }

QWidget* backgroundColor(QWidget* w, const QColor& c) {
  return wrap(w, new DecoratedBox(0, Decoration{.color = c}));
}

QWidget* decorated(QWidget* w, qreal radius, const Decoration& d) {
  // A negative radius becomes 0; the shadow effect is owned by the box.
  QWidget* box = wrap(w, new DecoratedBox(std::max<qreal>(0, radius), d));
  if (d.shadow) {
    auto* fx = new QGraphicsDropShadowEffect(box);
    fx->setColor(d.shadow->color);
    fx->setOffset(d.shadow->offset);
    fx->setBlurRadius(d.shadow->blur);
    box->setGraphicsEffect(fx);
  }
  return box;
}

QWidget* card(QWidget* w, const QColor& color) {
  QColor shade = AppColors::outline();
  shade.setAlphaF(0.15f);
  // An invalid colour means the theme's background colour.
  return decorated(w, 5,
                   Decoration{.color = color.isValid() ? color : AppColors::background(),
                              .shadow = Shadow{.color = shade, .offset = {0, 3}, .blur = 8}});
}

QWidget* onTap(QWidget* w, std::function<void()> fn) {
  GestureBox* g = gestureBox(w);
  g->gesture()->setTap(std::move(fn));
  return g;
}

QWidget* onLongPress(QWidget* w, std::function<void()> fn) {
  GestureBox* g = gestureBox(w);
  g->gesture()->longPress = std::move(fn);
  return g;
}

QWidget* inkWell(QWidget* w, std::function<void()> fn) {
  GestureBox* g = gestureBox(w);
  g->gesture()->setTap(std::move(fn));
  g->enableInk();
  return g;
}

QWidget* tapOn(QWidget* w, std::function<void()> fn) {
  // No wrapper: the gesture filter goes on `w` itself, and a null `w` is returned unchanged.
  if (w) Gesture::of(w)->setTap(std::move(fn));
  return w;
}

QWidget* doubleTapOn(QWidget* w, std::function<void()> fn) {
  if (w) Gesture::of(w)->doubleTap = std::move(fn);
  return w;
}

QWidget* sizedBox(int w, int h) {
  auto* box = new QWidget;
  box->setFixedSize(std::max(0, w), std::max(0, h));
  return box;
}

QWidget* space(int extent) {
  // Square until a row or column turns it into a gap along its own axis.
  QWidget* box = sizedBox(extent, extent);
  // The square size stays until a row or column reads the gap property; a negative extent becomes
  // 0.
  box->setProperty(kGapProperty, std::max(0, extent));
  return box;
}

namespace {

// Behind ex::onResize: owned by the widget it watches.
class ResizeWatch : public QObject {
 public:
  // The watch is a child of the widget it watches, so it is deleted with it.
  ResizeWatch(QWidget* watched, std::function<void()> fn, bool afterLayout)
      : QObject(watched), _fn(std::move(fn)), _afterLayout(afterLayout) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize && _fn) {
      if (!_afterLayout) {
        _fn();
      } else {
        // The queued call is guarded twice: `this` as its context drops it if the watch is deleted
        // first, and `self` checks again before calling.
        QPointer<ResizeWatch> self(this);
        QTimer::singleShot(0, this, [self] {
          if (self && self->_fn) self->_fn();
        });
      }
    }
    // The resize is never consumed; the widget still receives it.
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void()> _fn;
  bool _afterLayout;
};

}  // namespace

void onResize(QWidget* w, std::function<void()> fn, bool afterLayout) {
  // Each call adds a separate watch; earlier callbacks keep running.
  if (w) new ResizeWatch(w, std::move(fn), afterLayout);
}

void clearLayout(QLayout* layout, int from) {
  if (!layout) return;
  while (layout->count() > from) {
    // Taking at `from` again and again removes everything from there on; the null check stops a
    // layout whose count does not shrink from looping forever.
    QLayoutItem* it = layout->takeAt(from);
    if (!it) break;
    if (QWidget* w = it->widget()) {
      w->hide();
      // Hidden at once so it leaves the screen now, deleted only once the event loop has turned
      // because its own handler may be the one running this.
      w->deleteLater();
    }
    delete it;
  }
}

void dropItems(QLayout* layout) {
  while (QLayoutItem* it = layout->takeAt(0)) delete it;
}

}  // namespace ex

}  // namespace qor
