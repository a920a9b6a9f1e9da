// The record screens of the applications, members, staff and organisations
// areas and the dashboard, in the real window against the dev backend:
//   - every screen that loads a record, while that load fails: the page says
//     so, with "刷新", and offers nothing else to press; "刷新" with the fault
//     gone shows the record whole, and it can be acted on;
//   - every write: pressed again while what follows it is late, it is sent
//     once; when the reload after it fails, nothing of the old record acts
//     and the page says so; pressed again within a second of its result, it
//     is sent again; left and opened again while it is unanswered, it is not
//     sent a second time;
//   - the application list's counts after a failed load, and an account
//     typed as a spaced phone number, sent as its digits.
#include "common/extension/ex_focus.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_input_widget.h"
#include "pages/system/main/nav.h"
#include "pages/system/shell_fixture.h"
#include "pages/window_steps.h"
#include "support/devhost.h"
#include "support/testing.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QRegularExpression>

using namespace qor;

namespace {
const bool kNoStackDump = qputenv("QTEST_DISABLE_STACK_DUMP", "1");

const QString kRoot = QStringLiteral("13366472024");
constexpr int kLateMs = 1500;

enum class Screen { requInfo, userInfo, userCard, dash, dashTop, passwd };
enum class Write { requApprove, aclSave, actorDelete, userBan, invite };

}  // namespace

Q_DECLARE_METATYPE(Screen)
Q_DECLARE_METATYPE(Write)

class ItstPeopleRecords : public QObject, shelltest::WindowSteps {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;

  QWidget* window() const override { return shell.window(); }

  // A list in view that says its load failed, with "刷新", and shows no row.
  bool listFailed() const {
    for (auto* l : window()->findChildren<PagedList*>())
      if (l->isVisible() && l->count() == 0 && l->emptyLabel()->isVisible() &&
          l->emptyLabel()->text().startsWith("加载失败:") && l->emptyRefreshButton()->isVisible())
        return true;
    return false;
  }
  // Fresh demo data, signed in to organisation `sid`.
  void begin(qint64 sid) {
    QVERIFY(test::DevHost::start());
    auto& s = shell.fresh();
    QVERIFY(shelltest::enter(s, kRoot, sid, sid == 0 ? QStringLiteral("平台") : QStringLiteral("康宁诊所")));
    shell.displays.frames.clear();
  }

  // ---- record screens ----

  struct Block {
    QString page, text, retry;
    QStringList alsoPressable;  // back, the app bar's own "刷新"
    QString loaded;             // what shows once the load came
  };
  static Block blockOf(Screen s) {
    switch (s) {
      case Screen::requInfo:
        return {"RequInfoPage", "RequInfoState", "RequInfoRetry", {"RequInfoBack"}, "RequApprove"};
      case Screen::userInfo:
        return {"UserProfile", "UserInfoLoadFailed", "UserInfoLoadRetry", {}, "UserInfoNick"};
      case Screen::userCard:
        return {"CardBody", "CardLoadFailed", "CardLoadRetry", {}, "CardAnswer"};
      case Screen::dash:
        return {"DashPage", "DashLoadFailed", "DashLoadRetry", {}, "BizIdxValue"};
      case Screen::dashTop:
        return {"DashPage", "DashTopFailed", "DashTopRetry", {}, "DashTopN"};
      case Screen::passwd:
        return {"UserPwdPage", "PwdLoadFailed", "PwdLoadRetry", {"UserBack"}, "PwdSend"};
    }
    return {};
  }
  bool openRecord(Screen s) {
    switch (s) {
      case Screen::requInfo:
        if (!area("申请管理") || !QTest::qWaitFor([this] { return listShown(); }, 10000)) return false;
        (void)Nav::to(8, QStringLiteral("/info"), QVariantMap{{"id", 5002}});
        return true;
      case Screen::userInfo:
      case Screen::userCard:
        if (!area("用户管理") || !QTest::qWaitFor([this] { return listShown(); }, 10000)) return false;
        if (s == Screen::userInfo) (void)Nav::to(7, QStringLiteral("/info"), {{"id", 101}});
        else (void)Nav::to(7, QStringLiteral("/card"), {{"id", 7001}});
        return true;
      case Screen::dash:
      case Screen::dashTop:
        return area("经营指标");
      case Screen::passwd:
        Nav::offAll("/passwd", {{"acct", "13900000101"}});
        window()->show();
        return true;
    }
    return false;
  }

