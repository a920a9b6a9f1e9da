// The main window against the dev backend: the rail by organisation, the area
// checks, logging out, the power button and a restored session (also one
// whose calls are never answered).
#include "common/widgets/button_widget.h"
#include "common/widgets/text_widget.h"
#include "pages/system/main/nav.h"
#include "pages/user/user_nav_page.h"
#include "shell_fixture.h"
#include "support/devhost.h"

#include <QElapsedTimer>

using namespace qor;
using Kind = LoadingState::Kind;

namespace {
const QString kRefused = QStringLiteral("没有访问权限, 请与管理员联系");
}

class ItstMain : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;

  NaviRail* rail() const { return shell.find<NaviRail>("NaviRail"); }
  QString text(const QString& name) const {
    auto* t = shell.find<TextWidget>(name);
    return t ? t->text() : QStringLiteral("<none>");
  }
  // Opens "/" as the chooser does and waits for the work area.
  bool openMain() {
    Nav::off("/");
    return QTest::qWaitFor([this] { return rail() != nullptr; }, 5000);
  }
  QWidget* tap(int i) {
    NaviDestination* d = rail()->rail()->destination(i);
    if (!d) return nullptr;
    QTest::mouseClick(d, Qt::LeftButton);
    return rail()->pages()->currentWidget();
  }
  QString pageName(int i) const {
    QWidget* p = rail()->pages()->page(i);
    return p ? p->objectName() : QString();
  }

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void cleanup() { test::DevHost::setFaults({}); }
  void cleanupTestCase() {
    Navi::setExitHandler({});
    env.stop();
  }

  // 8 destinations and pages in the platform, 4 elsewhere, row by row aligned.
  void railFollowsTheOrganisation_data() {
    QTest::addColumn<qint64>("sid");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("platform") << qint64(0) << "平台"
                              << QStringList{"经营指标", "申请管理", "项目管理", "发布管理",
                                             "健康助手", "商家管理", "权限管理", "用户管理"}
                              << QStringList{"DashPage", "RequNavPage", "ProdNavPage",
                                             "HallNavPage", "AiNavPage", "ShopNavPage",
                                             "ActNavPage", "UserNavPage"};
    QTest::newRow("shop") << qint64(1001) << "康宁诊所"
                          << QStringList{"申请管理", "项目管理", "商家管理", "权限管理"}
                          << QStringList{"RequNavPage", "ProdNavPage", "ShopNavPage",
                                         "ActNavPage"};
  }
  void railFollowsTheOrganisation() {
    QFETCH(qint64, sid);
    QFETCH(QString, alias);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, pages);
    auto& s = shell.fresh();
    QVERIFY(shelltest::enter(s, "13366472024", sid, alias));
    Nav::offAll("/domain");
    QVERIFY(openMain());
    QCOMPARE(Nav::stack(), QStringList{"/"});
    QCOMPARE(shell.window()->size(), QSize(1600, 900));
    QCOMPARE(text("AppBarTitle"), "管理后台【" + alias + "】");
    QCOMPARE(text("AppBarNick"), QString("超级管理员"));
    QCOMPARE(rail()->rail()->labels(), labels);
    QCOMPARE(rail()->pages()->count(), pages.size());
    // Pages are made when first shown; the first shows at once.
    QCOMPARE(pageName(0), pages.first());
    QCOMPARE(pageName(1), QString());
    for (int i = 0; i < pages.size(); ++i) {
      QWidget* shown = tap(i);
      // The area's own page, named like its class.
      QWidget* page = nullptr;
      for (QWidget* w : shown->findChildren<QWidget*>())
        if (w->objectName() == pages.at(i) ||
            QLatin1String(w->metaObject()->className()) == "qor::" + pages.at(i))
          page = page ? page : w;
      QVERIFY2(page, qPrintable(pages.at(i)));
      QCOMPARE(rail()->rail()->selectedIndex(), i);
    }
    QVERIFY(shell.toasts().isEmpty());
    QCOMPARE(Nav::stack(), QStringList{"/"});
  }

  // The staff member with application rights only: the other areas refuse.
  void areasCheckTheRights() {
    auto& s = shell.fresh();
    QVERIFY(shelltest::enter(s, "13800000002", 1001, "康宁诊所"));
    QVERIFY(openMain());
    QCOMPARE(text("AppBarNick"), QString("李强"));
    QVERIFY(rail()->pages()->page(0)->property("granted").toBool());
    QVERIFY(shell.displays.all().isEmpty());
    tap(1);
    QCOMPARE(pageName(1), QString("ProdNavPage"));
    QVERIFY(!rail()->pages()->page(1)->property("granted").toBool());
    QCOMPARE(shell.toasts(), QStringList{kRefused});
    QCOMPARE(Nav::stack(), QStringList{"/"});
    // Entered again, the area is checked again; a tap on it while shown is not.
    tap(0);
    tap(1);
    QCOMPARE(shell.toasts(), (QStringList{kRefused, kRefused}));
    QVERIFY(!rail()->pages()->page(1)->property("granted").toBool());
    tap(1);
    QCOMPARE(shell.toasts(), (QStringList{kRefused, kRefused}));
  }

  // An organisation without a rights record: the session shows its error and
  // the first area check sends the user to "/login".
  void emptyRightsGoToLogin() {
    auto& s = shell.fresh();
    QVERIFY(!shelltest::enter(s, "13800000002", 1003, "安心体检中心"));
    QCOMPARE(s.acl(), QString());
    Nav::offAll("/domain");
    Nav::off("/");
    QTRY_COMPARE(Nav::stack(), QStringList{"/login"});
    QVERIFY(shell.toasts().contains("服务器开小差儿了"));
  }

  // Nobody logged in: "/" gives way to "/login" without an area's refusal.
  void loggedOutStartGoesToLogin() {
    shell.fresh();
    Nav::offAll("/");
    QTRY_COMPARE(Nav::stack(), QStringList{"/login"});
    QCOMPARE(shell.screen()->objectName(), QString("LoginPage"));
    QCOMPARE(shell.window()->size(), QSize(350, 500));
    QVERIFY(shell.displays.all().isEmpty());
  }

  // "登出": the token goes, "/login" is the only route; the organisation stays stored.
  void logOutButton() {
    auto& s = shell.fresh();
    QVERIFY(shelltest::enter(s, "13800000002", 1001, "康宁诊所"));
    QVERIFY(openMain());
    QVERIFY(!Storage::instance().getString("token").isEmpty());
    auto* out = shell.find<ButtonWidget>("AppBarLogout");
    QVERIFY(out);
    QTest::mouseClick(out, Qt::LeftButton);
    QTRY_COMPARE(Nav::stack(), QStringList{"/login"});
    QVERIFY(!s.isLogin());
    QVERIFY(Storage::instance().getString("token").isEmpty());
    QCOMPARE(Storage::instance().getInt("sid"), qint64(1001));
    QCOMPARE(shell.window()->size(), QSize(350, 500));
  }

  // The power button: logged out (token removed) before the process ends with 0.
  void powerButtonLogsOutAndEnds() {
    auto& s = shell.fresh();
    QVERIFY(shelltest::enter(s, "13366472024", 0, "平台"));
    QVERIFY(openMain());
    int code = -1;
    bool tokenGoneFirst = false;
    Navi::setExitHandler([&](int c) {
      code = c;
      tokenGoneFirst = Storage::instance().getString("token").isEmpty() && !Session::to().isLogin();
    });
    auto* power = shell.find<ButtonWidget>("NaviPower");
    QVERIFY(power);
    QTest::mouseClick(power, Qt::LeftButton);
    QTRY_COMPARE(code, 0);
    QVERIFY(tokenGoneFirst);
    Navi::setExitHandler({});
  }

  // A stored login restores in the background: the main window waits for the
  // rights instead of sending a valid session to "/login".
  void restoredSessionStays() {
    auto& first = shell.fresh();
    QVERIFY(shelltest::enter(first, "13800000002", 1001, "康宁诊所"));
    // A new start with what is stored now (token, "sid", "shop").
    auto& s = shell.renewSession();
    QVERIFY(s.isLogin());
    QVERIFY(s.restoring());
    Nav::offAll("/");
    // Built while the rights are still on the way.
    QVERIFY(s.acl().isEmpty());
    QVERIFY(shell.find<QWidget>("MainPending"));
    QVERIFY(!rail());
    QTRY_VERIFY_WITH_TIMEOUT(rail(), 5000);
    // The wait showed as the overlay's progress, blocking input, until the
    // restore had settled; then it went at once.
    QVERIFY(!shell.displays.frames.isEmpty());
    QVERIFY(shell.displays.frames.first().inputBlocked());
    QCOMPARE(shell.displays.frames.first().text, QString("Loading..."));
    QVERIFY(!s.restoring());
    QVERIFY(!Loading::state().visible());
    QVERIFY(!Loading::state().blocking);
    QCOMPARE(Nav::stack(), QStringList{"/"});
    QCOMPARE(rail()->rail()->count(), 4);
    QCOMPARE(text("AppBarTitle"), QString("管理后台【康宁诊所】"));
    QCOMPARE(text("AppBarNick"), QString("李强"));
    QCOMPARE(pageName(0), QString("RequNavPage"));
    QVERIFY(rail()->pages()->page(0)->property("granted").toBool());
    QTest::qWait(100);
    QCOMPARE(Nav::stack(), QStringList{"/"});
    QCOMPARE(shell.displays.all(), QStringList{"Loading..."});
  }

  // A restore whose profile is never answered: the wait holds the window 10 s
  // at most, then "登出" logs out; signing in again is not held up by it.
  void restoreNeverAnsweredLetsTheUserOut() {
    auto& first = shell.fresh();
    QVERIFY(shelltest::enter(first, "13800000002", 1001, "康宁诊所"));
    QVERIFY(test::DevHost::setFaults({test::delayFault("/quser.User/GetUser", 60000)}));
    auto& s = shell.renewSession();
    QVERIFY(s.restoring());
    QElapsedTimer waited;
    waited.start();
    Nav::offAll("/");
    QVERIFY(shell.find<QWidget>("MainPending"));
    QTRY_VERIFY(Loading::state().inputBlocked());
    QTRY_VERIFY_WITH_TIMEOUT(!Loading::state().blocking, Loading::kHoldMs + 2000);
    QVERIFY2(waited.elapsed() <= Loading::kHoldMs + 500, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(s.restoring());  // the profile is still on its way
    QVERIFY(shell.displays.all().contains(Loading::stillWaitingText()));
    auto* out = shell.find<ButtonWidget>("AppBarLogout");
    QVERIFY(out && out->isEnabled());
    QTest::mouseClick(out, Qt::LeftButton);
    QTRY_COMPARE(Nav::stack(), QStringList{"/login"});
    QVERIFY(!s.isLogin());
    QVERIFY(!s.restoring());
    QVERIFY(Storage::instance().getString("token").isEmpty());
    // Signed in anew: the work area opens at once.
    QVERIFY(test::DevHost::setFaults({}));
    QVERIFY(shelltest::enter(s, "13800000002", 1001, "康宁诊所"));
    QVERIFY(openMain());
    QCOMPARE(text("AppBarNick"), QString("李强"));
  }
};

QTEST_MAIN(ItstMain)
#include "itst_main.moc"
