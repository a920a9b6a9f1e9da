/*
 * Keeps each navigator's routes as a RouteStack of entries, each holding the Pending its opener
 * awaits. The top-level stack is a function-local static; nested ones are owned by a NestedNav and
 * found by id. A stack runs one operation at a time: navigation asked for during one (from a
 * builder, a release or a completion) is queued and run in order by the outer run(). Opening gives
 * a route a key from a global serial, records it as open and builds it under
 * Registry::ScopedRoute. Dropping one removes its screen, releases its controllers and then
 * completes its Pending, whose waiter resumes later from the event loop.
 */
#include "common/frame/nav.h"

#include "common/frame/registry.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QtDebug>

#include <coroutine>
#include <deque>
#include <exception>
#include <utility>
#include <vector>

namespace qor {
namespace detail {

// The end of one opening: set when the route is removed, awaited by to().
struct Pending {
  // Set once by complete(); await_ready reads it, so an opening that has already ended never
  // suspends its awaiter.
  bool done = false;
  QVariant result;
  // The one coroutine suspended on this end; complete() clears it before resuming it.
  std::coroutine_handle<> waiter;
};

namespace {

struct PendingAwaiter {
  std::shared_ptr<Pending> p;
  bool await_ready() const noexcept { return p->done; }
  void await_suspend(std::coroutine_handle<> h) noexcept { p->waiter = h; }
  QVariant await_resume() const { return p->result; }
};

// A waiter resumed from the event loop. When the loop never gets to it (the
// program ends, and the queued call is dropped with the application), it is
// resumed as it is dropped: its frame then ends instead of staying suspended.
class QueuedResume {
 public:
  explicit QueuedResume(std::coroutine_handle<> h) : _h(h) {}
  QueuedResume(const QueuedResume&) = delete;
  QueuedResume& operator=(const QueuedResume&) = delete;
  // Resumes at most once: resume() swaps the handle for null, so after a run from the loop the
  // destructor finds nothing left to resume.
  ~QueuedResume() { resume(); }
  void resume() {
    if (auto h = std::exchange(_h, {})) h.resume();
  }

 private:
  std::coroutine_handle<> _h;
};

void complete(const std::shared_ptr<Pending>& p, const QVariant& result) {
  // Routes opened by off() or offAll() carry no Pending. A Pending completes only once, so the
  // first result stays.
  if (!p || p->done) return;
  p->done = true;
  p->result = result;
  auto h = std::exchange(p->waiter, {});
  // With no waiter yet, a later co_await sees done and takes the result without suspending.
  if (!h) return;
  // Resume the caller from the event loop, once the navigation has finished
  // and the released controllers are no longer on the stack.
  if (auto* app = QCoreApplication::instance()) {
    // Shared so the queued lambda can hold it; when the last holder goes, the destructor resumes
    // the waiter if the loop never ran it.
    auto r = std::make_shared<QueuedResume>(h);
    QMetaObject::invokeMethod(app, [r] { r->resume(); }, Qt::QueuedConnection);
  } else {
    h.resume();
  }
}

Task<QVariant> awaitPending(std::shared_ptr<Pending> p) {
  // A named awaiter: GCC 12 destroys a temporary built inside co_await twice.
  PendingAwaiter a{std::move(p)};
  co_return co_await a;
}

// Numbers every opening across all stacks, so two openings of one name, even in different
// navigators, get different keys.
int nextSerial() {
  static int n = 0;
  return ++n;
}

// The keys of every route open in any stack; Nav::isOpen reads it.
QSet<QString>& openKeys() {
  static QSet<QString> s;
  return s;
}

}  // namespace

class RouteStack {
 public:
  explicit RouteStack(QString prefix) : _prefix(std::move(prefix)) {}

  void setView(NavView* v) { _view = v; }
  NavView* view() const { return _view; }

  std::shared_ptr<Pending> push(const QString& name, const QVariantMap& args) {
    auto p = std::make_shared<Pending>();
    run(Op{Op::Push, name, args, {}, p});
    return p;
  }
  void replace(const QString& name, const QVariantMap& args) {
    run(Op{Op::Replace, name, args, {}, nullptr});
  }
  void clear(const QString& name, const QVariantMap& args) {
    run(Op{Op::Clear, name, args, {}, nullptr});
  }
  void pop(const QVariant& result) { run(Op{Op::Pop, {}, {}, result, nullptr}); }
  void removeAll() { run(Op{Op::RemoveAll, {}, {}, {}, nullptr}); }

  const RouteEntry* top() const { return _items.empty() ? nullptr : &_items.back().entry; }
  QStringList names() const {
    QStringList out;
    for (const auto& it : _items) out << it.entry.name;
    return out;
  }

