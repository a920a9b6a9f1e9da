#include "common/frame/view_binding.h"
#include "common/frame/fault.h"

#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/frame/router.h"
#include "common/extension/ex_focus.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace qor {
namespace {

class ReadyOnShow : public QObject {
 public:
  ReadyOnShow(QWidget* view, Controller* c)
      : QObject(view), _controller(c), _route(Registry::buildingRoute()) {
    if (view->isVisible())
      fire();
    else
      view->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) fire();
    return false;
  }

 private:
  void fire() {
    // A screen closed before the event loop came round (shown, then left at
    // once) is gone: its controller, released but not yet deleted, must not
    // start its loads, nor put up an overlay over the screen shown instead.
    QTimer::singleShot(0, _controller.data(), [c = _controller, route = _route] {
      if (c && (route.isEmpty() || Nav::isOpen(route))) c->markReady();
    });
    deleteLater();
  }
  QPointer<Controller> _controller;
  QString _route;  // the route opening the view was built for ("" for none)
};

}  // namespace

void bindObs(QWidget* part, std::initializer_list<ObsBase*> obs, std::function<void()> rebuild) {
  if (!part || !rebuild) return;
  for (ObsBase* o : obs)
    if (o) QObject::connect(o, &ObsBase::changed, part, rebuild);
  rebuild();
}

void readyOnShow(QWidget* view, Controller* controller) {
  if (!view || !controller || controller->isReady()) return;
  new ReadyOnShow(view, controller);
}

PartBox::PartBox(std::function<QWidget*()> build, QWidget* parent)
    : QWidget(parent), _build(std::move(build)) {
  setObjectName(QStringLiteral("PartBox"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  rebuild();
}

void PartBox::rebuild() {
  QWidget* next = _build ? _build() : nullptr;
  QStringList focusPath;
  bool hadFocus = false;
  if (QWidget* old = _content.data()) {
    // Hiding the focused widget would hand focus on to the next stop of the
    // window, out of the screen: it goes to the same control of the new
    // content instead, or to the new content's first field or tile.
    // While a layer holds focus for a control (the overlay of a save), that
    // control counts as focused: the hold passes to the new copy.
    // While a dialog over the window has the keyboard, what gets it back
    // when the dialog goes counts too.
    QWidget* f = ex::focusOwner();
    if (!f || f->window() != window()) f = window()->focusWidget();
    if (f && (f == old || old->isAncestorOf(f))) {
      hadFocus = true;
      focusPath = ex::namePath(old, f);
      ScreenStack::handOver(f, this);
      // Until the new content is laid out the box has the keyboard: a key
      // pressed meanwhile stays in the part (no widget with focus would
      // leave it to nothing, and Tab would start over at the window's top).
      if (ex::heldFocusOf(QApplication::focusWidget()) == f) ex::passHeldFocus(f, this);
      else setFocus(Qt::OtherFocusReason);
    }
    layout()->removeWidget(old);
    old->hide();
    // The old content may be running the code that asked for this rebuild.
    old->deleteLater();
  }
  _content = next;
  if (next) {
    layout()->addWidget(next);
    // Shown with the box now, not once the event loop comes round: focus
    // and Escape look for its controls right away.
    next->show();
  }
  if (!hadFocus) return;
  // Once the new content shows.
  QTimer::singleShot(0, this, [this, focusPath] {
    QWidget* f = window()->focusWidget();
    const bool held = f && ex::heldFocusOf(f) == this;
    if ((f && f != this && !held) || !isVisible()) return;  // focus went on meanwhile
    // A field or tile keeps its place; a plain control (a button, or what held
    // focus while the screen waited for its fields) gives way to the first
    // field or tile of the new content.
    QWidget* to = _content ? ex::byNamePath(_content, focusPath) : nullptr;
    QWidget* first = _content ? ex::firstFocus(_content) : nullptr;
    // Focus held for a control disabled for now (its action runs) waits for
    // its copy, disabled too.
    const bool same = to && (ex::isTabStop(to) || (held && to->isVisible() &&
                                                   (to->focusPolicy() & Qt::TabFocus)));
    if (!same || (!ex::isPreferredFocus(to) && ex::isPreferredFocus(first))) to = first;
    // With nothing to take it, the box keeps it: Tab goes on from here.
    if (!to) to = this;
    ScreenStack::handOver(this, to);
    if (held) ex::passHeldFocus(this, to);
    else to->setFocus(Qt::OtherFocusReason);
  });
}

namespace {

// The views of the live part sets, by controller, for faultAt.
struct ViewOf {
  QPointer<Controller> controller;
  QPointer<QWidget> view;
};
QList<ViewOf>& views() {
  static QList<ViewOf> list;
  return list;
}

}  // namespace

void faultAt(Controller* controller, const QString& field) {
  if (!controller) return;
  QList<ViewOf>& all = views();
  all.removeIf([](const ViewOf& v) { return !v.controller || !v.view; });
  for (const ViewOf& v : std::as_const(all)) {
    if (v.controller != controller) continue;
    for (QWidget* w : v.view->findChildren<QWidget*>(field)) {
      if (!w->isVisible()) continue;
      QWidget* to = ex::isTabStop(w) ? w : ex::tabStops(w).value(0);
      if (!to) continue;
      // Past a layer that holds focus meanwhile (a toast), to the field.
      ex::refocus(ex::focusOwner(), to);
      ex::reveal(to);
      return;
    }
  }
}

PartSet::PartSet(QWidget* view, Controller* controller)
    : QObject(view), _controller(controller), _route(Registry::buildingRoute()) {
  setObjectName(QStringLiteral("PartSet"));
  if (controller) {
    connect(controller, &Controller::updated, this, [this](const QStringList& ids) { rebuild(ids); });
    views().removeIf([](const ViewOf& v) { return !v.controller || !v.view; });
    views().append({controller, view});
    readyOnShow(view, controller);
  }
}

void PartSet::add(const QString& id, std::function<void()> rebuild) {
  if (rebuild) _parts.emplace_back(id, std::move(rebuild));
}

PartBox* PartSet::box(const QString& id, std::function<QWidget*()> build) {
  auto* b = new PartBox(std::move(build));
  b->setObjectName(QStringLiteral("PartBox_") + id);
  QPointer<PartBox> guard(b);
  add(id, [guard] {
    if (guard) guard->rebuild();
  });
  return b;
}

void PartSet::rebuild(const QStringList& ids) {
  if (!_route.isEmpty() && !Nav::isOpen(_route)) return;
  // Controllers that the rebuilt parts register belong to the view's route.
  Registry::ScopedRoute owner(_route.isEmpty() ? Registry::buildingRoute() : _route);
  // A copy: a rebuild may add parts.
  const auto parts = _parts;
  for (const auto& [id, fn] : parts)
    if (ids.isEmpty() || ids.contains(id)) fn();
}

bool PartSet::hasUnsavedEdits(QWidget* screen) {
  if (!screen) return false;
  for (PartSet* set : screen->findChildren<PartSet*>()) {
    auto* view = qobject_cast<QWidget*>(set->parent());
    if (!set->_controller || !view || !view->isVisible()) continue;
    if (set->_controller->hasUnsavedEdits()) return true;
  }
  return false;
}

QStringList PartSet::ids() const {
  QStringList out;
  for (const auto& p : _parts)
    if (!out.contains(p.first)) out << p.first;
  return out;
}

}  // namespace qor
