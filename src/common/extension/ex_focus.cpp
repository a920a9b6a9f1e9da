#include "common/extension/ex_focus.h"

#include "common/extension/ex_widget.h"
#include "common/style/colors.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QPointer>
#include <QAbstractSpinBox>
#include <QEvent>
#include <QPainter>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QScrollArea>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace qor::ex {

namespace {

// The widget children of `w` that are shown, in the order they are seen.
QList<QWidget*> visualChildren(QWidget* w) {
  QList<QWidget*> kids;
  for (QObject* o : w->children()) {
    auto* c = qobject_cast<QWidget*>(o);
    if (c && !c->isWindow() && c->isVisibleTo(w)) kids << c;
  }
  // By top edge first; then lines of overlapping vertical extents, each line
  // left to right.
  std::stable_sort(kids.begin(), kids.end(), [](QWidget* a, QWidget* b) {
    return a->geometry().top() < b->geometry().top();
  });
  QList<QWidget*> out;
  int i = 0;
  while (i < kids.size()) {
    int bottom = kids[i]->geometry().bottom();
    int j = i + 1;
    while (j < kids.size() && kids[j]->geometry().top() < bottom) {
      bottom = std::max(bottom, kids[j]->geometry().bottom());
      ++j;
    }
    QList<QWidget*> line = kids.mid(i, j - i);
    std::stable_sort(line.begin(), line.end(), [](QWidget* a, QWidget* b) {
      return a->geometry().left() < b->geometry().left();
    });
    out << line;
    i = j;
  }
  return out;
}

// The tab stops below `w` in order, and `also` at its place among them.
void collect(QWidget* w, QList<QWidget*>& out, const QWidget* also = nullptr) {
  for (QWidget* c : visualChildren(w)) {
    if (isTabStop(c) || c == also) out << c;
    // A list or a text box handles its own inside; a spin box's field is its proxy.
    if (qobject_cast<QAbstractItemView*>(c) || qobject_cast<QAbstractSpinBox*>(c) ||
        qobject_cast<QTextEdit*>(c) || qobject_cast<QPlainTextEdit*>(c))
      continue;
    collect(c, out, also);
  }
}

bool isField(const QWidget* w) {
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
  if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
  if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
  return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

}  // namespace

bool isTabStop(const QWidget* w) {
  if (!w || !w->isVisible() || !w->isEnabled()) return false;
  if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) return false;
  if (w->width() <= 0 || w->height() <= 0) return false;
  if (w->testAttribute(Qt::WA_TransparentForMouseEvents)) return false;  // inert
  // A scrolling frame or a chart is no control: Tab goes to what is inside.
  if (qobject_cast<const QScrollArea*>(w) || qobject_cast<const QGraphicsView*>(w)) return false;
  return true;
}

QList<QWidget*> tabStops(QWidget* root) {
  QList<QWidget*> out;
  if (root && root->isVisible()) collect(root, out);
  return out;
}

void reveal(QWidget* w) {
  for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(w, 8, 8);
}

QWidget* nextTabStop(QWidget* root, QWidget* from, bool next) {
  const QList<QWidget*> stops = tabStops(root);
  if (stops.isEmpty()) return nullptr;
  // `from` may be inside a stop (a field's own line edit) or a stop's proxy target.
  int at = -1;
  for (QWidget* w = from; w && at < 0 && w != root; w = w->parentWidget()) at = stops.indexOf(w);
  if (at < 0 && from && root->isAncestorOf(from) && from->isVisible()) {
    // A control that is no stop now (disabled while its action runs, or a
    // list that took a click): the stop after it in reading order.
    QList<QWidget*> all;
    collect(root, all, from);
    const int i = int(all.indexOf(from));
    if (i >= 0) {
      if (next) return i + 1 < all.size() ? all[i + 1] : stops.first();
      return i > 0 ? all[i - 1] : stops.last();
    }
  }
  if (at < 0) return next ? stops.first() : stops.last();
  const int n = int(stops.size());
  return stops[(at + (next ? 1 : n - 1)) % n];
}

bool isPreferredFocus(const QWidget* w) { return isField(w) || isTapTarget(w); }

QWidget* firstFocus(QWidget* screen) {
  const QList<QWidget*> stops = tabStops(screen);
  for (QWidget* w : stops)
    if (isField(w)) return w;
  for (QWidget* w : stops)
    if (isTapTarget(w)) return w;
  for (QWidget* w : stops)
    if (w->property(kCurrentProperty).toBool()) return w;
  return stops.isEmpty() ? nullptr : stops.first();
}