 private:
  struct Op {
    enum Kind { Push, Replace, Clear, Pop, RemoveAll } kind;
    QString name;
    QVariantMap args;
    QVariant result;
    std::shared_ptr<Pending> pending;
  };
  struct Item {
    RouteEntry entry;
    std::shared_ptr<Pending> pending;
  };

  void run(Op op) {
    // While an operation runs, a new one is queued and the outer call drains the queue after its
    // own, so a builder that navigates never re-enters exec().
    if (_busy) {
      // A replace or clear asked for twice in a row (several access checks of
      // one screen) is done once.
      if (!_queue.empty() && (op.kind == Op::Replace || op.kind == Op::Clear)) {
        const Op& last = _queue.back();
        // Only the last queued op is compared: Replace "/login", Push "/a", Replace "/login" keeps
        // both replaces.
        if (last.kind == op.kind && last.name == op.name && last.args == op.args) return;
      }
      _queue.push_back(std::move(op));
      return;
    }
    _busy = true;
    // Clears _busy on the way out, also when an exception leaves exec(), so the stack does not
    // stay locked.
    struct Idle {
      bool& busy;
      ~Idle() { busy = false; }
    } idle{_busy};
    exec(op);
    while (!_queue.empty()) {
      Op next = std::move(_queue.front());
      _queue.pop_front();
      exec(next);
    }
  }

  bool known(const QString& name) const {
    // With no view every name counts as known; an unknown name is only warned about.
    if (!_view || _view->hasRoute(name)) return true;
    qWarning().noquote() << "qor: no route named" << name;
    return false;
  }

  void exec(Op& op) {
    switch (op.kind) {
      case Op::Push:
        if (!known(op.name)) {
          // An unknown pushed route ends its opening at once with an empty result, so its awaiter
          // is not left waiting.
          complete(op.pending, {});
          return;
        }
        open(op.name, op.args, op.pending);
        return;
      case Op::Replace:
        if (!known(op.name)) return;
        // Only the top route is dropped, and its awaiter gets an empty result, before the new one
        // opens.
        if (!_items.empty()) dropTop({});
        open(op.name, op.args, nullptr);
        return;
      case Op::Clear:
        if (!known(op.name)) return;
        while (!_items.empty()) dropTop({});
        open(op.name, op.args, nullptr);
        return;
      case Op::Pop:
        // Pop needs two routes: the dropped route's awaiter gets the result, and the route under
        // it is shown again.
        if (_items.size() < 2) return;  // the last route stays
        dropTop(op.result);
        if (_view) _view->showRoute(_items.back().entry);
        return;
      case Op::RemoveAll:
        while (!_items.empty()) dropTop({});
        return;
    }
  }

  void open(const QString& name, const QVariantMap& args, std::shared_ptr<Pending> pending) {
    // Example: prefix "[7]", name "/info", serial 12 gives "[7]/info#12"; the top-level stack has
    // an empty prefix, giving "/info#12".
    RouteEntry e{name, QStringLiteral("%1%2#%3").arg(_prefix, name).arg(nextSerial()), args};
    // It is pushed and marked open before building, so the builder finds it on top and Nav::isOpen
    // is true for its key.
    _items.push_back(Item{e, std::move(pending)});
    openKeys().insert(e.key);
    if (!_view) return;
    {
      // Controllers registered during buildRoute belong to this key; the scope closes before
      // showRoute.
      Registry::ScopedRoute owner(e.key);
      try {
        _view->buildRoute(e);
      } catch (const std::exception& ex) {
        qWarning().noquote() << "qor: building" << name << "failed:" << ex.what();
      }
    }
    _view->showRoute(e);
  }

  void dropTop(const QVariant& result) {
    // The item leaves the stack and the open-key set before the view and the registry are told, so
    // code they run sees it closed; its awaiter is completed last.
    Item it = std::move(_items.back());
    _items.pop_back();
    openKeys().remove(it.entry.key);
    if (_view) _view->removeRoute(it.entry);
    Registry::releaseRoute(it.entry.key);
    complete(it.pending, result);
  }