  // ---- writes ----

  struct WriteCase {
    qint64 sid;
    QStringList steps;  // the controls of one press
    QString write;      // the method written
    QString reload;     // what follows it
  };
  static WriteCase caseOf(Write w) {
    switch (w) {
      case Write::requApprove:
        return {0, {"RequApprove"}, "/qcart.Requ/ActRequ", "/qcart.Requ/GetRequ"};
      case Write::aclSave:
        return {1001, {"ActorAclSave"}, "/qshop.Shop/SetACL", "/qshop.Shop/GetActors"};
      case Write::actorDelete:
        return {1001, {"ActorDelete"}, "/qshop.Shop/DelActor", "/qshop.Shop/GetActors"};
      case Write::userBan:
        return {0, {"UserBan"}, "/quser.User/SetUserInt", "/quser.User/GetUsers"};
      case Write::invite:
        return {0, {"UserAddSave"}, "/quser.User/Invit", "/quser.User/GetUsers"};
    }
    return {};
  }
  // Opens the screen of `w` until its first control can be pressed.
  bool openWrite(Write w) {
    const WriteCase c = caseOf(w);
    switch (w) {
      case Write::requApprove:
        if (!area("申请管理") || !QTest::qWaitFor([this] { return listShown(); }, 10000)) return false;
        (void)Nav::to(8, QStringLiteral("/info"), QVariantMap{{"id", 5002}});
        break;
      case Write::aclSave:
        if (!area("权限管理") || !QTest::qWaitFor([this] { return listShown(); }, 10000)) return false;
        if (!tap("ActorItemWidget")) return false;
        break;
      case Write::actorDelete:
        if (!area("权限管理")) return false;
        break;
      case Write::userBan:
        if (!area("用户管理")) return false;
        break;
      case Write::invite:
        if (!area("用户管理") || !QTest::qWaitFor([this] { return listShown(); }, 10000)) return false;
        if (!tap("UserAdd")) return false;
        if (!QTest::qWaitFor([this] { return shownNamed("UserAddSave") != nullptr; }, 10000)) return false;
        type("UserAddAcct", "13900000999");
        type("UserAddPwd", "123456");
        type("UserAddPwd2", "123456");
        if (QTest::currentTestFailed()) return false;
        break;
    }
    if (!QTest::qWaitFor([&] { return enabledNamed(c.steps.first()); }, 10000)) return false;
    shelltest::callsLogged();  // what the opening asked for has come
    return true;
  }
  // Leaves the screen of `w` by its back control, and opens it again.
  bool reopenWrite(Write w) {
    switch (w) {
      case Write::requApprove:
        if (!tap("RequInfoBack")) return false;
        if (!QTest::qWaitFor([this] { return shownNamed("RequApprove") == nullptr; }, 5000)) return false;
        (void)Nav::to(8, QStringLiteral("/info"), QVariantMap{{"id", 5002}});
        // The application shows (its first load came) before it is pressed.
        if (!QTest::qWaitFor([this] { return shownNamed("RequBaseCard") != nullptr; }, 10000)) return false;
        test::drainEvents();
        return true;
      case Write::aclSave:
        if (!tap("ActorAclBack")) return false;
        if (!QTest::qWaitFor([this] { return shownNamed("ActorAclSave") == nullptr; }, 5000)) return false;
        if (!tap("ActorItemWidget") ||
            !QTest::qWaitFor([this] { return shownNamed("ActorAclSave") != nullptr; }, 10000))
          return false;
        test::drainEvents();
        return true;
      default:
        return false;
    }
  }
  void press(const QStringList& steps) {
    for (const QString& name : steps) {
      QWidget* w = nullptr;
      (void)QTest::qWaitFor([&] { return (w = shownNamed(name)) != nullptr; }, 500);
      if (!w) return;
      QTest::mouseClick(w, Qt::LeftButton);
    }
  }
  int count(const QString& method) const { return int(shelltest::calls(method).size()); }

 private slots:
  void initTestCase() {
    QVERIFY(env.start());
    window()->resize(1600, 900);
  }
  void cleanup() {
    test::DevHost::setFaults({});
    Nav::offAll("/");
  }
  void cleanupTestCase() { env.stop(); }

