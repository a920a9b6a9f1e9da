#include "common/utils/time.h"

#include <QLocale>

namespace qor {

namespace {

// About ±292 million years: far beyond any stored time, and small enough
// that milliseconds never overflow.
constexpr qint64 kMaxSeconds = 9'000'000'000'000LL;

}  // namespace

QString TimeUtil::getTime(qint64 seconds, const QString& format) {
  if (seconds > kMaxSeconds || seconds < -kMaxSeconds) return {};
  return fromMs(seconds * 1000, format);
}

QString TimeUtil::fromMs(qint64 milliseconds, const QString& format) {
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(milliseconds);
  if (!t.isValid()) return {};
  return QLocale::c().toString(t, format);
}

qint64 TimeUtil::getStamp(const QDateTime& time) {
  if (!time.isValid()) return 0;
  return time.toMSecsSinceEpoch() / 1000;
}

int TimeUtil::getAge(qint64 birthSeconds) { return getAge(birthSeconds, QDate::currentDate()); }

int TimeUtil::getAge(qint64 birthSeconds, const QDate& today) {
  if (birthSeconds > kMaxSeconds || birthSeconds < -kMaxSeconds || !today.isValid()) return 0;
  const QDate birth = QDateTime::fromMSecsSinceEpoch(birthSeconds * 1000).date();
  if (!birth.isValid()) return 0;
  int age = today.year() - birth.year();
  if (today.month() < birth.month() ||
      (today.month() == birth.month() && today.day() < birth.day()))
    --age;
  return age;
}

}  // namespace qor
