// Shared by bench_startup's two sides: the time from process start to the
// first frame painted that holds the first screen, on stdout as
// "frame_ms=<ms>", then the event loop ends. Qt only (the reference links
// nothing else).
//
// A frame counts once the widget named `mark` has painted and its window's
// backing store has been flushed: the probe delivers the window's expose and
// update requests itself and reads the clock after them.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace benchprobe {

inline const char* const kStartEnv = "QOR_BENCH_T0_NS";

inline qint64 monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// When the parent started this process (now when run by hand).
inline qint64 startNs() {
  const char* v = std::getenv(kStartEnv);
  const qint64 t0 = v ? std::atoll(v) : 0;
  return t0 > 0 ? t0 : monotonicNs();
}

inline double cpuMs() {
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  return double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6;
}

// Shared libraries mapped into this process.
inline int librariesLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> libs;
  for (std::string line; std::getline(maps, line);) {
    const auto at = line.find('/');
    if (at != std::string::npos && line.find(".so", at) != std::string::npos) libs.insert(line.substr(at));
  }
  return int(libs.size());
}

// Where the time goes, on stderr: wall and UI-thread CPU time since start.
inline void phase(qint64 t0, const char* what) {
  std::fprintf(stderr, "%8.2f ms (cpu %7.2f ms)  %s\n", double(monotonicNs() - t0) / 1e6, cpuMs(), what);
}

class FrameProbe : public QObject {
 public:
  FrameProbe(qint64 t0, QString mark) : _t0(t0), _mark(std::move(mark)) {}

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (_done) return false;
    if (ev->type() == QEvent::Paint && obj->objectName() == _mark) _marked = true;
    const bool frame = ev->type() == QEvent::Expose || ev->type() == QEvent::UpdateRequest;
    auto* window = frame && !_inside ? qobject_cast<QWindow*>(obj) : nullptr;
    if (!window) return false;
    _inside = true;
    QCoreApplication::sendEvent(window, ev);  // paints and flushes
    _inside = false;
    if (_marked) {
      _done = true;
      std::printf("frame_ms=%.2f\nlibraries=%d\n", double(monotonicNs() - _t0) / 1e6, librariesLoaded());
      std::fflush(stdout);
      phase(_t0, "first frame painted");
      QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                Qt::QueuedConnection);
    }
    return true;  // delivered above
  }

 private:
  qint64 _t0;
  QString _mark;
  bool _marked = false;
  bool _inside = false;
  bool _done = false;
};

}  // namespace benchprobe
