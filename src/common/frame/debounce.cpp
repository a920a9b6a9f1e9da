/*
 * Runs a stored function once its input has gone quiet, using a single-shot precise timer:
 * trigger() restarts it, cancel() stops it and flush() runs the pending call early.
 * KeywordDebounce keeps its connections in a list, so isWired() follows them and unwire() can undo
 * each one.
 */
#include "common/frame/debounce.h"

#include <utility>

namespace qor {

Debounce::Debounce(std::function<void()> fn, int delayMs, QObject* parent)
    : QObject(parent), _fn(std::move(fn)) {
  _timer.setSingleShot(true);
  // A coarse timer may end up to a twentieth of its wait early.
  _timer.setTimerType(Qt::PreciseTimer);
  _timer.setInterval(delayMs);
  connect(&_timer, &QTimer::timeout, this, [this] {
    if (_fn) _fn();
  });
}

void Debounce::trigger() { _timer.start(); }

void Debounce::cancel() { _timer.stop(); }

void Debounce::flush() {
  // With no pending call flush() does nothing, so a call already made by the timer is never
  // repeated.
  if (!_timer.isActive()) return;
  _timer.stop();
  if (_fn) _fn();
}

KeywordDebounce::KeywordDebounce(Obs<QString>& field, Obs<QString>& keyword,
                                 std::function<void()> fn, int delayMs, QObject* parent)
    : Debounce(std::move(fn), delayMs, parent), _field(&field), _keyword(&keyword) {}

void KeywordDebounce::wire() {
  if (isWired()) return;
  _wiring << connect(_field, &ObsBase::changed, this,
                     [this] { _keyword->set(_field->value().trimmed()); });
  _wiring << connect(_keyword, &ObsBase::changed, this, &Debounce::trigger);
}

void KeywordDebounce::unwire() {
  // Cancelling first keeps a wait begun before unwiring from running the function after it.
  cancel();
  for (const auto& c : std::as_const(_wiring)) disconnect(c);
  _wiring.clear();
}

}  // namespace qor
