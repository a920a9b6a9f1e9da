#include "common/frame/router.h"

#include "common/extension/ex_focus.h"
#include "common/extension/ex_widget.h"
#include "common/frame/view_binding.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QTimer>

#include <utility>

namespace qor {

ScreenStack::ScreenStack(QWidget* parent) : QStackedWidget(parent) {}

bool ScreenStack::_nested() const {
  for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<ScreenStack*>(p)) return true;
  return false;
}

bool ScreenStack::focusCurrent() {
  _await(false, nullptr);
  QWidget* top = currentWidget();
  if (!top || !isVisible()) return false;
  // An area's own navigator knows its screen best.
  ScreenStack* waiting = nullptr;
  for (ScreenStack* inner : top->findChildren<ScreenStack*>()) {
    if (!inner->isVisible()) continue;
    if (inner->focusCurrent()) return true;
    if (inner->_awaiting && !waiting) waiting = inner;
  }
  QWidget* w = ex::firstFocus(top);
  if (w) w->setFocus(Qt::OtherFocusReason);
  // With nothing to focus yet, what holds focus meanwhile got it from the
  // screen that went (hiding a focused widget hands focus on, often out of
  // the stack): a field or tile that comes still takes it over.
  QWidget* holder = w;
  if (!holder) {
    QWidget* f = QApplication::focusWidget();
    if (f && f->window() == window()) holder = f;
  }
  if (waiting) {
    // The area's first row is still to come: it takes focus from this one.
    waiting->_await(true, holder);
    return w != nullptr;
  }
  if (!w || !ex::isPreferredFocus(w)) _await(true, holder);
  return w != nullptr;
}

namespace {
// The stacks waiting for a field or tile to come.
QSet<ScreenStack*>& awaiting() {
  static QSet<ScreenStack*> stacks;
  return stacks;
}
}  // namespace

void ScreenStack::handOver(QWidget* from, QWidget* to) {
  if (!from) return;
  for (ScreenStack* s : std::as_const(awaiting()))
    if (s->_provisional.data() == from) s->_provisional = to;
}

void ScreenStack::_await(bool on, QWidget* provisional) {
  if (on != _awaiting) {
    if (on) {
      qApp->installEventFilter(this);
      awaiting().insert(this);
    } else {
      qApp->removeEventFilter(this);
      awaiting().remove(this);
    }
  }
  _awaiting = on;
  _provisional = on ? provisional : nullptr;
  if (!on) _returning = {};
}

void ScreenStack::_focusLater(bool shown) {
  _await(false, nullptr);
  // After the screen has been laid out and shown (and after a field that
  // focuses itself when shown has done so).
  QTimer::singleShot(0, this, [this, shown] {
    QWidget* top = currentWidget();
    if (!top || !isVisible()) return;
    QWidget* f = QApplication::focusWidget();
    if (f && f->window() != window()) return;  // another window (a dialog) has it
    // Back on a screen that was covered: what had focus there has it again.
    _returning = {};
    if (_recall(top)) return;
    if (!_returning.path.isEmpty()) {
      const Spot back = _returning;
      focusCurrent();
      _await(true, QApplication::focusWidget());
      _returning = back;
      return;
    }
    // A field or tile of the screen that took focus itself keeps it.
    if (f && top->isAncestorOf(f) && ex::isPreferredFocus(f)) return;
    // An area's navigator moves focus only once it shows: a person choosing
    // areas on the rail stays on the rail.
    if (_nested() && !shown) return;
    focusCurrent();
  });
}

bool ScreenStack::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type t = e->type();
  if (!_awaiting || (t != QEvent::Show && t != QEvent::FocusIn && t != QEvent::LayoutRequest))
    return false;
  QWidget* top = currentWidget();
  QWidget* f = QApplication::focusWidget();
  // Focus went on elsewhere (a key, a click): the screen leaves it there.
  if (!top || (f && f != _provisional.data())) {
    _await(false, nullptr);
    return false;
  }
  auto* w = qobject_cast<QWidget*>(watched);
  if (t != QEvent::FocusIn && w && (w == top || top->isAncestorOf(w)) && !_checkQueued) {
    // Something appeared (a tile, a row) or is laid out anew (a part made
    // anew): once it is laid out, the first tile or field takes focus.
    _checkQueued = true;
    QTimer::singleShot(0, this, [this] {
      _checkQueued = false;
      if (!_awaiting) return;
      QWidget* top = currentWidget();
      if (!_returning.path.isEmpty() && top) {
        // What had focus before the screen was covered, back now.
        QWidget* back = _returning.widget.data();
        if (!ex::isTabStop(back) || !top->isAncestorOf(back))
          back = ex::byNamePath(top, _returning.path);
        if (ex::isTabStop(back)) {
          _await(false, nullptr);
          back->setFocus(Qt::OtherFocusReason);
          ex::reveal(back);
        }
        return;
      }
      QWidget* first = top ? ex::firstFocus(top) : nullptr;
      QWidget* f = QApplication::focusWidget();
      if (!first || first == f || (f && f != _provisional.data())) return;
      // Better than what holds it meanwhile: a field or tile ends the wait; a
      // current item (the chosen area on a rail that has just appeared) takes
      // over from a plain control while the wait goes on.
      auto rank = [](QWidget* w) {
        if (!w) return 0;
        if (ex::isPreferredFocus(w)) return 3;
        return w->property(ex::kCurrentProperty).toBool() ? 2 : 1;
      };
      if (rank(first) <= rank(_provisional.data())) return;
      if (rank(first) == 3) _await(false, nullptr);
      else _provisional = first;
      first->setFocus(Qt::OtherFocusReason);
    });
  }
  return false;
}

