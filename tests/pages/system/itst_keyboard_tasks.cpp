// The main task of each area done by key events alone, through the real
// window and against the dev backend: sign in and choose, reject an
// application with a reason, rename and save a product and go back, change a
// staff member's rights, take a promotion slot offline. Each step checks what
// the dev backend received, and where focus is after it: visible, on the
// screen, never on the window's frame.
#include "common/components/shop/pub_item_widget.h"
#include "common/extension/ex_focus.h"
#include "common/widgets/check_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_form_widget.h"
#include "pages/actor/acl/controller.h"
#include "pages/hall/ad/controller.h"
#include "pages/user/index/user_item_widget.h"
#include "common/components/hd/hd_card_widget.h"
#include "pages/actor/index/view.h"
#include "pages/prod/index/prod_logo_widget.h"
#include "pages/requ/index/controller.h"
#include "pages/system/main/nav.h"
#include "shell_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

using namespace qor;
using shelltest::describe;
using shelltest::focused;
using shelltest::pressUntil;
using shelltest::lastRequest;
using shelltest::requests;

namespace {
const bool kNoStackDump = qputenv("QTEST_DISABLE_STACK_DUMP", "1");
// A step that waits on the dev backend, on a machine that may be busy.
constexpr int kCallWait = 20000;


// `w` or the widget around it of that name.
QWidget* within(QWidget* w, const QString& name) {
  for (; w && !w->isWindow(); w = w->parentWidget())
    if (w->objectName() == name) return w;
  return nullptr;
}

template <class W>
W* around(QWidget* w) {
  for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (auto* t = qobject_cast<W*>(w)) return t;
  return nullptr;
}

// A key on what has focus, as a person presses it: after what the event loop
// has queued (a part made anew hands focus to its copy from there).
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  test::drainEvents();
  QWidget* f = focused();
  QVERIFY2(f, qPrintable(QStringLiteral("no widget has focus for key %1").arg(int(key), 0, 16)));
  QTest::keyClick(f, key, mods);
}