namespace {

class EnterPresses : public QObject {
 public:
  EnterPresses(QAbstractButton* b, std::function<bool()> inert)
      : QObject(b), _inert(std::move(inert)) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    auto* b = qobject_cast<QAbstractButton*>(o);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (!enter || !b || (k->modifiers() & ~Qt::KeypadModifier) || !b->isEnabled()) return false;
    if (_inert && _inert()) return false;
    // The owner may delete the button: nothing after the click.
    if (!k->isAutoRepeat()) b->click();
    return true;
  }

 private:
  std::function<bool()> _inert;
};

}  // namespace

QAbstractButton* pressOnEnter(QAbstractButton* b, std::function<bool()> inert) {
  if (b) b->installEventFilter(new EnterPresses(b, std::move(inert)));
  return b;
}

namespace {
struct FocusHold {
  QPointer<QWidget> holder;
  QPointer<QWidget> owner;
};
FocusHold& focusHold() {
  static FocusHold hold;
  return hold;
}
}  // namespace

void holdFocus(QWidget* holder, QWidget* owner) {
  focusHold().holder = holder;
  focusHold().owner = holder ? owner : nullptr;
}

QWidget* heldFocusOf(const QWidget* holder) {
  const FocusHold& h = focusHold();
  return holder && h.holder.data() == holder ? h.owner.data() : nullptr;
}

QWidget* focusOwner() {
  QWidget* f = QApplication::focusWidget();
  const FocusHold& h = focusHold();
  if (f && f == h.holder.data() && h.owner) return h.owner.data();
  return f;
}

namespace {

// While focus waits on a screen for a control that is disabled for now: the
// control (or the copy a rebuild made of it) gets it back once enabled.
class FocusPark : public QObject {
 public:
  static FocusPark& the() {
    static QPointer<FocusPark> park;
    if (!park) park = new FocusPark(qApp);
    return *park;
  }
  void start(QWidget* on) {
    _on = on;
    qApp->installEventFilter(this);
  }
  // Gives focus back when the control can take it; ends the wait once focus
  // went on elsewhere.
  void settle() {
    FocusHold& h = focusHold();
    if (!_on || h.holder.data() != _on.data() || !_on->hasFocus()) {
      stop();
      return;
    }
    QWidget* owner = h.owner.data();
    // Gone with no copy: the screen's first field.
    if (!owner) owner = firstFocus(_on);
    if (!owner || !isTabStop(owner)) return;
    stop();
    holdFocus(nullptr, nullptr);
    owner->setFocus(Qt::OtherFocusReason);
    reveal(owner);
  }
  void settleLater() {
    if (!_on || _queued) return;
    _queued = true;
    QTimer::singleShot(0, this, [this] {
      _queued = false;
      settle();
    });
  }
  bool parked() const { return _on; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::Show ||
        (e->type() == QEvent::FocusIn && o != _on.data()))
      settleLater();
    return false;
  }

 private:
  using QObject::QObject;
  void stop() {
    if (!_on) return;
    if (focusHold().holder.data() == _on.data()) holdFocus(nullptr, nullptr);
    _on = nullptr;
    qApp->removeEventFilter(this);
  }
  QPointer<QWidget> _on;
  bool _queued = false;
};

}  // namespace

void parkFocus(QWidget* on, QWidget* owner) {
  if (!on || !owner || !qApp) return;
  holdFocus(on, owner);
  on->setFocus(Qt::OtherFocusReason);
  FocusPark::the().start(on);
}

void passHeldFocus(QWidget* from, QWidget* to) {
  FocusHold& h = focusHold();
  if (from && h.holder && h.owner.data() == from) h.owner = to;
  if (qApp && FocusPark::the().parked()) FocusPark::the().settleLater();
}

void refocus(QWidget* from, QWidget* to) {
  if (!to) return;
  FocusHold& h = focusHold();
  if (h.holder && h.holder.data() == QApplication::focusWidget() &&
      (!h.owner || h.owner.data() == from)) {
    h.owner = to;
    if (FocusPark::the().parked()) FocusPark::the().settleLater();
    return;
  }
  to->setFocus(Qt::OtherFocusReason);
  reveal(to);
}

namespace {

// Between a name and the place of its widget among shown siblings of that
// name (rows of a list share one), when that place is not the first.
constexpr QChar kPlaceMark = QChar(0x1F);
// Before the record key of a row (kRecordKeyProperty), last in its step.
constexpr QChar kKeyMark = QChar(0x1E);

QString recordKey(const QWidget* w) { return w->property(kRecordKeyProperty).toString(); }

// The shown direct children of `at` named `name`, in their order.
QList<QWidget*> namedChildren(const QWidget* at, const QString& name) {
  QList<QWidget*> out;
  for (QWidget* c : at->findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly))
    if (!c->isHidden() && c->objectName() == name) out << c;
  return out;
}

}  // namespace