bool ScreenStack::focusNextPrevChild(bool next) {
  // The outermost stack orders the whole screen, areas and their bars included.
  QWidget* top = currentWidget();
  if (_nested() || !top) return QStackedWidget::focusNextPrevChild(next);
  QWidget* f = QApplication::focusWidget();
  // Under a dialog the window's own focus widget is the one focus goes back
  // to when the dialog closes: disabled meanwhile (the dialog's 确定 started
  // its action), it waits on its screen too.
  if ((!f || !top->isAncestorOf(f)) && window() && window()->focusWidget() &&
      !window()->focusWidget()->isEnabled())
    f = window()->focusWidget();
  if (f && !f->isEnabled() && top->isAncestorOf(f)) {
    // Not a key: the focused control is being disabled (its action runs).
    // Focus waits on its screen and comes back to it (or its copy) once it
    // is enabled again, never to whatever comes first in the window.
    QWidget* screen = top;
    for (QWidget* p = f->parentWidget(); p && p != top; p = p->parentWidget())
      if (qobject_cast<ScreenStack*>(p->parentWidget())) {
        screen = p;
        break;
      }
    ex::parkFocus(screen, f);
    return true;
  }
  // While focus waits for a control, Tab goes on from that control.
  QWidget* to = ex::nextTabStop(top, ex::focusOwner(), next);
  if (!to) return QStackedWidget::focusNextPrevChild(next);
  to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  ex::reveal(to);
  return true;
}

void ScreenStack::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    // Typed work is never lost to a key: a screen with unsaved edits stays,
    // and Escape only takes the selection off the field it was typed in.
    if (PartSet::hasUnsavedEdits(currentWidget())) {
      if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget())) line->deselect();
      e->accept();
      return;
    }
    if (ex::escape(currentWidget())) {
      e->accept();
      return;
    }
  }
  QStackedWidget::keyPressEvent(e);
}

void ScreenStack::buildRoute(const RouteEntry& route) {
  QWidget* w = makeScreen(route);
  if (!w) w = new QWidget;
  _screens.insert(route.key, w);
  _names.insert(w, route.name);
  addWidget(w);
}

void ScreenStack::showRoute(const RouteEntry& top) {
  if (QWidget* w = _screens.value(top.key)) {
    // A navigator still being made or not shown yet (an area opening) leaves
    // focus where it is: a person choosing areas on the rail by keyboard stays
    // there. Once shown, the screens it opens take focus, wherever a click
    // left it (a click on a tile or a row hands focus to nothing).
    const bool shown = parentWidget() && isVisible();
    // A screen shown only because the one over it went (a replace) keeps
    // what it noted when it was covered.
    if (QWidget* before = currentWidget(); before && before != w && before != _uncovered)
      _remember(before);
    _uncovered = nullptr;
    // A screen opened in place of one over its own route (a save that
    // reopens the list it came from) starts where that one was left: on
    // the row the person had opened, once the row comes.
    if (!_spots.contains(w))
      for (auto it = _spots.cbegin(); it != _spots.cend(); ++it)
        if (it.key() != w && _names.value(it.key()) == top.name) {
          _spots.insert(w, {nullptr, it->path});
          break;
        }
    setCurrentWidget(w);
    _focusLater(shown);
  }
}

ScreenStack::~ScreenStack() { _await(false, nullptr); }

void ScreenStack::removeRoute(const RouteEntry& route) {
  QWidget* w = _screens.take(route.key);
  if (!w) return;
  _spots.remove(w);
  _names.remove(w);
  const bool wasCurrent = w == currentWidget();
  removeWidget(w);
  if (wasCurrent) _uncovered = currentWidget();
  w->hide();
  // Its own code may be running (a button of the screen navigated away).
  w->deleteLater();
}

void ScreenStack::_remember(QWidget* screen) {
  QWidget* f = ex::focusOwner();
  if (f && screen->isAncestorOf(f)) _spots.insert(screen, {f, ex::namePath(screen, f)});
  else _spots.remove(screen);
}

bool ScreenStack::_recall(QWidget* screen) {
  const auto it = _spots.constFind(screen);
  if (it == _spots.constEnd()) return false;
  const Spot spot = *it;
  _spots.erase(it);
  QWidget* to = spot.widget.data();
  if (!ex::isTabStop(to)) to = ex::byNamePath(screen, spot.path);
  if (!ex::isTabStop(to)) {
    // Not back yet (its list reloads as the screen shows again): it takes
    // focus once it comes, unless focus moves on meanwhile.
    _returning = spot;
    return false;
  }
  to->setFocus(Qt::OtherFocusReason);
  ex::reveal(to);
  return true;
}

QWidget* ScreenStack::screen(const QString& key) const { return _screens.value(key).data(); }

Router::Router(QList<AppRoute> routes, QWidget* parent)
    : ScreenStack(parent), _routes(std::move(routes)) {
  setObjectName(QStringLiteral("Router"));
  Nav::setView(this);
}

Router::~Router() {
  if (Nav::view() == this) Nav::setView(nullptr);
}

const AppRoute* Router::_find(const QString& name) const {
  for (const auto& r : _routes)
    if (r.name == name) return &r;
  return nullptr;
}

bool Router::hasRoute(const QString& name) const { return _find(name) != nullptr; }

QWidget* Router::makeScreen(const RouteEntry& route) {
  const AppRoute* r = _find(route.name);
  if (!r) return nullptr;
  if (r->binding) r->binding();
  return r->page ? r->page() : nullptr;
}

}  // namespace qor
