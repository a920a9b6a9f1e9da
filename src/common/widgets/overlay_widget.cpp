/*
 * Implements Loading's on-screen view: a child widget covering its host, with a rounded box
 * centred in it that holds an animated glyph and a wrapping line of text. render() is the entry
 * point. For an invisible state it hides everything; otherwise it sets the glyph and text, sizes
 * and centres the box, and turns blocking on or off. While blocking, an application-wide event
 * filter swallows input bound for the host's window, and the overlay holds focus. Ending blocking
 * hands focus back to what had it, or to a visible screen stack. Host resize events, seen through
 * the same filter, keep the overlay and box in place.
 */
#include "common/widgets/overlay_widget.h"

#include "common/extension/ex_focus.h"
#include "common/frame/router.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qor {
namespace {
constexpr int kTextWidth = 300;  // the widest the text runs before it wraps
}

// The box's picture: the turning ring, a check mark or a cross.
class OverlayGlyph : public QWidget {
 public:
  explicit OverlayGlyph(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LoadingGlyph"));
    const int size = Loading::style().indicatorSize;
    setFixedSize(size, size);
    // A 40 ms tick turning 12 degrees makes one full turn in 30 ticks, which is 1.2 s.
    _spin.setInterval(40);
    connect(&_spin, &QTimer::timeout, this, [this] {
      _angle = (_angle + 12) % 360;
      update();
    });
  }

  void setKind(LoadingState::Kind kind) {
    _kind = kind;
    // Only progress animates; for every other kind the timer stops, so no repaints run while idle.
    if (kind == LoadingState::Kind::progress)
      _spin.start();
    else
      _spin.stop();
    // Toast and none hide the glyph, so the box's layout closes up around the text alone.
    setVisible(kind != LoadingState::Kind::toast && kind != LoadingState::Kind::none);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& style = Loading::style();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(style.foreground, style.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    const qreal m = style.lineWidth;
    // The rectangle is inset by the pen width so the round caps stay inside the widget.
    const QRectF r = QRectF(rect()).adjusted(m, m, -m, -m);
    switch (_kind) {
      case LoadingState::Kind::progress:
        // Three quarters of a ring, turning.
        p.drawArc(r, -_angle * 16, 270 * 16);
        break;
      case LoadingState::Kind::success: {
        QPainterPath tick;
        // The tick's points are fractions of the inset square, so the mark scales with
        // indicatorSize.
        tick.moveTo(r.left() + r.width() * 0.18, r.top() + r.height() * 0.52);
        tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.76);
        tick.lineTo(r.left() + r.width() * 0.84, r.top() + r.height() * 0.26);
        p.drawPath(tick);
        break;
      }
      case LoadingState::Kind::error: {
        // The cross fills the middle 60% of the square.
        const QRectF c = r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2,
                                    -r.height() * 0.2);
        p.drawLine(c.topLeft(), c.bottomRight());
        p.drawLine(c.topRight(), c.bottomLeft());
        break;
      }
      default:
        break;
    }
  }

 private:
  LoadingState::Kind _kind = LoadingState::Kind::none;
  QTimer _spin;
  int _angle = 0;
};

namespace {

class OverlayBox : public QWidget {
 public:
  explicit OverlayBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LoadingBox"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& style = Loading::style();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(style.background);
    p.drawRoundedRect(QRectF(rect()), style.radius, style.radius);
  }
};