// Types `text` into what has focus, a character a key.
void type(const QString& text) {
  for (QChar ch : text) {
    test::drainEvents();
    QWidget* f = focused();
    if (!f) return;
    QTest::sendKeyEvent(QTest::Click, f, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

// How many calls of `method` the dev backend has logged.
int callsOf(const QString& method) { return int(requests(method).size()); }

// Tab until the control of that name (or one inside it) has focus.
bool tabTo(const QString& name, int most = 60) {
  return pressUntil(Qt::Key_Tab, [&] { return within(focused(), name) != nullptr; }, most);
}
// The same with Shift+Tab, to a control above.
bool backTabTo(const QString& name, int most = 60) {
  for (int i = 0; i < most; ++i) {
    if (within(focused(), name)) return true;
    if (!focused()) return false;
    QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
  }
  return within(focused(), name) != nullptr;
}

}  // namespace

class ItstKeyboardTasks : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  // A fresh start on the login screen, the window active and focus in the
  // account field.
  void openLogin() {
    shell.fresh();
    Nav::offAll("/login");
    QMainWindow* w = shell.window();
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTRY_VERIFY(shell.find<TextFormWidget>("LoginAcct"));
    QTRY_COMPARE(focused(), shell.find<TextFormWidget>("LoginAcct")->field()->lineEdit());
  }

  NaviRail* rail() const { return shell.find<NaviRail>("NaviRail"); }
  QWidget* area() const { return rail() ? rail()->pages()->currentWidget() : nullptr; }
  // The shown screen of that name in the area.
  QWidget* shownScreen(const QString& name) const {
    return area() ? shelltest::shown<QWidget>(area(), name) : nullptr;
  }
  bool inArea() const { return area() && focused() && area()->isAncestorOf(focused()); }
  // Focus is where a person sees it: on a shown control of the area, not
  // on the overlay, the window's frame or nothing.
  bool focusOnScreen() const {
    QWidget* f = focused();
    return f && f->isVisible() && inArea() && f != shell.app->overlay() &&
           f->objectName() != "AppBarLogout";
  }
  // Tab to the rail's item `label` and open its area with Enter.
  bool openArea(const QString& label) {
    Navi* navi = rail()->rail();
    NaviDestination* d = nullptr;
    for (int i = 0; i < navi->count(); ++i)
      if (navi->destination(i)->label() == label) d = navi->destination(i);
    if (!d) return false;
    // Focus has settled in the window (a screen opened or a reply came).
    if (!QTest::qWaitFor([] { return focused() != nullptr; }, kCallWait)) return false;
    if (!pressUntil(Qt::Key_Tab, [d] { return focused() == d; })) {
      qWarning("Tab never reaches %s: %s", qPrintable(label), qPrintable(describe(focused())));
      return false;
    }
    QTest::keyClick(d, Qt::Key_Return);
    return QTest::qWaitFor([this] { return area() && area()->isVisible(); }, kCallWait);
  }
  bool focusOnPasswd() const {
    QWidget* f = focused();
    QWidget* page = shell.screen();
    return f && page && page->objectName() == "UserPwdPage" && page->isAncestorOf(f) &&
           f->isVisible();
  }
  bool quiet() const {
    return QTest::qWaitFor([] { return shelltest::Shell::quiet(); }, kCallWait);
  }
  // Tab (and Space) to the application tab `tab` unless it shows, then Tab
  // to its list; null when a step does not get there.
  PagedList* toRequList(RequIndexController* c, int tab) {
    if (tab != c->tabIndex) {
      if (!tabTo(QStringLiteral("RequTab%1").arg(tab))) return nullptr;
      press(Qt::Key_Space);
      if (!QTest::qWaitFor([&] { return c->tabIndex == tab; })) return nullptr;
    }
    const QString listName = QStringLiteral("RequList%1").arg(tab);
    if (!tabTo(listName)) return nullptr;
    return qobject_cast<PagedList*>(within(focused(), listName));
  }

 private slots:
  void initTestCase() {
    QVERIFY(env.start());
    QMainWindow* w = shell.window();
    w->resize(1600, 900);
  }
  void cleanupTestCase() {
    Navi::setExitHandler({});
    env.stop();
  }

  // The password reset from the login screen: the account typed, Tab to
  // "忘记密码", Enter; the code field has focus and Tab goes in reading
  // order, "发送" included; Enter on "发送" asks the backend for a code to
  // that account; Escape goes back to the login.
  void resetPasswordTabOrder() {
    openLogin();
    if (QTest::currentTestFailed()) return;
    type("13366472024");
    // "忘记密码" is a tap target around its text.
    QVERIFY2(pressUntil(Qt::Key_Tab,
                        [] {
                          QWidget* f = focused();
                          return f && (f->objectName() == "LoginForgot" ||
                                       f->findChild<QWidget*>("LoginForgot"));
                        },
                        4),
             qPrintable(describe(focused())));
    press(Qt::Key_Return);
    QTRY_COMPARE(Nav::stack(), (QStringList{"/login", "/passwd"}));
    QTRY_VERIFY2(within(focused(), "PwdCode"), qPrintable(describe(focused())));
    // Its account is known: a code can be sent.
    QTRY_VERIFY([] {
      auto* send = shelltest::shown<QWidget>(shelltest::Shell::window(), "PwdSend");
      return send && send->isEnabled();
    }());
    QStringList order;
    for (int i = 0; i < 4; ++i) {
      press(Qt::Key_Tab);
      QWidget* f = focused();
      QVERIFY(f);
      order << (within(f, "PwdCode") ? QString("PwdCode") : f->objectName());
    }
    QCOMPARE(order, (QStringList{"PwdSend", "PwdNext", "UserBack", "PwdCode"}));
    QVERIFY2(backTabTo("UserBack", 2), qPrintable(describe(focused())));
    QCOMPARE(order.size(), 4);
    QVERIFY2(tabTo("PwdSend", 3), qPrintable(describe(focused())));
    shelltest::snap(shell.window(), "keys-passwd-send", {});
    const int codes = callsOf("/quser.User/AuthCode");
    press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(callsOf("/quser.User/AuthCode"), codes + 1, kCallWait);
    QCOMPARE(lastRequest("/quser.User/AuthCode").value("Acct").toString(), QString("13366472024"));
    QVERIFY(quiet());
    // Counting down, "发送" does nothing: no stop; focus is on the screen.
    QTRY_VERIFY2(focusOnPasswd(), qPrintable(describe(focused())));
    QStringList counting;
    for (int i = 0; i < 4; ++i) {
      press(Qt::Key_Tab);
      counting << (within(focused(), "PwdCode") ? QString("PwdCode") : focused()->objectName());
    }
    QVERIFY2(!counting.contains("PwdSend"), qPrintable(counting.join(',')));
    QVERIFY2(counting.contains("PwdCode") && counting.contains("PwdNext"), qPrintable(counting.join(',')));
    press(Qt::Key_Escape);
    QTRY_COMPARE(Nav::stack(), QStringList{"/login"});
  }

  // Sign in, Tab to the platform's card on the chooser, Enter.
  void signInAndChoose() {
    openLogin();
    if (QTest::currentTestFailed()) return;
    type("13366472024");
    press(Qt::Key_Tab);
    type("123456");
    press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(Nav::stack(), QStringList{"/domain"}, kCallWait);
    QTRY_VERIFY_WITH_TIMEOUT(around<ShopLogoWidget>(focused()), kCallWait);
    QVERIFY(quiet());
    QVERIFY2(pressUntil(Qt::Key_Tab,
                        [] {
                          auto* card = around<ShopLogoWidget>(focused());
                          return card && card->shop().id() == 0;
                        },
                        8),
             qPrintable(describe(focused())));
    press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(Nav::stack(), QStringList{"/"}, kCallWait);
    QTRY_VERIFY(rail());
    QCOMPARE(lastRequest("/quser.User/Login").value("Acct").toString(), QString("13366472024"));
  }

  // 申请管理: Tab to the list, Down to the application, Enter opens it; Tab
  // to "拒绝", Enter; the reason typed, Tab to "确定", Enter. Escape goes
  // back, to the list with its row.
  void rejectAnApplicationWithAReason() {
    QVERIFY(openArea("申请管理"));
    auto* c = Registry::tryFind<RequIndexController>();
    QVERIFY(c);
    QTRY_VERIFY_WITH_TIMEOUT(c->isReady() && !c->pager.busy() && c->tabCount(c->tabIndex) > 0,
                             kCallWait);
    // Application 5003 waits for the platform's review: its tab, chosen by
    // Tab and Space when it is not the one shown.
    int tab = -1, row = -1;
    for (int t = 0; t < RequIndexController::kTabs && row < 0; ++t)
      for (int i = 0; i < c->tabCount(t) && row < 0; ++i)
        if (c->tabRow(t, i).id() == 5003) {
          tab = t;
          row = i;
        }
    QVERIFY2(row >= 0, "application 5003 is on no tab");
    const QString listName = QStringLiteral("RequList%1").arg(tab);
    PagedList* list = toRequList(c, tab);
    QVERIFY2(list, qPrintable(describe(focused())));
    QVERIFY(pressUntil(Qt::Key_Down, [&] { return list->currentRow() == row; }));
    press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(shownScreen("RequInfoPage"), kCallWait);
    QTRY_VERIFY_WITH_TIMEOUT(shownScreen("RequInfoPage")->findChild<QWidget*>("RequReject"), kCallWait);
    QVERIFY(quiet());
    // The detail's parts are all in before Tab starts (a part that comes
    // later hands focus to its first tile).
    QVERIFY(shelltest::Shell::quiet());
    shelltest::callsLogged();
    QVERIFY2(tabTo("RequReject"), qPrintable(describe(focused())));
    press(Qt::Key_Return);
    QTRY_VERIFY2(around<QDialog>(focused()), qPrintable(describe(focused())));
    QDialog* dialog = around<QDialog>(focused());
    QCOMPARE(dialog->objectName(), QString("RequRejectDialog"));
    QVERIFY2(within(focused(), "RequDialogInput"), qPrintable(describe(focused())));
    type("地址太远 keys");
    QVERIFY2(tabTo("RequDialogOk", 5), qPrintable(describe(focused())));
    shelltest::snap(dialog, "keys-reject-ok", {});
    const int acts = callsOf("/qcart.Requ/ActRequ");
    press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(callsOf("/qcart.Requ/ActRequ"), acts + 1, kCallWait);
    const QJsonObject act = lastRequest("/qcart.Requ/ActRequ");
    QCOMPARE(act.value("Info").toString(), QString("地址太远 keys"));
    QCOMPARE(act.value("Action").toString(), QString("审核拒绝"));
    QVERIFY(quiet());

    // Back by Escape: the list, made anew, with the keyboard on the row of
    // the application, or, once it has left the tab, on the row now at its
    // place.
    QTRY_VERIFY2(focusOnScreen(), qPrintable(describe(focused())));
    press(Qt::Key_Escape);
    QTRY_VERIFY2(!shownScreen("RequInfoPage"), qPrintable(describe(focused())));
    QTRY_VERIFY2(within(focused(), listName), qPrintable(describe(focused())));
    QTRY_VERIFY_WITH_TIMEOUT(!c->pager.busy() && c->tabCount(tab) > 0, kCallWait);
    test::drainEvents();
    int now = -1;
    for (int i = 0; i < c->tabCount(tab); ++i)
      if (c->tabRow(tab, i).id() == 5003) now = i;
    QCOMPARE(list->currentRow(), now >= 0 ? now : std::min(row, c->tabCount(tab) - 1));
    QVERIFY(list->scrollArea()->viewport()->rect().intersects(
        list->rowRect(list->currentRow()).translated(0, -list->scrollArea()->verticalScrollBar()->value())));
  }

  // 申请管理, "全部": Down to the fourth row, Enter opens it, Escape: the list
  // is loaded anew, and the keyboard is on the same application again.
  void backToTheRowOpenedInAReloadedList() {
    auto* c = Registry::tryFind<RequIndexController>();
    if (!c) QVERIFY(openArea("申请管理"));
    c = Registry::tryFind<RequIndexController>();
    QVERIFY(c);
    QTRY_VERIFY_WITH_TIMEOUT(c->isReady() && !c->pager.busy(), kCallWait);
    const int tab = RequIndexController::kAllTab;
    QVERIFY2(c->tabCount(tab) >= 4, "fewer than four applications");
    const QString listName = QStringLiteral("RequList%1").arg(tab);
    PagedList* list = toRequList(c, tab);
    QVERIFY2(list, qPrintable(describe(focused())));
    press(Qt::Key_Home);
    for (int i = 0; i < 3; ++i) press(Qt::Key_Down);
    QCOMPARE(list->currentRow(), 3);
    const qint64 opened = c->tabRow(tab, 3).id();
    const int loads = callsOf("/qcart.Requ/GetRequByShop");
    // Enter opens the row's application; Escape leaves it.
    auto openAndLeave = [&] {
      press(Qt::Key_Return);
      QTRY_VERIFY_WITH_TIMEOUT(shownScreen("RequInfoPage"), kCallWait);
      QVERIFY(quiet());
      QTRY_VERIFY2(focusOnScreen(), qPrintable(describe(focused())));
      press(Qt::Key_Escape);
      QTRY_VERIFY2(!shownScreen("RequInfoPage"), qPrintable(describe(focused())));
    };
    openAndLeave();
    if (QTest::currentTestFailed()) return;
    QTRY_COMPARE_WITH_TIMEOUT(callsOf("/qcart.Requ/GetRequByShop"), loads + 1, kCallWait);
    QTRY_VERIFY_WITH_TIMEOUT(!c->pager.busy() && c->tabCount(tab) >= 4, kCallWait);
    QTRY_VERIFY2(within(focused(), listName), qPrintable(describe(focused())));
    test::drainEvents();
    QVERIFY(list->currentRow() >= 0 && list->currentRow() < c->tabCount(tab));
    QCOMPARE(c->tabRow(tab, list->currentRow()).id(), opened);
    // And Enter opens that one again.
    openAndLeave();
    if (QTest::currentTestFailed()) return;
    QVERIFY(quiet());
  }

  // 项目管理: Tab to a tile, Enter; the name selected and typed anew;
  // Escape keeps the editor and the typing; Shift+Tab to "保存", Enter; keys go on
  // in the editor; Escape goes back to the tile.
  void renameAndSaveAProductThenGoBack() {
    QVERIFY(openArea("项目管理"));
    QTRY_VERIFY_WITH_TIMEOUT(!area()->findChildren<ProdLogoWidget*>().isEmpty(), kCallWait);
    QVERIFY(quiet());
    QVERIFY2(pressUntil(Qt::Key_Tab, [] { return around<ProdLogoWidget>(focused()) != nullptr; }),
             qPrintable(describe(focused())));
    ProdLogoWidget* tile = around<ProdLogoWidget>(focused());
    const qint64 id = tile->item().id();
    press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(shownScreen("ProdInfoPage"), kCallWait);
    QPointer<QWidget> editor = shownScreen("ProdInfoPage");
    QTRY_VERIFY_WITH_TIMEOUT(editor->findChild<QWidget*>("ProdName"), kCallWait);
    QVERIFY(quiet());
    QVERIFY2(tabTo("ProdName"), qPrintable(describe(focused())));
    // The name's field as shown now (a part made anew holds a new copy).
    auto name = [&]() -> QLineEdit* {
      QWidget* box = shelltest::shown<QWidget>(editor.data(), "ProdName");
      return box ? box->findChild<QLineEdit*>() : nullptr;
    };
    QVERIFY(qobject_cast<QLineEdit*>(focused()));
    QTRY_VERIFY_WITH_TIMEOUT(name() && !name()->text().isEmpty(), kCallWait);  // the record is in
    QTRY_VERIFY2(within(focused(), "ProdName"), qPrintable(describe(focused())));
    press(Qt::Key_A, Qt::ControlModifier);
    type("键盘改名 K1");

    // Escape with the name typed: the editor and the name stay.
    press(Qt::Key_Escape);
    test::drainEvents();
    QVERIFY(editor && editor->isVisible());
    QVERIFY(name());
    QCOMPARE(name()->text(), QString("键盘改名 K1"));

    // "保存" is in the bar above the fields: Shift+Tab goes up to it.
    QVERIFY2(backTabTo("ProdSave"), qPrintable(describe(focused())));
    const int sets = callsOf("/qshop.Prod/SetProd");
    press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(callsOf("/qshop.Prod/SetProd"), sets + 1, kCallWait);
    const QJsonObject set = lastRequest("/qshop.Prod/SetProd");
    QCOMPARE(set.value("ID").toString(), QString::number(id));
    QCOMPARE(set.value("Alias").toString(), QString("键盘改名 K1"));
    QVERIFY(quiet());
    // The keyboard is still the console's: focus on a shown control of the
    // editor, and Tab moves on from it.
    QTRY_VERIFY2(focusOnScreen() && editor->isAncestorOf(focused()), qPrintable(describe(focused())));
    shelltest::snap(shell.window(), "keys-product-saved", {});
    QWidget* before = focused();
    press(Qt::Key_Tab);
    QVERIFY2(focused() != before && focusOnScreen(), qPrintable(describe(focused())));

    // Saved: Escape leaves, to the tile that was opened.
    press(Qt::Key_Escape);
    QTRY_VERIFY(!editor || !editor->isVisible());
    QTRY_VERIFY2(around<ProdLogoWidget>(focused()), qPrintable(describe(focused())));
    QCOMPARE(around<ProdLogoWidget>(focused())->item().id(), id);
  }

  // 权限管理: Tab to a staff row, Enter; Tab to a right, Space flips it; Tab
  // to "保存", Enter. Focus stays in the area after the list reloads.
  void changeAStaffMembersRights() {
    QVERIFY(openArea("权限管理"));
    QTRY_VERIFY_WITH_TIMEOUT(area()->findChild<ActorItemWidget*>(), kCallWait);
    QVERIFY(quiet());
    QVERIFY2(pressUntil(Qt::Key_Tab, [] { return around<ActorItemWidget>(focused()) != nullptr; }),
             qPrintable(describe(focused())));
    // The row itself is the stop, not its delete button.
    shelltest::snap(shell.window(), "keys-staff-row", {});
    ActorItemWidget* row = around<ActorItemWidget>(focused());
    QCOMPARE(focused(), static_cast<QWidget*>(row));
    const qshop::ActorItem item = row->item();
    press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(shelltest::shown<CheckWidget>(area(), "AclRow_actor"), kCallWait);
    QVERIFY2(tabTo("AclRow_actor"), qPrintable(describe(focused())));
    press(Qt::Key_Space);
    QList<AclOption> rows = ActorAclController::optionsFor(QString::fromStdString(item.acl()));
    for (auto& o : rows)
      if (o.mod == QorMods::actor) o.granted = !o.granted;
    const QString expected = ActorAclController::aclString(rows);
    // The rows are made anew on a flip: focus is on the flipped right's copy.
    QTRY_VERIFY2(within(focused(), "AclRow_actor"), qPrintable(describe(focused())));
    QVERIFY2(tabTo("ActorAclSave"), qPrintable(describe(focused())));
    const int sets = callsOf("/qshop.Shop/SetACL");
    press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(callsOf("/qshop.Shop/SetACL"), sets + 1, kCallWait);
    const QJsonObject set = lastRequest("/qshop.Shop/SetACL");
    QCOMPARE(set.value("ID").toString(), QString::number(item.id()));
    QCOMPARE(set.value("Value").toString(), expected);
    // The new staff list: focus on it, not on "登出".
    QTRY_VERIFY_WITH_TIMEOUT(area()->findChild<ActorItemWidget*>(), kCallWait);
    QVERIFY(quiet());
    QTRY_VERIFY2(focusOnScreen(), qPrintable(describe(focused())));
  }

  // 用户管理: Tab to "添加用户" (UserAdd), Enter; the account, the password
  // twice typed with Tab between; Tab to "女", Space; the nickname; Tab to
  // "客户", Space; Shift+Tab up to "保存", Enter. The invitation carries what
  // was typed and chosen; back on the list focus is on the screen.
  void inviteAMember() {
    QVERIFY(openArea("用户管理"));
    QVERIFY(quiet());
    QVERIFY2(tabTo("UserAdd"), qPrintable(describe(focused())));
    press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(shownScreen("UserAddPage"), kCallWait);
    QTRY_VERIFY2(within(focused(), "UserAddAcct"), qPrintable(describe(focused())));
    type("13900000888");
    press(Qt::Key_Tab);
    QVERIFY2(within(focused(), "UserAddPwd"), qPrintable(describe(focused())));
    type("secret1");
    press(Qt::Key_Tab);
    QVERIFY2(within(focused(), "UserAddPwd2"), qPrintable(describe(focused())));
    type("secret1");
    QVERIFY2(tabTo("UserAddGender2", 3), qPrintable(describe(focused())));
    press(Qt::Key_Space);
    // The choice is made anew: focus on the chosen one's copy.
    QTRY_VERIFY2(within(focused(), "UserAddGender2"), qPrintable(describe(focused())));
    QVERIFY2(tabTo("UserAddNick", 3), qPrintable(describe(focused())));
    type("键盘邀请");
    QVERIFY2(tabTo("UserAddShip3", 4), qPrintable(describe(focused())));
    press(Qt::Key_Space);
    QTRY_VERIFY2(within(focused(), "UserAddShip3"), qPrintable(describe(focused())));
    QVERIFY2(backTabTo("UserAddSave"), qPrintable(describe(focused())));
    shelltest::snap(shell.window(), "keys-member-invite", {});
    const int invits = callsOf("/quser.User/Invit");
    press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(callsOf("/quser.User/Invit"), invits + 1, kCallWait);
    const QJsonObject invit = lastRequest("/quser.User/Invit");
    QCOMPARE(invit.value("Acct").toString(), QString("13900000888"));
    QCOMPARE(invit.value("Nick").toString(), QString("键盘邀请"));
    QCOMPARE(invit.value("Gender").toString(), QString("2"));
    QCOMPARE(invit.value("Ship").toString(), QString("3"));
    QTRY_VERIFY_WITH_TIMEOUT(!shownScreen("UserAddPage"), kCallWait);
    QVERIFY(quiet());
    QTRY_VERIFY2(focusOnScreen(), qPrintable(describe(focused())));
    QWidget* before = focused();
    press(Qt::Key_Tab);
    QVERIFY2(focused() != before && focusOnScreen(), qPrintable(describe(focused())));

    // A member's detail from the list: Tab to a row, Enter; its first card
    // by Tab and Enter; Escape twice goes back to the row.
    QVERIFY2(pressUntil(Qt::Key_Tab, [] { return around<UserItemWidget>(focused()) != nullptr; }),
             qPrintable(describe(focused())));
    QPointer<UserItemWidget> member = around<UserItemWidget>(focused());
    press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(shownScreen("UserInfoPage"), kCallWait);
    QVERIFY(quiet());
    QTRY_VERIFY2(focusOnScreen() && shownScreen("UserInfoPage")->isAncestorOf(focused()),
                 qPrintable(describe(focused())));
    if (shownScreen("UserInfoPage")->findChild<HDCardWidget*>()) {
      QVERIFY2(pressUntil(Qt::Key_Tab, [] { return around<HDCardWidget>(focused()) != nullptr; }),
               qPrintable(describe(focused())));
      press(Qt::Key_Return);
      QTRY_VERIFY_WITH_TIMEOUT(shownScreen("UserCardPage"), kCallWait);
      QVERIFY(quiet());
      QTRY_VERIFY2(focusOnScreen(), qPrintable(describe(focused())));
      press(Qt::Key_Escape);
      QTRY_VERIFY(!shownScreen("UserCardPage"));
      QTRY_VERIFY2(around<HDCardWidget>(focused()), qPrintable(describe(focused())));
    }
    press(Qt::Key_Escape);
    QTRY_VERIFY(!shownScreen("UserInfoPage"));
    QTRY_VERIFY2(around<UserItemWidget>(focused()), qPrintable(describe(focused())));
  }

  // 用户管理: from the first member, Down moves focus row by row and the view
  // follows; Enter opens the member whose row is in view and focused.
  void downThroughTheMemberList() {
    if (!shownScreen("UserIndexPage")) QVERIFY(openArea("用户管理"));
    QTRY_VERIFY_WITH_TIMEOUT(area()->findChild<UserItemWidget*>("UserItemWidget"), kCallWait);
    QVERIFY(quiet());
    auto* list = qobject_cast<PagedList*>(shownScreen("UserIndexPage")->findChild<PagedList*>("UserList"));
    QVERIFY(list);
    QTRY_VERIFY(list->builtCount() >= 2);
    list->itemAt(0)->setFocus(Qt::TabFocusReason);
    const int steps = std::min(9, list->builtCount() - 1);
    QWidget* view = list->scrollArea()->viewport();
    for (int i = 1; i <= steps; ++i) {
      press(Qt::Key_Down);
      QCOMPARE(focused(), list->itemAt(i));
      const QRect r(focused()->mapTo(view, QPoint(0, 0)), focused()->size());
      QVERIFY2(view->rect().contains(r), qPrintable(QString("row %1 out of view").arg(i)));
    }
    const qint64 id = around<UserItemWidget>(focused())->memberId();
    const int gets = callsOf("/quser.User/GetUser");
    press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(shownScreen("UserInfoPage"), kCallWait);
    QTRY_COMPARE_WITH_TIMEOUT(callsOf("/quser.User/GetUser"), gets + 1, kCallWait);
    QCOMPARE(lastRequest("/quser.User/GetUser").value("ID").toString(), QString::number(id));
    QVERIFY(quiet());
    press(Qt::Key_Escape);
    QTRY_VERIFY(!shownScreen("UserInfoPage"));
    QTRY_COMPARE(focused(), list->itemAt(steps));
  }

  // 发布管理, 头条区: Tab to a slot's "下线" (or "上线"), Enter; the record goes
  // out with its new state and focus is on the same control of the slot's
  // row again, not on "登出". Then Tab to a slot's "删除", Enter: the slot
  // goes and focus is on the row now in its place (or the one above).
  void takeAPromotionSlotOffline() {
    QVERIFY(openArea("发布管理"));
    // The hall's own rail: Tab to "头条区", Enter.
    QVERIFY2(pressUntil(Qt::Key_Tab,
                        [] {
                          auto* d = around<NaviDestination>(focused());
                          return d && d->label() == "头条区";
                        }),
             qPrintable(describe(focused())));
    press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(area()->findChild<QWidget*>("BannerPage") &&
                                 area()->findChild<QWidget*>("BannerPage")->findChild<PubItemWidget*>(),
                             kCallWait);
    QVERIFY(quiet());
    auto* c = Registry::tryFind<BannerController>();
    QVERIFY(c);
    // The row of the list that has focus, and the list.
    auto rowOfFocus = [](PagedList** list) {
      *list = around<PagedList>(focused());
      if (*list)
        for (int i = 0; i < (*list)->count(); ++i)
          if ((*list)->itemAt(i) && (*list)->itemAt(i)->isAncestorOf(focused())) return i;
      return -1;
    };
    QVERIFY2(pressUntil(Qt::Key_Tab,
                        [] {
                          return within(focused(), "toggle") && around<PubItemWidget>(focused());
                        }),
             qPrintable(describe(focused())));
    PagedList* list = nullptr;
    const int row = rowOfFocus(&list);
    QVERIFY(row >= 0);
    const qcata::AdItem slot = c->items().at(row);
    const int bans = callsOf("/qcart.Dash/ActBan");
    press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(callsOf("/qcart.Dash/ActBan"), bans + 1, kCallWait);
    const QJsonObject ban = lastRequest("/qcart.Dash/ActBan");
    QCOMPARE(ban.value("OID").toString(), QString::number(slot.id()));
    QCOMPARE(ban.value("Next").toString().toLongLong(), slot.stat() > 0 ? 0 : 1);
    QVERIFY(quiet());
    QTRY_VERIFY2(focusOnScreen() && within(focused(), "toggle"), qPrintable(describe(focused())));
    QCOMPARE(rowOfFocus(&list), row);
    QTRY_VERIFY(c->items().at(row).stat() != slot.stat());

    // "删除" of the slot: it goes, the keyboard stays on the list.
    QVERIFY2(tabTo("delete", 6), qPrintable(describe(focused())));
    const int at = rowOfFocus(&list);
    QVERIFY(at >= 0);
    const qint64 gone = c->items().at(at).id();
    const int rowsBefore = int(c->items().size());
    const int dels = callsOf("/qcata.Cata/DelTag");
    shelltest::snap(shell.window(), "keys-slot-delete", {});
    press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(callsOf("/qcata.Cata/DelTag"), dels + 1, kCallWait);
    QCOMPARE(lastRequest("/qcata.Cata/DelTag").value("ID").toString(), QString::number(gone));
    QTRY_COMPARE_WITH_TIMEOUT(int(c->items().size()), rowsBefore - 1, kCallWait);
    QVERIFY(quiet());
    QTRY_VERIFY2(focusOnScreen() && around<PubItemWidget>(focused()), qPrintable(describe(focused())));
    QCOMPARE(rowOfFocus(&list), std::min(at, rowsBefore - 2));
    QVERIFY(within(focused(), "delete"));
    for (const auto& item : c->items()) QVERIFY(item.id() != gone);
    // And keys go on from there.
    QWidget* before = focused();
    press(Qt::Key_Tab);
    QVERIFY2(focused() != before && focusOnScreen(), qPrintable(describe(focused())));
  }
};

QTEST_MAIN(ItstKeyboardTasks)
#include "itst_keyboard_tasks.moc"
