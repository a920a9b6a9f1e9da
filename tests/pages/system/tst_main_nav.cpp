// The main window's rail and page view, and the window sizes of the shell's
// screens, with a session set up in place (no backend).
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/routers/pages.h"
#include "common/services/session.h"
#include "common/utils/loading.h"
#include "common/utils/window_util.h"
#include "pages/system/main/nav.h"
#include "support/testing.h"

#include <QMainWindow>
#include <QtTest>

using namespace qor;

class TstMainNav : public QObject {
  Q_OBJECT
  Router* router = nullptr;

  Session& session(qint64 sid, const QString& acl) {
    auto& s = Registry::put<Session>(std::make_unique<Session>(), {}, true);
    s.isLogin.set(true);
    s.sid.set(sid);
    s.acl.set(acl);
    return s;
  }
  NaviRail* rail() const {
    return router->currentWidget() ? router->currentWidget()->findChild<NaviRail*>("NaviRail")
                                   : nullptr;
  }
  NaviRail* openMain() {
    Nav::offAll("/");
    (void)QTest::qWaitFor([this] { return rail() != nullptr; }, 2000);
    return rail();
  }

 private slots:
  void initTestCase() {
    Loading::setTimeScaleForTest(0.05);
    test::await(WindowUtil::ensureInitialized());
  }
  void init() {
    router = new Router(AppPages::routes());
    WindowUtil::window()->setCentralWidget(router);
  }
  void cleanup() {
    Nav::reset();
    delete WindowUtil::window()->takeCentralWidget();
    Registry::reset();
    Loading::resetForTest();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void pagesAreMadeWhenFirstShown() {
    session(0, "1");
    NaviRail* r = openMain();
    QVERIFY(r);
    QCOMPARE(r->pages()->page(0)->objectName(), QString("DashPage"));
    for (int i = 1; i < 8; ++i) QCOMPARE(r->pages()->page(i), nullptr);
    r->rail()->select(4);
    QCOMPARE(r->pages()->page(4)->objectName(), QString("AiNavPage"));
    QCOMPARE(r->pages()->currentIndex(), 4);
    QCOMPARE(r->pages()->page(3), nullptr);
  }

  void tappingTheSelectedDestinationKeepsThePage() {
    session(1001, "1");
    NaviRail* r = openMain();
    QTest::mouseClick(r->rail()->destination(1), Qt::LeftButton);
    QWidget* page = r->pages()->page(1);
    QCOMPARE(page->objectName(), QString("ProdNavPage"));
    QTest::mouseClick(r->rail()->destination(1), Qt::LeftButton);
    QCOMPARE(r->pages()->page(1), page);
    QCOMPARE(r->pages()->currentIndex(), 1);
    QCOMPARE(r->rail()->selectedIndex(), 1);
  }

  void togglingTheLabelsKeepsTheSelection() {
    session(0, "1");
    NaviRail* r = openMain();
    Navi* n = r->rail();
    n->select(2);
    QCOMPARE(n->width(), Navi::kCollapsedWidth + 5);
    auto* menu = n->findChild<QWidget*>("NaviMenu");
    QTest::mouseClick(menu, Qt::LeftButton);
    QVERIFY(n->extended());
    QVERIFY(n->width() >= 160);
    QCOMPARE(n->selectedIndex(), 2);
    QCOMPARE(r->pages()->currentIndex(), 2);
    QVERIFY(n->destination(2)->isSelected());
    QTest::mouseClick(menu, Qt::LeftButton);
    QVERIFY(!n->extended());
    QCOMPARE(r->pages()->currentIndex(), 2);
  }

  // Each screen sets its size when built, shrinking as well as growing.
  void windowSizes_data() {
    QTest::addColumn<QStringList>("routes");
    QTest::addColumn<QSize>("size");
    QTest::newRow("main") << QStringList{"/"} << QSize(1600, 900);
    QTest::newRow("main, then login") << QStringList{"/", "/login"} << QSize(350, 500);
    QTest::newRow("main, then chooser") << QStringList{"/", "/domain"} << QSize(1000, 350);
    QTest::newRow("login, then main") << QStringList{"/login", "/"} << QSize(1600, 900);
  }
  void windowSizes() {
    QFETCH(QStringList, routes);
    QFETCH(QSize, size);
    session(0, "1");
    for (const auto& r : routes) {
      Nav::offAll(r);
      QTest::qWait(20);
    }
    QCOMPARE(WindowUtil::window()->size(), size);
  }
};

QTEST_MAIN(TstMainNav)
#include "tst_main_nav.moc"