  QString _prefix;
  NavView* _view = nullptr;
  std::vector<Item> _items;
  std::deque<Op> _queue;
  bool _busy = false;
};

}  // namespace detail

namespace {

detail::RouteStack& top() {
  static detail::RouteStack s{QString()};
  return s;
}

// Weak pointers by id; a later NestedNav with the same id overwrites the entry.
QHash<int, QPointer<NestedNav>>& nestedById() {
  static QHash<int, QPointer<NestedNav>> m;
  return m;
}

}  // namespace

// ---- NestedNav ----

NestedNav::NestedNav(int id, NavView* view, QObject* parent)
    : QObject(parent), _id(id), _stack(std::make_unique<detail::RouteStack>(QStringLiteral("[%1]").arg(id))) {
  _stack->setView(view);
  nestedById().insert(id, this);
}

NestedNav::~NestedNav() {
  auto& m = nestedById();
  // Only its own entry is removed, so a newer navigator that took the id over stays findable.
  if (m.value(_id) == this) m.remove(_id);
  // The view goes with its owner; only the routes' controllers and waiters are settled here.
  _stack->setView(nullptr);
  // With no view attached, this still releases each route's controllers and completes each awaiter
  // with an empty result.
  _stack->removeAll();
}

NestedNav* NestedNav::find(int id) { return nestedById().value(id).data(); }

Task<QVariant> NestedNav::to(QString route, QVariantMap args) {
  return detail::awaitPending(_stack->push(route, args));
}
void NestedNav::off(const QString& route, const QVariantMap& args) { _stack->replace(route, args); }
void NestedNav::back(const QVariant& result) { _stack->pop(result); }
QString NestedNav::current() const {
  auto* e = _stack->top();
  return e ? e->name : QString();
}
QStringList NestedNav::stack() const { return _stack->names(); }
QVariantMap NestedNav::arguments() const {
  auto* e = _stack->top();
  return e ? e->args : QVariantMap();
}

// ---- Nav ----

Task<QVariant> Nav::to(QString route, QVariantMap args) {
  return detail::awaitPending(top().push(route, args));
}
void Nav::off(const QString& route, const QVariantMap& args) { top().replace(route, args); }
void Nav::offAll(const QString& route, const QVariantMap& args) { top().clear(route, args); }
void Nav::back(const QVariant& result) { top().pop(result); }

QString Nav::current() {
  auto* e = top().top();
  return e ? e->name : QString();
}
QString Nav::currentKey() {
  auto* e = top().top();
  return e ? e->key : QString();
}
QStringList Nav::stack() { return top().names(); }
QVariantMap Nav::arguments() {
  auto* e = top().top();
  return e ? e->args : QVariantMap();
}

bool Nav::isOpen(const QString& key) { return detail::openKeys().contains(key); }

int Nav::navigatorOf(const QString& key) {
  static const QRegularExpression nested(QStringLiteral("^\\[(\\d+)\\]"));
  const auto m = nested.match(key);
  // Example: "[7]/info#12" gives 7; "/prod#3" has no leading bracket and gives -1.
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QVariantMap Nav::argumentsOf(const QString& key) {
  const int nav = navigatorOf(key);
  // For a top-level key this reads the arguments of whichever route is on top.
  return nav >= 0 ? nestedArguments(nav) : arguments();
}

void Nav::close(const QString& key) {
  // An empty key, or one already closed, does nothing, so a second close of a route has no effect.
  if (key.isEmpty() || !isOpen(key)) return;
  const int nav = navigatorOf(key);
  if (nav < 0) {
    // A top-level route closes only while it is on top; back() still keeps it when it is the only
    // route.
    if (currentKey() == key) back();
    return;
  }
  // The route's name: "/info" of "[7]/info#12".
  QString name = key.mid(key.indexOf(QLatin1Char(']')) + 1);
  const int hash = name.lastIndexOf(QLatin1Char('#'));
  if (hash >= 0) name = name.left(hash);
  NestedNav* n = nested(nav);
  // The nested navigator's top route must carry the key's route name; otherwise nothing closes.
  if (n && n->current() == name) n->back();
}

void Nav::setView(NavView* view) { top().setView(view); }
NavView* Nav::view() { return top().view(); }
void Nav::reset() {
  // Routes are removed while the view is still attached, so it drops each screen before being
  // detached.
  top().removeAll();
  top().setView(nullptr);
}

NestedNav* Nav::nested(int id) { return NestedNav::find(id); }

Task<QVariant> Nav::to(int id, QString route, QVariantMap args) {
  if (auto* n = NestedNav::find(id)) return n->to(std::move(route), std::move(args));
  qWarning().noquote() << "qor: no navigator" << id << "for" << route;
  // The Pending is already done, so the caller's co_await yields an empty QVariant at once.
  return detail::awaitPending(std::make_shared<detail::Pending>(detail::Pending{true, {}, {}}));
}
Task<bool> Nav::toAndBack(int id, QString route, QVariantMap args) {
  co_await to(id, std::move(route), std::move(args));
  // Checked after the route closed: false when navigator id was destroyed meanwhile, or never
  // existed.
  co_return nested(id) != nullptr;
}
void Nav::back(int id, const QVariant& result) {
  if (auto* n = NestedNav::find(id)) n->back(result);
}
QVariantMap Nav::nestedArguments(int id) {
  auto* n = NestedNav::find(id);
  return n ? n->arguments() : QVariantMap();
}

}  // namespace qor
