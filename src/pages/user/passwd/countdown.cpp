/*
 * Counts seconds down through a one-second precise QTimer, emitting changed on every change.
 * Whether the countdown uses manual ticks is read once, at construction.
 */
#include "pages/user/passwd/countdown.h"

namespace qor {
namespace {
bool& manualTicks() {
  static bool on = false;
  return on;
}
}  // namespace

void Countdown::setManualTicksForTest(bool on) { manualTicks() = on; }

Countdown::Countdown(QObject* parent) : QObject(parent), _manual(manualTicks()) {
  _timer.setInterval(1000);
  _timer.setTimerType(Qt::PreciseTimer);
  connect(&_timer, &QTimer::timeout, this, &Countdown::tick);
}

bool Countdown::running() const { return _manual ? _left > 0 : _timer.isActive(); }

void Countdown::start(int seconds) {
  // A zero or negative start gives 0 and starts no timer, but changed is still emitted.
  _left = seconds > 0 ? seconds : 0;
  _timer.stop();
  if (_left > 0 && !_manual) _timer.start();
  emit changed();
}

void Countdown::stop() {
  _timer.stop();
  // Stopping a countdown already at 0 emits nothing.
  if (_left == 0) return;
  _left = 0;
  emit changed();
}

void Countdown::tick() {
  if (_left <= 0) {
    _timer.stop();
    return;
  }
  --_left;
  if (_left == 0) _timer.stop();
  emit changed();
}

}  // namespace qor
