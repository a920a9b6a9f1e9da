// The one window: size and centring, and the close button as a notification.
#include "common/utils/window_util.h"

#include "support/testing.h"

#include <QSignalSpy>
#include <QtTest>
#include <QMainWindow>
#include <QScreen>

using namespace qor;

class TstWindowUtil : public QObject {
  Q_OBJECT

  QMainWindow* w() const { return WindowUtil::window(); }
  static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

 private slots:
  void init() {
    WindowUtil::resetForTest();
    test::await(WindowUtil::ensureInitialized());
    QVERIFY(w());
  }
  void cleanupTestCase() { WindowUtil::resetForTest(); }

  void createdOnceAndHidden() {
    QMainWindow* first = w();
    test::await(WindowUtil::ensureInitialized());
    QCOMPARE(w(), first);
    QCOMPARE(first->objectName(), QString("AppWindow"));
    QVERIFY(!first->isVisible());
    QVERIFY(!WindowUtil::isPreventClose());
  }

  void setWindowTwiceKeepsSizeAndCentre_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("login") << QSize(350, 500);
    QTest::newRow("chooser") << QSize(500, 350);
  }
  void setWindowTwiceKeepsSizeAndCentre() {
    QFETCH(QSize, size);
    const QRect avail = w()->screen()->availableGeometry();
    for (int i = 0; i < 2; ++i) {
      WindowUtil::setWindow(size.width(), size.height());
      QVERIFY(QTest::qWaitForWindowExposed(w()));
      QCOMPARE(w()->size(), size);
      QVERIFY(qAbs(w()->geometry().center().x() - avail.center().x()) <= 1);
      QVERIFY(qAbs(w()->geometry().center().y() - avail.center().y()) <= 1);
      QVERIFY(w()->isVisible());
      QVERIFY(QTest::qWaitForWindowActive(w()));
    }
    QVERIFY(WindowUtil::isPreventClose());
  }

  // A screen smaller than the window asked for (a 1366 x 768 laptop and a
  // 1600 x 900 window): the window takes the available area, all of it on
  // the screen.
  void largerThanTheScreenTakesTheAvailableArea() {
    const QRect avail = w()->screen()->availableGeometry();
    WindowUtil::setWindow(avail.width() + 400, avail.height() + 300);
    QVERIFY(QTest::qWaitForWindowExposed(w()));
    QVERIFY(avail.contains(w()->frameGeometry()));
    QVERIFY(w()->width() >= avail.width() - 40);
    QVERIFY(w()->height() >= avail.height() - 80);
  }

  void closeWhilePreventedOnlyTellsTheListeners() {
    WindowUtil::setWindow(350, 500);
    QObject owner;
    int told = 0;
    WindowUtil::addListener(&owner, [&] { ++told; });
    QVERIFY(!w()->close());
    QCOMPARE(told, 1);
    QVERIFY(w()->isVisible());
  }

  void listenerAnswersWithTheSharedHandler() {
    WindowUtil::setWindow(350, 500);
    QObject owner;
    WindowUtil::addListener(&owner, [] { WindowUtil::onWindowClose(); });
    QPointer<QMainWindow> win = w();
    win->close();
    QVERIFY(!WindowUtil::window());
    flushDeletes();
    QVERIFY(!win);
  }

  // A listener whose controller has been released is dropped; the close is
  // answered as that listener would have: the window goes.
  void deadListenerIsDropped() {
    WindowUtil::setWindow(350, 500);
    int told = 0;
    auto owner = std::make_unique<QObject>();
    WindowUtil::addListener(owner.get(), [&] { ++told; });
    QCOMPARE(WindowUtil::listenerCount(), 1);
    owner.reset();
    QCOMPARE(WindowUtil::listenerCount(), 0);
    QPointer<QMainWindow> win = w();
    win->close();
    QCOMPARE(told, 0);
    QVERIFY(!WindowUtil::window());
  }

  // A screen still waiting for the backend has not registered yet: the close
  // button must end the process all the same.
  void closeWithNoListenerYetEndsTheProcess() {
    WindowUtil::setWindow(350, 500);
    QPointer<QMainWindow> win = w();
    win->close();
    QVERIFY(!WindowUtil::window());
    flushDeletes();
    QVERIFY(!win);
  }

  void handlerDoesNothingUnlessClosingIsPrevented() {
    WindowUtil::onWindowClose();
    QVERIFY(w());
    WindowUtil::setWindow(350, 500);
    WindowUtil::setPreventClose(false);
    WindowUtil::onWindowClose();
    QVERIFY(w());
    QVERIFY(w()->close());  // an ordinary close
    QVERIFY(!w()->isVisible());
  }

  void removedListenerIsNotTold() {
    WindowUtil::setWindow(350, 500);
    QObject a, b;
    int toldA = 0, toldB = 0;
    WindowUtil::addListener(&a, [&] { ++toldA; });
    WindowUtil::addListener(&b, [&] { ++toldB; });
    WindowUtil::removeListener(&a);
    w()->close();
    QCOMPARE(toldA, 0);
    QCOMPARE(toldB, 1);
  }
};

QTEST_MAIN(TstWindowUtil)
#include "tst_window_util.moc"