  // Every record screen here whose load fails says so in its page, with
  // "刷新" and nothing else to press; "刷新" with the fault gone loads it.
  void failedLoadSaysSoAndRetries_data() {
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QJsonArray>("rules");
    QTest::addColumn<QString>("cause");  // how the page's text starts
    auto down = [](const QString& m) { return QJsonArray{test::callFault(m, "down")}; };
    auto bad = [](const QString& m) { return QJsonArray{test::shapeFault(m, test::Reply::undecodable)}; };
    QTest::newRow("application detail, refused")
        << Screen::requInfo << QJsonArray{test::replyFault("/qcart.Requ/GetRequ", 5, "忙")}
        << "获取数据失败:(5)忙";
    QTest::newRow("application detail, down") << Screen::requInfo << down("/qcart.Requ/GetRequ") << "获取数据失败";
    QTest::newRow("member detail, down") << Screen::userInfo << down("/quser.User/GetUser") << "手机访问失败";
    QTest::newRow("member detail, undecodable") << Screen::userInfo << bad("/quser.User/GetUser") << "手机访问失败";
    QTest::newRow("health card, down") << Screen::userCard << down("/quser.Card/GetCard") << "手机访问失败";
    QTest::newRow("dashboard figures, down") << Screen::dash << down("/qcart.Dash/GetKPI") << "获取KPI数据出错";
    QTest::newRow("dashboard best sellers, down")
        << Screen::dashTop << down("/qshop.Prod/ProdTop") << "获取TopN数据出错";
    QTest::newRow("password reset account, down")
        << Screen::passwd << down("/quser.User/HasAcct") << "数据库服务错误";
  }
  void failedLoadSaysSoAndRetries() {
    QFETCH(Screen, screen);
    QFETCH(QJsonArray, rules);
    QFETCH(QString, cause);
    begin(0);
    QVERIFY(test::DevHost::setFaults(rules));
    QVERIFY(openRecord(screen));
    const Block b = blockOf(screen);
    QTRY_VERIFY_WITH_TIMEOUT(shownNamed(b.text) && shownNamed(b.retry), 10000);
    QTRY_VERIFY(shelltest::Shell::quiet());
    shelltest::Shell::settle();
    auto* text = qobject_cast<TextWidget*>(shownNamed(b.text));
    QVERIFY(text);
    QVERIFY2(text->text().startsWith(cause), qPrintable(text->text()));
    QVERIFY(!shownNamed(b.loaded));
    // Nothing of a record to press: only "刷新" and the way back.
    QWidget* page = shownNamed(b.page);
    QVERIFY(page);
    const QWidget* offered = offeredBesides(page, b.retry, b.alsoPressable);
    QVERIFY2(!offered, qPrintable("offered while the load failed: " + (offered ? offered->objectName() : QString())));
    QVERIFY(test::DevHost::setFaults({}));
    QVERIFY(tap(b.retry));
    QTRY_VERIFY_WITH_TIMEOUT(shownNamed(b.loaded), 10000);
    QVERIFY(!shownNamed(b.text));
    if (screen == Screen::requInfo) QTRY_VERIFY(enabledNamed("RequApprove"));
    if (screen == Screen::passwd) QTRY_VERIFY(enabledNamed("PwdSend"));
  }

  // The application list whose load failed shows no count: not "(0)" above
  // "加载失败"; a load that came shows them again.
  void failedListShowsNoCounts() {
    begin(0);
    QVERIFY(test::DevHost::setFaults({test::callFault("/qcart.Requ/GetRequByShop", "down")}));
    QVERIFY(area("申请管理"));
    QTRY_VERIFY_WITH_TIMEOUT(listFailed(), 10000);
    for (int i = 0; i < 4; ++i) {
      auto* tab = qobject_cast<QPushButton*>(shownNamed(QStringLiteral("RequTab%1").arg(i)));
      QVERIFY(tab);
      QVERIFY2(!tab->text().contains('('), qPrintable(tab->text()));
    }
    QVERIFY(test::DevHost::setFaults({}));
    for (auto* l : window()->findChildren<PagedList*>())
      if (l->isVisible() && l->emptyRefreshButton()->isVisible()) {
        QTest::mouseClick(l->emptyRefreshButton(), Qt::LeftButton);
        break;
      }
    QTRY_VERIFY_WITH_TIMEOUT(listShown(), 10000);
    auto* tab = qobject_cast<QPushButton*>(shownNamed("RequTab1"));
    QVERIFY(tab);
    QTRY_VERIFY2(tab->text().contains(QRegularExpression("\\(\\d+\\)")), qPrintable(tab->text()));
  }

