// The route table and the top-level routes it builds in the one window.
#include "app/routes.h"

#include "common/frame/registry.h"
#include "common/utils/window_util.h"
#include "support/testing.h"

#include <QtTest>
#include <QMainWindow>

using namespace qor;
using qor::test::flushDeletes;
using qor::test::follow;
using qor::test::Outcome;

namespace {



}  // namespace

// Each case gets a fresh Router over the route table. cleanup resets Nav, then the router, then
// the registry, then flushes deferred deletions, so screens a case scheduled for deletion are gone
// before the next case starts.
class TstPages : public QObject {
  Q_OBJECT
  std::unique_ptr<Router> router;

  // Empty when the router shows nothing, which also avoids calling objectName on a null widget.
  QString shown() const {
    return router->currentWidget() ? router->currentWidget()->objectName() : QString();
  }

 private slots:
  void initTestCase() { test::await(WindowUtil::ensureInitialized()); }
  void init() {
    router = std::make_unique<Router>(AppPages::routes());
    // Building a Router makes it Nav's view, so every Nav::to in these cases drives this router.
    QCOMPARE(Nav::view(), router.get());
  }
  void cleanup() {
    Nav::reset();
    router.reset();
    Registry::reset();
    flushDeletes();
  }

  void tableInOrder() {
    QStringList names;
    for (const auto& r : AppPages::routes()) names << r.name;
    // "/actor" appears twice, at positions 5 and 10 counting from 0. As theFirstOfTwoEntriesServes
    // shows, the earlier entry is the one used.
    QCOMPARE(names, (QStringList{"/", "/login", "/passwd", "/domain", "/dash", "/actor", "/prod",
                                 "/hall", "/shop", "/shop_info", "/actor", "/card"}));
  }

  void onlyTheMainRouteHasABinding() {
    const auto routes = AppPages::routes();
    // Only index 0, the "/" route, has a binding; every other entry's binding is empty.
    for (int i = 0; i < routes.size(); ++i)
      QCOMPARE(bool(routes[i].binding), i == 0);
  }

  void eachRouteBuildsItsScreen_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("screen");
    QTest::newRow("/") << "/" << "MainPage";
    QTest::newRow("/login") << "/login" << "LoginPage";
    QTest::newRow("/passwd") << "/passwd" << "UserPwdPage";
    QTest::newRow("/domain") << "/domain" << "DomainPage";
    QTest::newRow("/dash") << "/dash" << "DashPage";
    QTest::newRow("/actor") << "/actor" << "ActNavPage";
    QTest::newRow("/prod") << "/prod" << "ProdNavPage";
    QTest::newRow("/hall") << "/hall" << "HallNavPage";
    QTest::newRow("/shop") << "/shop" << "ShopNavPage";
    QTest::newRow("/shop_info") << "/shop_info" << "ShopInfoPage";
    // No row is needed for the second "/actor": the name builds ActNavPage from the earlier entry.
    QTest::newRow("/card") << "/card" << "UserCardPage";
  }
  void eachRouteBuildsItsScreen() {
    QFETCH(QString, route);
    QFETCH(QString, screen);
    (void)Nav::to(route);
    QCOMPARE(shown(), screen);
    // Opening one route on a fresh router leaves exactly one screen in it.
    QCOMPARE(router->count(), 1);
  }

  // The window sizes the screens set each time they are built.
  void screensSetTheWindowSize_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<QSize>("size");
    // Only these four screens are checked; "/" and "/shop_info" both set 1600x900.
    QTest::newRow("/") << "/" << QSize(1600, 900);
    QTest::newRow("/login") << "/login" << QSize(350, 500);
    QTest::newRow("/domain") << "/domain" << QSize(1000, 350);
    QTest::newRow("/shop_info") << "/shop_info" << QSize(1600, 900);
  }
  void screensSetTheWindowSize() {
    QFETCH(QString, route);
    QFETCH(QSize, size);
    (void)Nav::to(route);
    QCOMPARE(WindowUtil::window()->size(), size);
    // Each listed screen also leaves the window's prevent-close flag on.
    QVERIFY(WindowUtil::isPreventClose());
  }

  void theFirstOfTwoEntriesServes() {
    int used = 0;
    // A router of its own, with one name twice: Nav::to runs only the first factory, so used ends
    // at 1. Nav::reset then clears the navigation before cleanup runs.
    Router r({{"/actor", [&] { used = 1; return new QWidget; }},
              {"/actor", [&] { used = 2; return new QWidget; }}});
    (void)Nav::to("/actor");
    QCOMPARE(used, 1);
    Nav::reset();
  }

  void replacingTheMainPageByLoginLeavesNoWayBack() {
    (void)Nav::to("/");
    QPointer<QWidget> main = router->currentWidget();
    // off replaces the top entry, so the stack holds only "/login" and back has nothing to pop.
    // The replaced "/" screen is deleted later, which is why flushDeletes runs before the QPointer
    // is checked.
    Nav::off("/login");
    QCOMPARE(shown(), QString("LoginPage"));
    Nav::back();
    QCOMPARE(Nav::stack(), QStringList{"/login"});
    QCOMPARE(shown(), QString("LoginPage"));
    flushDeletes();
    QVERIFY(!main);  // the removed route's screen is gone
    QCOMPARE(router->count(), 1);
  }

  void afterClearAndOpenBackHasNowhereToGo() {
    (void)Nav::to("/");
    (void)Nav::to("/passwd");
    // offAll drops "/" and "/passwd" and opens "/domain" alone, so back leaves it in place.
    Nav::offAll("/domain");
    Nav::back();
    QCOMPARE(Nav::stack(), QStringList{"/domain"});
    QCOMPARE(shown(), QString("DomainPage"));
  }

  void chooserAwaitsTheOrganisationEditor() {
    (void)Nav::to("/domain");
    // follow watches the task Nav::to returns; that task completes when "/shop_info" is popped,
    // and back(QVariant(5)) hands it 5 as the result.
    auto o = follow(Nav::to("/shop_info", {{"shop", -1}}));
    QCOMPARE(shown(), QString("ShopInfoPage"));
    QCOMPARE(Nav::arguments().value("shop").toInt(), -1);
    Nav::back(QVariant(5));
    QCOMPARE(shown(), QString("DomainPage"));
    // Completion may come later in the event loop, so QTRY_VERIFY polls for done instead of
    // checking once.
    QTRY_VERIFY(o->done);
    QCOMPARE(o->value.toInt(), 5);
  }

  void unknownRouteChangesNothing() {
    (void)Nav::to("/");
    // The unknown name logs a warning, which ignoreMessage expects so it does not count as a
    // failure, and MainPage stays shown.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no route named \"?/nowhere"));
    Nav::off("/nowhere");
    QCOMPARE(shown(), QString("MainPage"));
  }
};

QTEST_MAIN(TstPages)
#include "tst_pages.moc"
