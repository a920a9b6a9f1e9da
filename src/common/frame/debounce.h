// Calls a function once its input has been quiet for a while: each trigger()
// restarts the wait, and the function runs once the last trigger is `delayMs`
// old. Keyword fields use it so that a list loads once typing pauses:
//
//   _search = new Debounce([this] { getData(); }, 500, this);
//   connect(&keyCtl, &ObsBase::changed, this, [this] { keyword.set(keyCtl().trimmed()); });
//   connect(&keyword, &ObsBase::changed, _search, &Debounce::trigger);
//
// Triggering on the trimmed keyword's change (an Obs<QString>, which tells
// only of a real change) rather than on every edit keeps a trailing blank
// from reloading.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace qor {

class Debounce : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultDelayMs = 500;

  explicit Debounce(std::function<void()> fn, int delayMs = kDefaultDelayMs, QObject* parent = nullptr);

  int delayMs() const { return _timer.interval(); }
  bool isPending() const { return _timer.isActive(); }

 public slots:
  // Starts (or restarts) the quiet period.
  void trigger();
  // Drops a pending call.
  void cancel();
  // Runs a pending call now.
  void flush();

 private:
  std::function<void()> _fn;
  QTimer _timer;
};

}  // namespace qor
