#include "common/frame/action.h"

#include "common/frame/controller.h"

namespace qor {

Action::Action(Controller* owner, QStringList parts) : _owner(owner), _parts(std::move(parts)) {}

Action::Run& Action::Run::operator=(Run&& o) noexcept {
  if (this != &o) {
    end();
    _action = std::move(o._action);
    _key = o._key;
    o._action = nullptr;
  }
  return *this;
}

void Action::Run::end() {
  if (Action* a = _action.data()) {
    _action = nullptr;
    a->_end(_key);
  }
}

Action::Run Action::start(qint64 key) {
  if (running(key)) return {};
  _keys.insert(key);
  _tell();
  return Run(this, key);
}

bool Action::running(qint64 key) const {
  if (_keys.contains(kWhole)) return true;
  // A run of the whole action waits for every row's.
  if (key == kWhole) return !_keys.isEmpty();
  return _keys.contains(key);
}

void Action::_end(qint64 key) {
  if (!_keys.remove(key)) return;
  _tell();
}

void Action::_tell() {
  emit changed();
  if (_owner && !_parts.isEmpty()) _owner->update(_parts);
}

}  // namespace qor
