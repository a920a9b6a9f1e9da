// Small figures the timing programs share.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace bench {

template <class T>
T median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class T>
T best(const std::vector<T>& v) {
  return *std::min_element(v.begin(), v.end());
}

// Peak resident memory of this process, in MB (-1 where it cannot be read).
inline long peakMb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
  return -1;
}

// Watches the UI thread with a 10 ms timer while a job runs: the largest gap
// between its ticks is the job's worst stall.
class StallWatch {
 public:
  struct Figures {
    qint64 total = 0;
    qint64 worst = 0;
  };
  StallWatch() {
    _tick.setInterval(10);
    QObject::connect(&_tick, &QTimer::timeout, [this] {
      const qint64 now = _clock.elapsed();
      _worst = std::max(_worst, now - _last);
      _last = now;
    });
    _clock.start();
    _tick.start();
  }
  Figures stop() {
    _tick.stop();
    const qint64 total = _clock.elapsed();
    return {total, std::max(_worst, total - _last)};
  }

 private:
  QElapsedTimer _clock;
  QTimer _tick;
  qint64 _last = 0, _worst = 0;
};

}  // namespace bench
