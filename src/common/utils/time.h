// Stored times (seconds since the epoch) to display texts and back, and a
// person's age. Everything is in the computer's local time zone.
//
// Formats use Qt's letters, which agree with the ones in use: yyyy year,
// MM month, dd day, HH hour 00-23, mm minutes, ss seconds.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <ctime>

namespace qor {

class TimeUtil {
 public:
  static inline const QString kDefaultFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

  // The local date and time of `seconds` since the epoch; "" for a time
  // outside the calendar's range.
  static QString getTime(qint64 seconds, const QString& format = kDefaultFormat);
  // The same for milliseconds since the epoch.
  static QString fromMs(qint64 milliseconds, const QString& format = kDefaultFormat);
  // Whole seconds since the epoch, the fraction dropped; 0 for an invalid time.
  static qint64 getStamp(const QDateTime& time);
  // Completed years at today's local date of a person born at `birthSeconds`.
  static int getAge(qint64 birthSeconds);
  // The same at the given local date.
  static int getAge(qint64 birthSeconds, const QDate& today);
  // The local time of `seconds` broken down by the C library, for times
  // between 1900 and 2100, where it reads as QDateTime does (QDateTime reads
  // the time zone again each time; this reads it once). False outside.
  static bool localParts(qint64 seconds, std::tm* out);
};

}  // namespace qor
