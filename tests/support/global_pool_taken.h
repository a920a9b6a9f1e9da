// Takes every thread of a pool (Qt's global one unless told) for the
// lifetime of a scope or until release(), as a burst of long jobs there
// would: a job the console puts on that pool does not run until then. (Qt's
// own painting puts large fills on the global pool and waits for them: a
// widget shown meanwhile may not paint.)
#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace qor::test {

class GlobalPoolTaken {
 public:
  explicit GlobalPoolTaken(QThreadPool* pool = QThreadPool::globalInstance())
      : _pool(pool), _threads(pool->maxThreadCount()) {
    for (int i = 0; i < _threads; ++i) {
      _pool->start([held = _held] {
        held->started.release();
        held->hold.acquire();
      });
    }
    _held->started.acquire(_threads);
  }
  ~GlobalPoolTaken() { release(); }
  // Gives the threads back; the pool's jobs that waited run now.
  void release() {
    if (_released) return;
    _released = true;
    _held->hold.release(_threads);
    if (_pool == QThreadPool::globalInstance()) _pool->waitForDone();
  }
  GlobalPoolTaken(const GlobalPoolTaken&) = delete;
  GlobalPoolTaken& operator=(const GlobalPoolTaken&) = delete;

 private:
  QThreadPool* _pool;
  int _threads;
  bool _released = false;
  // Shared with the jobs, which may still be leaving it after the scope.
  struct Held {
    QSemaphore started;
    QSemaphore hold;
  };
  std::shared_ptr<Held> _held = std::make_shared<Held>();
};

}  // namespace qor::test
