// Display texts of stored times and ages, in the local time zone.
#include "common/utils/time.h"

#include <QtTest>

#include <ctime>

using qor::TimeUtil;

// Every expected text and number assumes UTC+8 from initTestCase; birthDateAsQDateTimeReadsIt
// switches zones and sets Asia/Shanghai again once its loop ends.
class TstTime : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Before anything reads the clock: the tests assume UTC+8.
    qputenv("TZ", "Asia/Shanghai");
    // tzset makes the C library re-read TZ, so the local-time conversions that follow see the new
    // zone rather than the one read at startup.
    tzset();
  }

  void getTime_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    // Zero seconds is midnight UTC, shown eight hours later.
    QTest::newRow("epoch at UTC+8") << qint64(0) << TimeUtil::kDefaultFormat
                                    << "1970-01-01 08:00:00";
    QTest::newRow("time only") << qint64(0) << "HH:mm:ss" << "08:00:00";
    // 1718380800 is 2024-06-14 16:00 UTC, which is midnight of 15 June at UTC+8, so these rows
    // show 15 June.
    QTest::newRow("chinese date") << qint64(1718380800) << "yyyy年MM月dd日" << "2024年06月15日";
    QTest::newRow("month and day") << qint64(1718380800) << "MM-dd" << "06-15";
    QTest::newRow("date") << qint64(1718380800) << "yyyy-MM-dd" << "2024-06-15";
    // 15 * 3600 + 61 = 54061 seconds past that midnight: 15 h, 1 min, 1 s.
    QTest::newRow("afternoon") << qint64(1718380800 + 15 * 3600 + 61) << TimeUtil::kDefaultFormat
                               << "2024-06-15 15:01:01";
    // A negative count is a time before 1970: one second before the epoch.
    QTest::newRow("before the epoch") << qint64(-1) << TimeUtil::kDefaultFormat
                                      << "1970-01-01 07:59:59";
    // The largest qint64 lies past any date that can be shown and yields an empty text.
    QTest::newRow("out of range") << std::numeric_limits<qint64>::max()
                                  << TimeUtil::kDefaultFormat << "";
  }
  void getTime() {
    QFETCH(qint64, seconds);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(TimeUtil::getTime(seconds, format), text);
  }

  // Without a format the result matches the kDefaultFormat row for zero seconds.
  void defaultFormat() { QCOMPARE(TimeUtil::getTime(0), QString("1970-01-01 08:00:00")); }

  void fromMs() {
    // Milliseconds are dropped, not rounded: 999 ms still reads 08:00:00, and the trailing 123 ms
    // below leave midnight untouched.
    QCOMPARE(TimeUtil::fromMs(999, "HH:mm:ss"), QString("08:00:00"));
    QCOMPARE(TimeUtil::fromMs(1718380800123, "yyyy-MM-dd HH:mm:ss"),
             QString("2024-06-15 00:00:00"));
  }

  void getStamp() {
    const QDateTime t(QDate(2024, 6, 15), QTime(10, 20, 30, 0));
    const QDateTime late(QDate(2024, 6, 15), QTime(10, 20, 30, 999));
    // getStamp drops milliseconds, so 999 ms later gives the same stamp.
    QCOMPARE(TimeUtil::getStamp(late), TimeUtil::getStamp(t));
    // 10:20:30 at UTC+8 is 02:20:30 UTC: 1718409600 for 15 June 00:00 UTC plus 8430 s.
    QCOMPARE(TimeUtil::getStamp(t), qint64(1718418030));
    // 1999 ms truncates to 1 s rather than rounding to 2.
    QCOMPARE(TimeUtil::getStamp(QDateTime::fromMSecsSinceEpoch(1999)), qint64(1));
    // An invalid QDateTime yields 0.
    QCOMPARE(TimeUtil::getStamp(QDateTime()), qint64(0));
  }

  void getAge_data() {
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("age");
    // The age rises only once the month and day of birth are reached: 2024 - 2000 = 24, less one
    // on 14 June.
    QTest::newRow("day before the birthday") << QDate(2000, 6, 15) << QDate(2024, 6, 14) << 23;
    QTest::newRow("on the birthday") << QDate(2000, 6, 15) << QDate(2024, 6, 15) << 24;
    QTest::newRow("month after") << QDate(2000, 3, 1) << QDate(2024, 12, 1) << 24;
    QTest::newRow("month before") << QDate(2000, 7, 1) << QDate(2024, 6, 30) << 23;
    QTest::newRow("born today") << QDate(2024, 6, 15) << QDate(2024, 6, 15) << 0;
    // Born on 29 Feb: in 2023, which has no 29 Feb, 28 Feb still comes before the birthday and 1
    // Mar after it.
    QTest::newRow("leap day, 28 Feb") << QDate(2000, 2, 29) << QDate(2023, 2, 28) << 22;
    QTest::newRow("leap day, 1 Mar") << QDate(2000, 2, 29) << QDate(2023, 3, 1) << 23;
  }
  void getAge() {
    QFETCH(QDate, birth);
    QFETCH(QDate, today);
    QFETCH(int, age);
    // Birth stored as local midnight (still the day before in UTC) and as a
    // late-evening time: the local date is what counts.
    const qint64 midnight = QDateTime(birth, QTime(0, 0)).toSecsSinceEpoch();
    const qint64 evening = QDateTime(birth, QTime(23, 30)).toSecsSinceEpoch();
    // getAge takes the birth in seconds and the day on which to count the age.
    QCOMPARE(TimeUtil::getAge(midnight, today), age);
    QCOMPARE(TimeUtil::getAge(evening, today), age);
  }

  // The age reads a birth's local date as QDateTime does, in zones with
  // summer time now and then (and none), before and after 1970.
  void birthDateAsQDateTimeReadsIt_data() {
    QTest::addColumn<QByteArray>("zone");
    for (const char* z : {"Asia/Shanghai", "America/New_York", "Europe/London", "Australia/Lord_Howe", "UTC"})
      QTest::newRow(z) << QByteArray(z);
  }
  void birthDateAsQDateTimeReadsIt() {
    QFETCH(QByteArray, zone);
    qputenv("TZ", zone);
    tzset();
    const QDate today(2026, 12, 16);
    int checked = 0;
    // From 1890 to 2110 in steps just over 7 hours, so that every hour of the
    // day and every stretch of summer time is met.
    for (qint64 s = -2524521600LL; s < 4417977600LL; s += 25249) {
      // The expected birth date is QDateTime's local date for the instant, in the zone just set.
      const QDate birth = QDateTime::fromMSecsSinceEpoch(s * 1000).date();
      // Year difference, less one when today's month and day come before the birth's: born
      // 1990-12-17 gives 36 - 1 = 35 on 2026-12-16.
      int age = today.year() - birth.year();
      if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day())) --age;
      if (TimeUtil::getAge(s, today) != age)
        QFAIL(qPrintable(QStringLiteral("%1 s: %2").arg(s).arg(birth.toString(Qt::ISODate))));
      ++checked;
    }
    // The span is 6942499200 s, about 274962 steps of 25249 s, so the bound shows the loop ran its
    // whole span.
    QVERIFY(checked > 270000);
    // Later slots expect UTC+8 again.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
  }

  void getAgeToday() {
    const QDate today = QDate::currentDate();
    // Noon on the same day thirty years ago is exactly thirty years, with no birthday still ahead.
    const qint64 birth = QDateTime(today.addYears(-30), QTime(12, 0)).toSecsSinceEpoch();
    QCOMPARE(TimeUtil::getAge(birth), 30);
    // The smallest qint64 gives 0.
    QCOMPARE(TimeUtil::getAge(std::numeric_limits<qint64>::min()), 0);
  }
};

QTEST_GUILESS_MAIN(TstTime)
#include "tst_time.moc"
