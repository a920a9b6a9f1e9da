#include "common/frame/action.h"

#include "common/frame/controller.h"

#include <QHash>
#include <QList>

namespace qor {

// The runs under way in the process, by kind and key, and the actions of
// each kind that follow them.
class ActionBoard {
 public:
  static ActionBoard& get() {
    // Never destroyed: actions of controllers released late in the
    // process's exit still leave it.
    static ActionBoard* board = new ActionBoard;
    return *board;
  }

  bool running(const QString& kind, qint64 key) const {
    const auto it = _runs.constFind(kind);
    if (it == _runs.cend()) return false;
    if (it->contains(Action::kWhole)) return true;
    // A run of the whole kind waits for every record's.
    if (key == Action::kWhole) return !it->isEmpty();
    return it->contains(key);
  }
  bool any(const QString& kind) const {
    const auto it = _runs.constFind(kind);
    return it != _runs.cend() && !it->isEmpty();
  }

  void add(const QString& kind, qint64 key, const Action* by) {
    _runs[kind].insert(key);
    tell(kind, key, true, by);
  }
  void remove(const QString& kind, qint64 key, const Action* by) {
    auto it = _runs.find(kind);
    if (it == _runs.end() || !it->remove(key)) return;
    if (it->isEmpty()) _runs.erase(it);
    tell(kind, key, false, by);
  }

  void follow(Action* a) { _actions[a->kind()].append(a); }
  void leave(Action* a) {
    auto it = _actions.find(a->kind());
    if (it == _actions.end()) return;
    it->removeAll(a);
    if (it->isEmpty()) _actions.erase(it);
  }

 private:
  void tell(const QString& kind, qint64 key, bool started, const Action* by) {
    // A copy: a screen told may open or close others.
    const QList<QPointer<Action>> followers = [&] {
      QList<QPointer<Action>> l;
      for (Action* a : _actions.value(kind)) l << a;
      return l;
    }();
    for (const QPointer<Action>& a : followers)
      if (a) a->_changed(key, started, by);
  }

  QHash<QString, QSet<qint64>> _runs;
  QHash<QString, QList<Action*>> _actions;
};

namespace {

QString ownKind() {
  // An action of its own: no other can have this kind.
  static quint64 serial = 0;
  return QStringLiteral("#%1").arg(++serial);
}

}  // namespace

Action::Action(Controller* owner, QStringList parts, QString kind)
    : _owner(owner), _parts(std::move(parts)), _kind(kind.isEmpty() ? ownKind() : std::move(kind)) {
  ActionBoard::get().follow(this);
}

Action::~Action() { ActionBoard::get().leave(this); }

Action::Run& Action::Run::operator=(Run&& o) noexcept {
  if (this != &o) {
    end();
    _by = std::move(o._by);
    _kind = std::move(o._kind);
    _key = o._key;
    _live = o._live;
    o._live = false;
  }
  return *this;
}

void Action::Run::end() {
  if (!_live) return;
  _live = false;
  // Also after the action's screen has gone: the record's guard is the
  // process's, not the screen's.
  ActionBoard::get().remove(_kind, _key, _by.data());
}

Action::Run Action::start(qint64 key) {
  if (running(key)) return {};
  ActionBoard::get().add(_kind, key, this);
  return Run(this, _kind, key);
}

bool Action::running(qint64 key) const { return ActionBoard::get().running(_kind, key); }

bool Action::running() const { return ActionBoard::get().any(_kind); }

void Action::_changed(qint64 key, bool started, const Action* by) {
  const bool own = by == this;
  _tell();
  if (!started && !own) emit endedElsewhere(key);
}

void Action::_tell() {
  emit changed();
  if (_owner && !_parts.isEmpty()) _owner->update(_parts);
}

}  // namespace qor