// These are the input types that blocking swallows; moves, hover and paint events are not listed,
// so they still pass through.
bool isInputEvent(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

OverlayWidget::OverlayWidget(QWidget* host) : QWidget(host), _host(host) {
  setObjectName(QStringLiteral("LoadingOverlay"));
  // The overlay starts click-through; _setBlocking flips this attribute.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  setAttribute(Qt::WA_NoSystemBackground, true);
  // StrongFocus lets the overlay hold focus while blocking, so keys land here rather than on the
  // controls below.
  setFocusPolicy(Qt::StrongFocus);

  _box = new OverlayBox(this);
  auto* lay = new QVBoxLayout(_box);
  lay->setContentsMargins(20, 16, 20, 16);
  lay->setSpacing(10);
  _glyph = new OverlayGlyph(_box);
  lay->addWidget(_glyph, 0, Qt::AlignHCenter);
  _text = new QLabel(_box);
  _text->setObjectName(QStringLiteral("LoadingText"));
  _text->setAlignment(Qt::AlignCenter);
  _text->setWordWrap(true);
  // Its own sheet, so that the application's style sheet cannot recolour it.
  const QColor fg = Loading::style().foreground;
  _text->setStyleSheet(QStringLiteral("color:rgba(%1,%2,%3,%4);background:transparent;font-size:14px;")
                           .arg(fg.red())
                           .arg(fg.green())
                           .arg(fg.blue())
                           .arg(fg.alpha()));
  lay->addWidget(_text, 0, Qt::AlignHCenter);

  if (host) {
    // The host's resize events reach eventFilter through this filter.
    host->installEventFilter(this);
    setGeometry(host->rect());
  }
  hide();
  // Registering as the view is what lets Loading call render().
  Loading::setView(this);
}

OverlayWidget::~OverlayWidget() {
  // It unregisters only while it is still the current view, so a newer overlay keeps its
  // registration.
  if (Loading::view() == this) Loading::setView(nullptr);
  // The app-wide filter is installed only while blocking, so it is removed here if destruction
  // comes during blocking.
  if (_blocking) qApp->removeEventFilter(this);
}

QString OverlayWidget::text() const { return _text->text(); }

void OverlayWidget::render(const LoadingState& state) {
  if (!state.visible()) {
    // Blocking is dropped first, which removes the app filter and hands focus back before the
    // overlay hides.
    _setBlocking(false);
    _glyph->setKind(LoadingState::Kind::none);
    _text->clear();
    hide();
    return;
  }
  _glyph->setKind(state.kind);
  _text->setText(state.text);
  _text->setVisible(!state.text.isEmpty());
  // One line up to the box's widest, wrapped beyond.
  _text->ensurePolished();
  const int line = _text->fontMetrics().horizontalAdvance(state.text) + 4;
  // The width is the one-line advance plus 4, clamped between indicatorSize and 300. A 120 px line
  // gives 124 and stays on one line; a 500 px line is held at 300 and wraps.
  _text->setFixedWidth(std::clamp(line, Loading::style().indicatorSize, kTextWidth));
  _box->adjustSize();
  // The geometry is refreshed before _place, which centres the box against the overlay's own size.
  if (_host) setGeometry(_host->rect());
  _place();
  show();
  raise();
  // Blocking is set last, after show and raise, so the setFocus inside _setBlocking acts on a
  // visible overlay.
  _setBlocking(state.inputBlocked());
}

void OverlayWidget::_place() {
  // expandedTo keeps the box from shrinking below its minimum size hint.
  const QSize s = _box->sizeHint().expandedTo(_box->minimumSizeHint());
  _box->resize(s);
  // For example, an 800×600 overlay and a 200×120 box put the box at (300, 240).
  _box->move((width() - s.width()) / 2, (height() - s.height()) / 2);
}

void OverlayWidget::_setBlocking(bool on) {
  if (on == _blocking) return;
  _blocking = on;
  // While blocking, the overlay catches mouse presses itself; otherwise they pass through to the
  // host.
  setAttribute(Qt::WA_TransparentForMouseEvents, !on);
  if (on) {
    qApp->installEventFilter(this);
    // What counts as focused: a control that focus waits for counts too.
    QWidget* f = ex::focusOwner();
    // Focus already inside the overlay is not recorded, so focus is never handed back to the
    // overlay itself.
    if (f && (f == this || isAncestorOf(f))) f = nullptr;
    // The focused widget is recorded through ex::holdFocus; ex::heldFocusOf reads it back when
    // blocking ends.
    ex::holdFocus(this, f);
    _stackBefore = nullptr;
    // The nearest ScreenStack above the focused widget is kept as a fallback for when that widget
    // is gone.
    for (QWidget* p = f; p; p = p->parentWidget())
      if (auto* s = qobject_cast<ScreenStack*>(p)) {
        _stackBefore = s;
        break;
      }
    setFocus(Qt::OtherFocusReason);
  } else {
    qApp->removeEventFilter(this);
    QWidget* owner = ex::heldFocusOf(this);
    ex::holdFocus(nullptr, nullptr);
    _giveFocusBack(owner);
  }
}

void OverlayWidget::_giveFocusBack(QWidget* owner) {
  // Focus moved on meanwhile (a screen opened and took it): it stays there.
  QWidget* f = QApplication::focusWidget();
  // This acts only while focus is nowhere or still on the overlay.
  if (f && f != this) return;
  // What had focus, or the copy a rebuild made of it.
  if (owner && owner->isVisible() && owner->isEnabled() && owner->focusPolicy() != Qt::NoFocus &&
      owner->window() == window()) {
    // The owner must be visible, enabled, focusable and in the same window to take focus directly.
    owner->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Still disabled (its action goes on): focus waits for it on its screen.
  if (owner && owner->isVisible() && owner->window() == window() && !owner->isEnabled()) {
    QWidget* screen = nullptr;
    // The owner's screen is the ancestor whose parent is a ScreenStack; focus is parked there
    // until the owner is enabled again.
    for (QWidget* p = owner->parentWidget(); p && !screen; p = p->parentWidget())
      if (qobject_cast<ScreenStack*>(p->parentWidget())) screen = p;
    if (screen) {
      ex::parkFocus(screen, owner);
      return;
    }
  }
  // It went with its screen, or its part has no copy of it: the first field
  // of the screens shown now, those it was on first.
  auto* stack = qobject_cast<ScreenStack*>(_stackBefore.data());
  // If the remembered stack is gone or hidden, the first visible ScreenStack under the host is
  // used instead.
  if (!stack || !stack->isVisible()) {
    stack = nullptr;
    if (_host)
      for (ScreenStack* s : _host->findChildren<ScreenStack*>())
        if (s->isVisible()) {
          stack = s;  // the outermost comes first
          break;
        }
  }
  // If focusCurrent returns false, the stack found nothing to focus, and the fallback below
  // applies.
  if (stack && stack->focusCurrent()) return;
  // Nothing there takes focus: the window's content keeps it, so keys still
  // reach the window and Tab goes on from its start.
  if (_host && hasFocus()) {
    clearFocus();
    _host->setFocus(Qt::OtherFocusReason);
  }
}

bool OverlayWidget::_isInputFor(QObject* receiver, QEvent* event) const {
  if (!isInputEvent(event->type()) || !_host) return false;
  QWidget* top = _host->window();
  // Shortcuts are matched against the active window rather than against a receiving widget.
  if (event->type() == QEvent::Shortcut) return QApplication::activeWindow() == top;
  auto* w = qobject_cast<QWidget*>(receiver);
  // Events for the overlay and its children pass through, as do events for receivers that are not
  // widgets.
  if (!w || w == this || isAncestorOf(w)) return false;
  // Only widgets in the host's window are blocked; other top-level windows keep their input.
  return w->window() == top;
}

bool OverlayWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _host && event->type() == QEvent::Resize) {
    setGeometry(_host->rect());
    _place();
    // Returning false lets the host handle its own resize as well.
    return false;
  }
  // Returning true eats the event before it reaches its receiver.
  if (_blocking && isVisible() && _isInputFor(watched, event)) return true;
  return false;
}

void OverlayWidget::mousePressEvent(QMouseEvent* event) {
  // A tap on the overlay does not dismiss it.
  event->accept();
}

// Accepting the key stops it here instead of letting it propagate to the host.
void OverlayWidget::keyPressEvent(QKeyEvent* event) { event->accept(); }

}  // namespace qor
