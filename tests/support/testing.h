// Small helpers shared by the test programs.
#pragma once

#include "common/frame/task.h"

#include <qcoro/qcorotask.h>

namespace qor::test {

// Runs a task to its end inside a local event loop and yields its value.
template <class T>
T await(Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}
inline void await(Task<>&& task) { QCoro::waitFor(std::move(task)); }

}  // namespace qor::test
