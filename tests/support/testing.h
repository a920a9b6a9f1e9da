// Small helpers shared by the test programs.
#pragma once

#include "common/frame/task.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <memory>

namespace qor::test {

// Runs a task to its end inside a local event loop and yields its value.
template <class T>
T await(Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}
inline void await(Task<>&& task) { QCoro::waitFor(std::move(task)); }

// Where a route's opening (Nav::to) has got to, followed without blocking.
struct Outcome {
  bool done = false;
  QVariant value;
};
inline std::shared_ptr<Outcome> follow(Task<QVariant> t) {
  auto o = std::make_shared<Outcome>();
  [](Task<QVariant> t, std::shared_ptr<Outcome> o) -> Task<> {
    o->value = co_await std::move(t);
    o->done = true;
  }(std::move(t), o);
  return o;
}

// Runs what the event loop has been handed, and what that hands it in turn,
// `rounds` hand-overs deep: posted events and zero-timers (a marker queued
// behind them comes round), deferred deletions aside. What is then still to
// come can only be a timer that waits for the clock; so a check that
// something did not happen in answer to an event needs no fixed wait.
inline void drainEvents(int rounds = 10) {
  for (int i = 0; i < rounds; ++i) {
    bool reached = false;
    QTimer::singleShot(0, QCoreApplication::instance(), [&reached] { reached = true; });
    while (!reached) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
  }
}

// Runs the deletions asked for with deleteLater.
inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace qor::test
