// A countdown in whole seconds: start(60) shows 60, each second one less,
// and it stops by itself at 0. At most one timer runs.
//
// Tests drive it by hand: with manual ticks no timer runs and tick() stands
// for a second passing.
#pragma once

#include <QObject>
#include <QTimer>

namespace qor {

class Countdown : public QObject {
  Q_OBJECT
 public:
  explicit Countdown(QObject* parent = nullptr);

  int left() const { return _left; }
  // A timer is running (manual ticks: the countdown is above 0).
  bool running() const;

  void start(int seconds);
  // Back to 0; the timer stops.
  void stop();
  // One second has passed.
  void tick();

  // No timers from now on, for every countdown made afterwards; tests only.
  static void setManualTicksForTest(bool on);

 signals:
  // The seconds left changed.
  void changed();

 private:
  QTimer _timer;
  int _left = 0;
  bool _manual = false;
};

}  // namespace qor
