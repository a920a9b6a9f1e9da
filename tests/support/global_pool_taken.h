// Takes every thread of Qt's global pool for the lifetime of a scope, as a
// burst of long jobs there would: a job the console puts on that pool does
// not run until the scope ends. (Qt's own painting puts large fills on that
// pool and waits for them: a widget shown meanwhile may not paint.)
#pragma once

#include <QSemaphore>
#include <QThreadPool>

namespace qor::test {

class GlobalPoolTaken {
 public:
  GlobalPoolTaken() : _threads(QThreadPool::globalInstance()->maxThreadCount()) {
    for (int i = 0; i < _threads; ++i) {
      QThreadPool::globalInstance()->start([this] {
        _started.release();
        _hold.acquire();
      });
    }
    _started.acquire(_threads);
  }
  ~GlobalPoolTaken() {
    _hold.release(_threads);
    QThreadPool::globalInstance()->waitForDone();
  }
  GlobalPoolTaken(const GlobalPoolTaken&) = delete;
  GlobalPoolTaken& operator=(const GlobalPoolTaken&) = delete;

 private:
  int _threads;
  QSemaphore _started;
  QSemaphore _hold;
};

}  // namespace qor::test
