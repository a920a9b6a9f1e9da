// The console on a 1366 x 768 screen, the most common laptop size: the main
// window (1600 x 900 on a large screen) takes the available area, and every
// control of the app bar and the rail stays on the screen, whatever area
// shows (no backend: the session is set up in place).
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "app/routes.h"
#include "common/services/session.h"
#include "common/utils/loading.h"
#include "common/utils/window_util.h"
#include "pages/system/main/nav.h"
#include "support/offline_console.h"
#include "support/testing.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QtTest>

using namespace qor;

class TstSmallScreen : public QObject {
  Q_OBJECT
  test::OfflineConsole console;

  NaviRail* rail() const { return console.rail(); }
  // The part of `name` that a person can see: on the screen, inside the window.
  bool reachable(const QString& name) const {
    QWidget* w = WindowUtil::window()->findChild<QWidget*>(name);
    if (!w || !w->isVisible()) return false;
    const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
    const QRect screen = WindowUtil::window()->screen()->availableGeometry();
    const QRect window(WindowUtil::window()->mapToGlobal(QPoint(0, 0)),
                       WindowUtil::window()->size());
    return screen.contains(global) && window.contains(global);
  }

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
    console.setUp();
  }

  void mainWindowFitsAndEveryControlIsReachable() {
    Nav::offAll("/");
    QTRY_VERIFY(rail());
    QMainWindow* w = WindowUtil::window();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QRect avail = w->screen()->availableGeometry();
    for (int i = 0; i < rail()->rail()->count(); ++i) {
      rail()->rail()->select(i);
      QApplication::processEvents();
      QVERIFY2(avail.contains(w->frameGeometry()), qPrintable(QString("area %1").arg(i)));
      for (const char* name : {"AppBarLogout", "AppBarNick", "AppBarTitle", "NaviPower", "NaviMenu"})
        QVERIFY2(reachable(name), qPrintable(QString("%1 with area %2").arg(name).arg(i)));
    }
  }

  // Enter on a rail destination opens its area; when the mouse then opens
  // another, the focus ring goes with it: one destination looks chosen.
  void focusRingFollowsTheCurrentDestination() {
    Nav::offAll("/");
    QTRY_VERIFY(rail());
    QMainWindow* w = WindowUtil::window();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    Navi* n = rail()->rail();
    QVERIFY(n->count() >= 2);
    n->destination(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(n->destination(1), Qt::Key_Return);
    QCOMPARE(n->selectedIndex(), 1);
    QTest::mouseClick(n->destination(0), Qt::LeftButton);
    QCOMPARE(n->selectedIndex(), 0);
    QVERIFY(n->destination(0)->hasFocus());
    QVERIFY(!n->destination(1)->hasFocus());
  }

  void loginStaysItsOwnSize() {
    Nav::offAll("/login");
    QCOMPARE(WindowUtil::window()->size(), QSize(350, 500));
  }
};

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QOR_SUPPORT_DIR "/screen-1366.json");
  QApplication app(argc, argv);
  TstSmallScreen t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_small_screen.moc"