  // The member detail whose profile failed shows no empty profile (no
  // icon, no "身份证", no QR code); its cards' "刷新" loads the profile too.
  void memberDetailWithoutProfile() {
    begin(0);
    QVERIFY(test::DevHost::setFaults({test::callFault("/quser.User/GetUser", "down")}));
    QVERIFY(openRecord(Screen::userInfo));
    QTRY_VERIFY_WITH_TIMEOUT(shownNamed("UserInfoLoadFailed"), 10000);
    for (const char* name : {"UserInfoGender", "UserInfoIdType", "UserQrCode", "UserInfoNick"})
      QVERIFY2(!shownNamed(name), name);
    const int users = count("/quser.User/GetUser");
    QVERIFY(test::DevHost::setFaults({}));
    auto* list = qobject_cast<PagedList*>(shownNamed("UserCards"));
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading(), 10000);
    QMetaObject::invokeMethod(list, [list] { list->refresh(); });
    QTRY_VERIFY_WITH_TIMEOUT(shownNamed("UserInfoNick"), 10000);
    QVERIFY(count("/quser.User/GetUser") > users);
  }

  // A phone number pasted with blanks around and inside goes out as digits.
  void spacedPhoneGoesAsDigits() {
    begin(0);
    QVERIFY(area("用户管理") && QTest::qWaitFor([this] { return listShown(); }, 10000));
    QVERIFY(tap("UserAdd"));
    QTRY_VERIFY(shownNamed("UserAddSave"));
    type("UserAddAcct", " 139 0000 0197 ");
    type("UserAddPwd", "123456");
    type("UserAddPwd2", "123456");
    const int before = count("/quser.User/Invit");
    QVERIFY(tap("UserAddSave"));
    QTRY_VERIFY_WITH_TIMEOUT(count("/quser.User/Invit") > before, 10000);
    QCOMPARE(shelltest::lastRequest("/quser.User/Invit").value("Acct").toString(), QString("13900000197"));
  }

  // (a) Pressed two and three times while what follows the write is late:
  // one write.
  void repeatedPressWritesOnce_data() {
    QTest::addColumn<Write>("write");
    QTest::addColumn<int>("presses");
    const std::pair<const char*, Write> rows[] = {{"application 同意", Write::requApprove},
                                                  {"rights save", Write::aclSave},
                                                  {"staff delete", Write::actorDelete},
                                                  {"member 禁用", Write::userBan},
                                                  {"invitation", Write::invite}};
    for (const auto& [name, w] : rows)
      for (int presses : {2, 3})
        QTest::newRow(qPrintable(QStringLiteral("%1, %2 presses").arg(name).arg(presses))) << w << presses;
  }
  void repeatedPressWritesOnce() {
    QFETCH(Write, write);
    QFETCH(int, presses);
    const WriteCase c = caseOf(write);
    begin(c.sid);
    QVERIFY(openWrite(write));
    shelltest::callsLogged();
    // The invitation is its own late step: it closes once answered.
    const QString late = write == Write::invite ? c.write : c.reload;
    QVERIFY(test::DevHost::setFaults({test::delayFault(late, kLateMs)}));
    const int writes = count(c.write);
    const int lates = count(late);
    press(c.steps);
    QVERIFY(QTest::qWaitFor([&] { return count(late) > lates; }, 10000));
    for (int i = 1; i < presses; ++i) {
      test::drainEvents();
      press(c.steps);
    }
    // The write, its late step and the overlay all over; then every call the
    // presses made is in the log.
    QTRY_VERIFY_WITH_TIMEOUT(shelltest::Shell::quiet(), 10000);
    shelltest::callsLogged();
    QCOMPARE(count(c.write) - writes, 1);
  }

  // (b) The reload after the write fails: the page says so, and no control
  // of the old record acts.
  void failedReloadLeavesNothingToAct_data() {
    QTest::addColumn<Write>("write");
    QTest::newRow("application 同意") << Write::requApprove;
    QTest::newRow("rights save") << Write::aclSave;
    QTest::newRow("staff delete") << Write::actorDelete;
    QTest::newRow("member 禁用") << Write::userBan;
  }
  void failedReloadLeavesNothingToAct() {
    QFETCH(Write, write);
    const WriteCase c = caseOf(write);
    begin(c.sid);
    QVERIFY(openWrite(write));
    QVERIFY(test::DevHost::setFaults({test::callFault(c.reload, "down")}));
    const int writes = count(c.write);
    press(c.steps);
    if (write == Write::requApprove) {
      QTRY_VERIFY_WITH_TIMEOUT(shownNamed("RequInfoRetry"), 10000);
      QVERIFY(!shownNamed("RequApprove") && !shownNamed("RequReject") && !shownNamed("RequBaseCard"));
    } else {
      // The list the write returns to says its load failed, and shows no
      // row to act on.
      QTRY_VERIFY_WITH_TIMEOUT(listFailed(), 10000);
      QVERIFY(!shownNamed(c.steps.first()) || !enabledNamed(c.steps.first()));
    }
    press(c.steps);
    QTRY_VERIFY(shelltest::Shell::quiet());
    shelltest::callsLogged();
    QCOMPARE(count(c.write) - writes, 1);
  }

  // (c) Pressed again within a second of its result (a write that failed on
  // its way, the screen staying): it is sent again.
  void pressAfterResultWritesAgain_data() {
    QTest::addColumn<Write>("write");
    QTest::newRow("application 同意") << Write::requApprove;
    QTest::newRow("rights save") << Write::aclSave;
    QTest::newRow("staff delete") << Write::actorDelete;
    QTest::newRow("member 禁用") << Write::userBan;
    QTest::newRow("invitation") << Write::invite;
  }
  void pressAfterResultWritesAgain() {
    QFETCH(Write, write);
    const WriteCase c = caseOf(write);
    begin(c.sid);
    QVERIFY(openWrite(write));
    QVERIFY(test::DevHost::setFaults({test::callFault(c.write, "down")}));
    const int writes = count(c.write);
    const int said = int((shell.toasts() + shell.errors()).size());
    press(c.steps);
    // The result shows: its toast (or error), and input is free again while
    // the toast still shows: the press goes through the overlay.
    QTRY_VERIFY_WITH_TIMEOUT(int((shell.toasts() + shell.errors()).size()) > said, 10000);
    QElapsedTimer t;
    t.start();
    QTRY_VERIFY_WITH_TIMEOUT(enabledNamed(c.steps.first()) && !Loading::state().inputBlocked(), 1000);
    QVERIFY(Loading::state().visible());
    press(c.steps);
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(count(c.write) - writes, 2, 5000);
  }

  // (d) Left and opened again while the write is unanswered: no second
  // write; once it is answered, the screen opened again shows the record as
  // it moved on.
  void reopenedWhileUnansweredWritesOnce_data() {
    QTest::addColumn<Write>("write");
    QTest::newRow("application 同意") << Write::requApprove;
    QTest::newRow("rights save") << Write::aclSave;
    // (The invitation cannot be left while it is unanswered: its overlay
    // holds the window.)
  }
  void reopenedWhileUnansweredWritesOnce() {
    QFETCH(Write, write);
    const WriteCase c = caseOf(write);
    begin(c.sid);
    QVERIFY(openWrite(write));
    QVERIFY(test::DevHost::setFaults({test::delayFault(c.write, 2500)}));
    const int writes = count(c.write);
    press(c.steps);
    QTRY_VERIFY_WITH_TIMEOUT(count(c.write) > writes, 5000);
    QVERIFY(reopenWrite(write));
    // Its control is off while the first write runs; a press sends nothing.
    QVERIFY(!enabledNamed(c.steps.first()));
    press(c.steps);
    shelltest::callsLogged();
    QCOMPARE(count(c.write) - writes, 1);
    if (write == Write::requApprove) {
      // Answered: the application opened again is loaded anew, moved on.
      const int loads = count(c.reload);
      QTRY_VERIFY_WITH_TIMEOUT(count(c.reload) > loads, 10000);
      QTRY_VERIFY_WITH_TIMEOUT(!shownNamed("RequApprove"), 10000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(shelltest::Shell::quiet(), 10000);
    shelltest::callsLogged();
    QCOMPARE(count(c.write) - writes, 1);
  }
};

QTEST_MAIN(ItstPeopleRecords)
#include "itst_people_records.moc"
