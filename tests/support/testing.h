// Small helpers shared by the test programs.
#pragma once

#include "common/frame/task.h"

#include <QCoreApplication>
#include <QEvent>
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

// Runs the deletions asked for with deleteLater.
inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace qor::test
