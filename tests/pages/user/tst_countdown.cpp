// The verification code's countdown, driven by hand: from 60 one step a
// tick, stopping by itself at 0; and the send button's text.
#include "pages/user/passwd/countdown.h"
#include "pages/user/passwd/view.h"

#include <QSignalSpy>
#include <QtTest>

using namespace qor;

class TstCountdown : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { Countdown::setManualTicksForTest(true); }

  void countsDownAndStops() {
    Countdown c;
    QSignalSpy changed(&c, &Countdown::changed);
    QVERIFY(!c.running());
    c.start(60);
    QCOMPARE(c.left(), 60);
    QVERIFY(c.running());
    c.tick();
    QCOMPARE(c.left(), 59);
    for (int i = 0; i < 59; ++i) c.tick();
    QCOMPARE(c.left(), 0);
    QVERIFY(!c.running());
    QCOMPARE(changed.size(), 61);
    // Past the end nothing changes.
    c.tick();
    QCOMPARE(c.left(), 0);
    QCOMPARE(changed.size(), 61);
  }

  void stopAndRestart() {
    Countdown c;
    c.start(60);
    c.tick();
    c.stop();
    QCOMPARE(c.left(), 0);
    QVERIFY(!c.running());
    c.start(60);
    QCOMPARE(c.left(), 60);
    c.tick();
    QCOMPARE(c.left(), 59);
  }

  // With a real timer: one timer at a time, stopped by stop().
  void realTimer() {
    Countdown::setManualTicksForTest(false);
    Countdown c;
    Countdown::setManualTicksForTest(true);
    c.start(2);
    QVERIFY(c.running());
    c.start(3);
    QVERIFY(c.running());
    c.stop();
    QVERIFY(!c.running());
  }

  void sendText_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "发送";
    QTest::newRow("negative") << -1 << "发送";
    QTest::newRow("1") << 1 << "1s";
    QTest::newRow("60") << 60 << "60s";
  }
  void sendText() {
    QFETCH(int, left);
    QFETCH(QString, text);
    QCOMPARE(UserPwdPage::sendText(left), text);
  }
};

QTEST_MAIN(TstCountdown)
#include "tst_countdown.moc"
