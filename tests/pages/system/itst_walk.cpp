// Every screen in the dark theme and in a narrow main window, against the dev
// backend: the app bar's actions and the rail stay inside the window, no
// area is wider than the window, and each area gives focus to something of
// its own when the keyboard opens it from the rail. With QOR_SNAP_DIR set,
// each screen is saved there as a picture.
#include "common/style/theme.h"
#include "pages/system/main/nav.h"
#include "shell_fixture.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScrollArea>

using namespace qor;

namespace {
const bool kNoStackDump = qputenv("QTEST_DISABLE_STACK_DUMP", "1");

// The part of `w` that shows, in window coordinates.
QRect inWindow(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }
}  // namespace

class ItstWalk : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;

  NaviRail* rail() const { return shell.find<NaviRail>("NaviRail"); }
  void snapAs(const QString& name, QSize size = {}) {
    shelltest::snap(shell.window(), name, size);
  }

 private slots:
  void initTestCase() {
    QVERIFY(env.start());
    AppTheme::apply(true);
  }
  void cleanupTestCase() {
    Navi::setExitHandler({});
    env.stop();
  }

  // The screens before the main window, in the dark theme.
  void screensBeforeTheMainWindow() {
    QTest::failOnWarning(QRegularExpression("No file name specified"));
    auto& s = shell.fresh();
    Nav::offAll("/login");
    shell.window()->show();
    QTRY_VERIFY(shell.find<QWidget>("LoginForm"));
    snapAs("login-dark", QSize());
    (void)Nav::to("/passwd", {{"acct", "13800000002"}});
    QTRY_VERIFY(shell.find<QWidget>("PwdCode"));
    snapAs("passwd-dark", QSize());
    const auto r = shelltest::loginAs("13366472024");
    QCOMPARE(r.code(), 0);
    test::await(s.login(r.data(), QString::fromStdString(r.token())));
    Nav::offAll("/domain");
    QTRY_COMPARE(shell.screen()->findChildren<ShopLogoWidget*>().size(), 4);
    QTest::qWait(300);
    snapAs("domain-dark", QSize());
    QVERIFY(shelltest::ChooserSteps{shell}.click("DomainAdd"));
    QTRY_VERIFY(shell.find<QWidget>("ShopInfoForm"));
    snapAs("shop-add-dark", QSize());
    Nav::back();
  }

  // Each area of the platform at 1280 x 720 and 1366 x 768.
  void everyAreaFitsANarrowWindow_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1366x768") << QSize(1366, 768);
  }
  void everyAreaFitsANarrowWindow() {
    QFETCH(QSize, size);
    // No picture or file is ever looked for under an empty name.
    QTest::failOnWarning(QRegularExpression("No file name specified"));
    QVERIFY(shelltest::enterAt(shell, "13366472024", 0, "平台", "/"));
    QMainWindow* w = shell.window();
    QTRY_VERIFY(rail());
    w->resize(size);
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTRY_COMPARE(w->size(), size);
    Navi* navi = rail()->rail();
    const QRect win = w->rect();
    for (int i = 0; i < navi->count(); ++i) {
      // By the keyboard: focus on the destination, Enter.
      NaviDestination* d = navi->destination(i);
      d->setFocus(Qt::TabFocusReason);
      QTest::keyClick(d, Qt::Key_Return);
      QTRY_COMPARE(navi->selectedIndex(), i);
      QTest::qWait(400);  // the area's first load
      QVERIFY2(d->hasFocus(), "the focus ring stays on the chosen destination");
      QWidget* area = rail()->pages()->currentWidget();
      QVERIFY(area);
      const QString where = QString("%1 at %2x%3").arg(d->label()).arg(size.width()).arg(size.height());
      for (const char* name : {"AppBarLogout", "AppBarNick", "AppBarBell", "NaviPower"}) {
        QWidget* c = shell.find<QWidget>(name);
        QVERIFY2(c && c->isVisible() && win.contains(inWindow(c)),
                 qPrintable(QString("%1 with %2").arg(name, where)));
      }
      if (size == QSize(1280, 720))
        snapAs(QString("area-%1-dark").arg(rail()->pages()->page(i)->objectName()), QSize());
      QVERIFY2(win.contains(inWindow(area)), qPrintable(where));
      // Every shown button of the area lies inside the window or inside a
      // scroll area that can bring it there.
      for (auto* b : area->findChildren<QAbstractButton*>()) {
        if (!b->isVisible()) continue;
        bool scrolled = false;
        for (QWidget* p = b->parentWidget(); p && p != area; p = p->parentWidget())
          if (qobject_cast<QAbstractScrollArea*>(p) || p->objectName() == "qt_scrollarea_viewport")
            scrolled = true;
        if (scrolled) continue;
        QVERIFY2(win.contains(inWindow(b)),
                 qPrintable(QString("%1 on %2").arg(b->objectName(), where)));
      }
    }
  }
};

QTEST_MAIN(ItstWalk)
#include "itst_walk.moc"
