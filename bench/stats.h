// Small figures the timing programs share.
#pragma once

#include <QByteArray>
#include <QFile>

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

}  // namespace bench
