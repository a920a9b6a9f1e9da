// Start-up: the services init() registers and the application frame MyApp builds.
#include "app/my_app.h"

#include "common/api/header.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/frame/router.h"
#include "common/i18n/translation.h"
#include "common/services/config.h"
#include "common/services/storage.h"
#include "common/utils/loading.h"
#include "common/utils/window_util.h"
#include "common/widgets/overlay_widget.h"
#include "support/testing.h"

#include <QtTest>
#include <QMainWindow>

using namespace qor;

// All cases share one process, so init() runs once in initTestCase and what it registers persists
// across cases; cleanup only destroys the MyApp a case made.
class TstMyApp : public QObject {
  Q_OBJECT
  std::unique_ptr<MyApp> app;

 private slots:
  void initTestCase() { QVERIFY(test::await(init())); }
  void cleanup() { app.reset(); }

  void initRegistersConfigForGood() {
    QVERIFY(Storage::instance().isOpen());
    QVERIFY(WindowUtil::window());
    const Meta& meta = Header::meta();
    QVERIFY(!meta.empty());
    // Before any login the header metadata already carries gateway-userid, set to "0".
    auto uid = std::find_if(meta.begin(), meta.end(), [](auto& kv) { return kv.first == "gateway-userid"; });
    QVERIFY(uid != meta.end());
    QCOMPARE(uid->second, std::string("0"));
    Config* config = Registry::tryFind<Config>();
    QVERIFY(config);
    // Even after the route "/#1" is released, Config stays: remove returns false and the same
    // instance is still found.
    Registry::releaseRoute(QStringLiteral("/#1"));
    QVERIFY(!Registry::remove<Config>());
    QCOMPARE(Registry::tryFind<Config>(), config);
  }

  // Qt Test runs slots in declaration order, so the store is already open from initTestCase and
  // this second init() reports failure.
  void initFailsWhenTheStoreCannotOpen() {
    // A second opening of the store fails; the services are registered anyway.
    QVERIFY(!test::await(init()));
    QVERIFY(Registry::tryFind<Config>());
  }

  void applicationSettings() {
    app = std::make_unique<MyApp>();
    QMainWindow* w = WindowUtil::window();
    QCOMPARE(w->windowTitle(), QString("管理后台"));
    QCOMPARE(w->centralWidget(), app->router());
    // The router is the window's central widget, while the overlay is a direct child of the window
    // and is the view Loading uses.
    QCOMPARE(app->overlay()->parentWidget(), w);
    QCOMPARE(Loading::view(), app->overlay());
    QCOMPARE(QLocale().name(), QString("zh_CN"));
    QCOMPARE(Translation::locale(), QString("zh_CN"));
    QCOMPARE(Translation::fallbackLocale(), QString("en_US"));
  }

  void startOpensTheMainPage() {
    app = std::make_unique<MyApp>();
    app->start();
    QCOMPARE(Nav::stack(), QStringList{"/"});
    QCOMPARE(app->router()->currentWidget()->objectName(), QString("MainPage"));
    QMainWindow* w = WindowUtil::window();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // start also turns on WindowUtil's prevent-close flag.
    QVERIFY(WindowUtil::isPreventClose());
  }

  void overlayCoversEveryScreen() {
    app = std::make_unique<MyApp>();
    app->start();
    Loading::show();
    QVERIFY(app->overlay()->isVisible());
    // Shown, the overlay spans the whole window rect, not only the router; resetForTest hides it
    // again.
    QCOMPARE(app->overlay()->geometry(), WindowUtil::window()->rect());
    Loading::resetForTest();
    QVERIFY(!app->overlay()->isVisible());
  }

  void endingTheApplicationRemovesItsRoutes() {
    app = std::make_unique<MyApp>();
    app->start();
    // Destroying the app empties the stack and clears the Nav and Loading views, but the services
    // init() registered, Config among them, outlive it.
    app.reset();
    QVERIFY(Nav::stack().isEmpty());
    QCOMPARE(Nav::view(), nullptr);
    QCOMPARE(Loading::view(), nullptr);
    QVERIFY(Registry::tryFind<Config>());
  }
};

// QTEST_MAIN, unlike the GUI-less variant, supplies the application object that the window and
// widgets need.
QTEST_MAIN(TstMyApp)
#include "tst_my_app.moc"