QStringList namePath(const QWidget* root, const QWidget* w) {
  QStringList path;
  for (; w && w != root; w = w->parentWidget()) {
    QString step = w->objectName();
    if (const QWidget* parent = w->parentWidget()) {
      const qsizetype place = namedChildren(parent, step).indexOf(w);
      if (place > 0) step += kPlaceMark + QString::number(place);
    }
    if (const QString key = recordKey(w); !key.isEmpty()) step += kKeyMark + key;
    path.prepend(step);
  }
  return path;
}

namespace {
QWidget* byNamePathFrom(QWidget* at, const QStringList& path, qsizetype i) {
  if (i == path.size()) return at;
  const qsizetype keyAt = path[i].indexOf(kKeyMark);
  const QString step = keyAt < 0 ? path[i] : path[i].left(keyAt);
  const QString key = keyAt < 0 ? QString() : path[i].mid(keyAt + 1);
  const qsizetype mark = step.lastIndexOf(kPlaceMark);
  const QString name = mark < 0 ? step : step.left(mark);
  const qsizetype place = mark < 0 ? 0 : step.mid(mark + 1).toLongLong();
  // Several children may share a name (wrappers have none, rows one): the
  // row of the same record comes first, then the one at the same place,
  // then each other in turn, so that the path is followed to its end.
  QList<QWidget*> children = namedChildren(at, name);
  if (place > 0 && place < children.size()) children.move(place, 0);
  if (!key.isEmpty())
    for (qsizetype c = 0; c < children.size(); ++c)
      if (recordKey(children[c]) == key) {
        children.move(c, 0);
        break;
      }
  for (QWidget* c : std::as_const(children))
    if (QWidget* w = byNamePathFrom(c, path, i + 1)) return w;
  return nullptr;
}
}  // namespace

QWidget* byNamePath(QWidget* root, const QStringList& path) {
  return root ? byNamePathFrom(root, path, 0) : nullptr;
}

void paintFocusRing(QPainter& p, const QRectF& r, qreal radius) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  const qreal w = kFocusRingWidth;
  p.setPen(QPen(AppColors::primary(), w));
  p.drawRoundedRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
  // Inside it, the surface's colour: on a primary fill the outer line merges
  // with the fill, this one shows.
  p.setPen(QPen(AppColors::scheme().surface, 1));
  const qreal in = w + 0.5;
  p.drawRoundedRect(r.adjusted(in, in, -in, -in), std::max<qreal>(0, radius - w),
                    std::max<qreal>(0, radius - w));
  p.restore();
}

namespace {

// The ring over a focused control, above its content; the mouse passes through.
class FocusRing : public QWidget {
 public:
  FocusRing(QWidget* target, qreal radius) : QWidget(target), _radius(radius) {
    setObjectName(QStringLiteral("FocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintFocusRing(p, QRectF(rect()), _radius);
  }

 private:
  qreal _radius;
};

// Puts the ring on its target while the target has focus.
class RingFollower : public QObject {
 public:
  RingFollower(QWidget* target, qreal radius) : QObject(target), _target(target), _radius(radius) {
    setObjectName(QStringLiteral("FocusRingFollower"));
    target->installEventFilter(this);
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != _target) return false;
    switch (e->type()) {
      case QEvent::FocusIn:
        showRing();
        break;
      case QEvent::FocusOut:
        if (_ring) _ring->hide();
        break;
      case QEvent::Resize:
        if (_ring) _ring->setGeometry(_target->rect());
        break;
      case QEvent::ChildAdded:
        // Content added later stays below the ring.
        if (_ring && _ring->isVisible()) _ring->raise();
        break;
      default:
        break;
    }
    return false;
  }

  void showRing() {
    if (!_ring) _ring = new FocusRing(_target, _radius);
    _ring->setGeometry(_target->rect());
    _ring->raise();
    _ring->show();
  }

 private:
  QWidget* _target;
  qreal _radius;
  FocusRing* _ring = nullptr;
};

// Rings the plain controls as they take focus.
class ControlRinger : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::FocusIn || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w)) return false;
    if (w->property(kOwnFocusRingProperty).toBool()) return false;
    ringWhileFocused(w);
    return false;
  }
};

}  // namespace

QWidget* ringWhileFocused(QWidget* target, qreal radius) {
  if (!target) return target;
  for (QObject* o : target->children())
    if (dynamic_cast<RingFollower*>(o)) return target;
  auto* follower = new RingFollower(target, radius);
  if (target->hasFocus()) follower->showRing();
  return target;
}

void ringFocusedControls() {
  static QPointer<ControlRinger> ringer;
  if (ringer || !qApp) return;
  ringer = new ControlRinger(qApp);
  qApp->installEventFilter(ringer);
}

}  // namespace qor::ex
