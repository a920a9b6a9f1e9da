// Coroutine type of the console: an eagerly started task that can be awaited
// by another coroutine or left to run on its own.
#pragma once

#include <qcoro/qcorotask.h>

namespace qor {
template <class T = void>
using Task = QCoro::Task<T>;
}  // namespace qor
