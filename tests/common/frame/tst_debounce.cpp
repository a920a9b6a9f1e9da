// The keyword fields' debounce: one call once the input has been quiet, and
// the wiring of a field to it.
#include "common/frame/debounce.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>

using namespace qor;

class TstDebounce : public QObject {
  Q_OBJECT
 private slots:
  void defaultDelayIsHalfASecond() {
    Debounce d([] {});
    QCOMPARE(d.delayMs(), 500);
  }

  void firesOnceAfterQuiet() {
    int calls = 0;
    Debounce d([&] { ++calls; }, 60);
    QElapsedTimer since;
    for (int i = 0; i < 5; ++i) {
      d.trigger();
      since.start();
      QTest::qWait(15);  // typing, faster than the delay
    }
    QCOMPARE(calls, 0);
    QTRY_COMPARE(calls, 1);
    QVERIFY(since.elapsed() >= 60);  // never before the quiet period
    // Once run, nothing is left waiting: it cannot run again by itself.
    QVERIFY(!d.isPending());
    QCOMPARE(calls, 1);
  }

  // Typing stops at some point of the second; whichever, the call never
  // comes before the keyword has been quiet for the whole half second.
  void neverBeforeTheDelay() {
    constexpr int kFields = 16;
    struct Field {
      Obs<QString> text, keyword;
      qint64 lastKey = -1;  // ns on the clock
      qint64 called = -1;
      std::unique_ptr<KeywordDebounce> d;
    };
    std::array<Field, kFields> fields;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kFields; ++i) {
      Field& f = fields[i];
      f.d = std::make_unique<KeywordDebounce>(f.text, f.keyword, [&clock, &f] {
        f.called = clock.nsecsElapsed();
      });
      f.d->wire();
      // Three keystrokes 40 ms apart, each field's last one 31 ms after the
      // one before's.
      for (int k = 1; k <= 3; ++k)
        QTimer::singleShot(i * 31 + k * 40, Qt::PreciseTimer, this, [&clock, &f, k] {
          f.lastKey = clock.nsecsElapsed();
          f.text.set(QString(k, QLatin1Char('a')));
        });
    }
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(fields.begin(), fields.end(),
                                         [](const Field& f) { return f.called >= 0; }),
                             5000);
    for (int i = 0; i < kFields; ++i) {
      const qint64 quiet = fields[i].called - fields[i].lastKey;
      QVERIFY2(quiet >= qint64(Debounce::kDefaultDelayMs) * 1000000,
               qPrintable(QStringLiteral("field %1: called %2 ms after the last key")
                              .arg(i)
                              .arg(quiet / 1e6, 0, 'f', 1)));
    }
  }

  void eachQuietPeriodFiresAgain() {
    int calls = 0;
    Debounce d([&] { ++calls; }, 20);
    d.trigger();
    QTRY_COMPARE(calls, 1);
    d.trigger();
    QTRY_COMPARE(calls, 2);
  }

  void cancelAndFlush() {
    int calls = 0;
    Debounce d([&] { ++calls; }, 20);
    d.trigger();
    d.cancel();
    QVERIFY(!d.isPending());  // nothing left to run later
    QCOMPARE(calls, 0);
    d.trigger();
    d.flush();
    QCOMPARE(calls, 1);
    QVERIFY(!d.isPending());
    d.flush();  // nothing pending: nothing runs
    QCOMPARE(calls, 1);
  }

  // Edits set the keyword to the trimmed text; only a real change of it
  // restarts the wait. Before wire() and after unwire() nothing is heard.
  void keywordWiring() {
    Obs<QString> field, keyword;
    int calls = 0;
    KeywordDebounce d(field, keyword, [&] { ++calls; }, 20);
    field.set("ab");
    QCOMPARE(keyword(), QString());
    QVERIFY(!d.isPending());

    d.wire();
    d.wire();  // once
    QVERIFY(d.isWired());
    field.set("  ab ");
    QCOMPARE(keyword(), QString("ab"));
    QVERIFY(d.isPending());
    QTRY_COMPARE(calls, 1);
    QVERIFY(!d.isPending());
    QCOMPARE(calls, 1);  // wired twice still calls once
    field.set("  ab  ");  // a blank more: the keyword stays
    QVERIFY(!d.isPending());

    field.set("abc");
    QVERIFY(d.isPending());
    d.unwire();  // drops the waiting call
    QVERIFY(!d.isWired());
    QVERIFY(!d.isPending());
    field.set("abcd");
    QCOMPARE(keyword(), QString("abc"));
    QVERIFY(!d.isPending());
    QCOMPARE(calls, 1);

    d.wire();  // wired again after closing
    field.set("x");
    QCOMPARE(keyword(), QString("x"));
    QTRY_COMPARE(calls, 2);
  }
};

QTEST_GUILESS_MAIN(TstDebounce)
#include "tst_debounce.moc"
