/*
 * Tracks a record load's phase and failure causes; each change emits changed() and, when parts
 * were named and the owner still lives, rebuilds those parts.
 */
#include "common/frame/load_state.h"

#include "common/frame/controller.h"

namespace qor {

LoadState::LoadState(Controller* owner, QStringList parts)
    : _owner(owner), _parts(std::move(parts)) {}

void LoadState::begin() {
  _causes.clear();
  _set(Phase::loading);
}

void LoadState::addFailure(const QString& cause) {
  _causes << (cause.isEmpty() ? QStringLiteral("获取数据失败") : cause);
  _tell();
}

void LoadState::finish() {
  if (_causes.isEmpty()) {
    _everShown = true;
    _set(Phase::shown);
  } else {
    // A failed reload after any shown load is stale; before one, it is failed.
    _set(_everShown ? Phase::stale : Phase::failed);
  }
}

void LoadState::reset() {
  _causes.clear();
  _everShown = false;
  _set(Phase::none);
}

void LoadState::_set(Phase p) {
  _phase = p;
  _tell();
}

void LoadState::_tell() {
  emit changed();
  if (_owner && !_parts.isEmpty()) _owner->update(_parts);
}

}  // namespace qor
