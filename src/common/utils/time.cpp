/*
 * Turns stored seconds into local display texts and local dates, and ages from those dates. Second
 * counts are bounded by kMaxSeconds before being multiplied by 1000. Dates between 1900 and 2100
 * come from the C library's localtime_r, and others come from QDateTime.
 */
#include "common/utils/time.h"

#include <QLocale>

namespace qor {

namespace {

// About ±292 million years: far beyond any stored time, and small enough
// that milliseconds never overflow.
constexpr qint64 kMaxSeconds = 9'000'000'000'000LL;

}  // namespace

QString TimeUtil::getTime(qint64 seconds, const QString& format) {
  // An out-of-range count gives an empty text instead of an overflowed product.
  if (seconds > kMaxSeconds || seconds < -kMaxSeconds) return {};
  return fromMs(seconds * 1000, format);
}

QString TimeUtil::fromMs(qint64 milliseconds, const QString& format) {
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(milliseconds);
  if (!t.isValid()) return {};
  // The C locale keeps any month or day names in the format independent of the user's language.
  return QLocale::c().toString(t, format);
}

qint64 TimeUtil::getStamp(const QDateTime& time) {
  // Integer division truncates toward zero, so -1500 ms gives -1.
  if (!time.isValid()) return 0;
  return time.toMSecsSinceEpoch() / 1000;
}

int TimeUtil::getAge(qint64 birthSeconds) { return getAge(birthSeconds, QDate::currentDate()); }

bool TimeUtil::localParts(qint64 seconds, std::tm* out) {
  constexpr qint64 kFrom = -2208988800LL, kTo = 4102444800LL;  // 1900 to 2100
  if (seconds < kFrom || seconds >= kTo) return false;
  const std::time_t t = std::time_t(seconds);
  return localtime_r(&t, out) != nullptr;
}

namespace {

// The local date of `seconds`, as QDateTime gives it; an export asks for 10,000.
QDate localDate(qint64 seconds) {
  std::tm tm{};
  if (TimeUtil::localParts(seconds, &tm)) return QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return QDateTime::fromMSecsSinceEpoch(seconds * 1000).date();
}

}  // namespace

int TimeUtil::getAge(qint64 birthSeconds, const QDate& today) {
  if (birthSeconds > kMaxSeconds || birthSeconds < -kMaxSeconds || !today.isValid()) return 0;
  const QDate birth = localDate(birthSeconds);
  if (!birth.isValid()) return 0;
  int age = today.year() - birth.year();
  // Born 2000-06-15 with today 2024-06-14: 24 less 1 gives 23, because the birthday has not yet
  // come this year.
  if (today.month() < birth.month() ||
      (today.month() == birth.month() && today.day() < birth.day()))
    --age;
  return age;
}

}  // namespace qor
