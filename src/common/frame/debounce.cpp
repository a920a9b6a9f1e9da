#include "common/frame/debounce.h"

#include <utility>

namespace qor {

Debounce::Debounce(std::function<void()> fn, int delayMs, QObject* parent)
    : QObject(parent), _fn(std::move(fn)) {
  _timer.setSingleShot(true);
  _timer.setInterval(delayMs);
  connect(&_timer, &QTimer::timeout, this, [this] {
    if (_fn) _fn();
  });
}

void Debounce::trigger() { _timer.start(); }

void Debounce::cancel() { _timer.stop(); }

void Debounce::flush() {
  if (!_timer.isActive()) return;
  _timer.stop();
  if (_fn) _fn();
}

}  // namespace qor
