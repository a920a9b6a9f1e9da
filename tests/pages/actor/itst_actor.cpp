// The staff area against the dev backend: the staff list and its chips,
// deleting, the add-staff screen's search and add, and the rights editor.
#include "common/frame/navigator.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/check_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_form_widget.h"
#include "common/widgets/text_widget.h"
#include "pages/actor/actor_nav_page.h"
#include "pages/actor/acl/controller.h"
#include "pages/actor/acl/view.h"
#include "pages/actor/index/controller.h"
#include "pages/actor/index/view.h"
#include "pages/actor/info/controller.h"
#include "pages/actor/info/view.h"
#include "pages/system/shell_fixture.h"
#include "support/devhost.h"

#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include "common/utils/loading.h"

#include <QLineEdit>

using namespace qor;
using shelltest::calls;
using shelltest::shown;
using shelltest::snap;
using Kind = LoadingState::Kind;

namespace {
const bool kNoStackDump = qputenv("QTEST_DISABLE_STACK_DUMP", "1");

QString flags(std::initializer_list<int> set) {
  QStringList out;
  for (int i = 0; i < 17; ++i) out << QStringLiteral("0");
  for (int i : set) out[i] = QStringLiteral("1");
  return out.join(':');
}

template <class Req, class Resp>
Resp direct(Req req, Task<Reply<Resp>> (*fn)(Req)) {
  auto r = test::await(fn(std::move(req)));
  return r.ok() ? *r : Resp();
}
Task<Reply<qshop::BaseResp>> delActorCall(qshop::IDReq r) { co_return co_await QorShop::to().delActor(r); }
Task<Reply<qshop::BaseResp>> setAclCall(qshop::SetStrReq r) { co_return co_await QorShop::to().setACL(r); }
Task<Reply<qshop::BaseResp>> addActorCall(qshop::AddActorReq r) { co_return co_await QorShop::to().addActor(r); }

}  // namespace

class ItstActor : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;

  ActNavPage* area() const { return qobject_cast<ActNavPage*>(shell.screen()); }
  QWidget* top() const {
    return shelltest::areaTop(area());
  }
  QStringList stack() const { return Nav::nested(6) ? Nav::nested(6)->stack() : QStringList(); }

  // Logs in, chooses the organisation and opens the staff area as "/actor".
  bool open(const QString& acct, qint64 sid, const QString& alias) {
    if (!shelltest::enterAt(shell, acct, sid, alias, "/actor")) return false;
    if (!area() || !area()->granted()) {
      qWarning() << "no staff area" << (shell.screen() ? shell.screen()->objectName() : "-") << Nav::stack();
      return false;
    }
    if (QTest::qWaitFor([this] { return !rows().isEmpty(); }, 5000)) return true;
    qWarning() << "no staff rows" << stack() << shell.toasts();
    return false;
  }
  QList<ActorItemWidget*> rows() const {
    QList<ActorItemWidget*> out;
    if (auto* page = qobject_cast<ActorIndexPage*>(top()))
      for (auto* r : page->findChildren<ActorItemWidget*>())
        if (r->isVisibleTo(page)) out << r;
    return out;
  }
  ActorItemWidget* row(const QString& nick) const {
    for (auto* r : rows())
      if (QString::fromStdString(r->item().nick()) == nick) return r;
    return nullptr;
  }
  // The chips of the row of `nick`; "<none>" while there is no such row.
  QStringList chipsOf(const QString& nick) const {
    ActorItemWidget* r = row(nick);
    return r ? r->chips()->labels() : QStringList{"<none>"};
  }
  QStringList nicks() const {
    QStringList out;
    for (auto* r : rows()) out << QString::fromStdString(r->item().nick());
    return out;
  }
  template <class W = QWidget>
  W* onTop(const QString& name) const {
    return shown<W>(top(), name);
  }
  void click(QWidget* w) {
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton);
  }
  // 1 when the rights row of that name is checked, 0 when not, -1 without it.
  int checked(const QString& row) const {
    auto* w = onTop<CheckWidget>(row);
    return w ? int(w->value()) : -1;
  }

  // The add-staff screen: types `acct` into the field as a person does.
  void type(const QString& acct) {
    auto* field = onTop<TextFormWidget>("ActorAcct");
    QVERIFY(field);
    QLineEdit* edit = field->field()->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    if (!acct.isEmpty()) QTest::keyClicks(edit, acct);
  }
  QString resultText(const QString& name) const {
    auto* t = onTop<TextWidget>(name);
    return t ? t->text() : QString();
  }
  bool addEnabled() const {
    auto* b = onTop<ButtonWidget>("ActorAddButton");
    return b && b->property("enabledForTap").toBool();
  }

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void cleanupTestCase() { env.stop(); }

  // Each row shows the modules its own flags grant; the load asks for the
  // organisation's staff.
  void listShowsGrantedModules() {
    QVERIFY(open("13366472024", 1001, "康宁诊所"));
    QCOMPARE(nicks(), (QStringList{"超级管理员", "王芳", "李强", "赵敏"}));
    snap(shell.window(), "staff-list");
    QCOMPARE(chipsOf("超级管理员"), QStringList{"系统管理员"});
    QCOMPARE(chipsOf("李强"), QStringList{"申请管理员(审批+签收+查看)"});
    QCOMPARE(chipsOf("赵敏"), QStringList{"项目管理员(基本+填报+发布+推广)"});
    const auto get = calls("/qshop.Shop/GetActors").last()["request"].toObject();
    QCOMPARE(get.keys(), QStringList{"SID"});
    QCOMPARE(get["SID"].toString(), QString("1001"));
    QVERIFY(shell.toasts().isEmpty());
  }

  // The delete icon removes the record at once; a refused delete keeps the
  // row and names the code.
  void deleteRemovesTheRow() {
    QVERIFY(open("13366472024", 1002, "益生药房"));
    QCOMPARE(nicks(), (QStringList{"超级管理员", "王芳", "李强", "赵敏"}));
    const qint64 id = row("赵敏")->item().id();
    click(row("赵敏")->findChild<ButtonWidget*>("ActorDelete"));
    QTRY_COMPARE(nicks(), (QStringList{"超级管理员", "王芳", "李强"}));
    QCOMPARE(calls("/qshop.Shop/DelActor").last()["request"].toObject()["ID"].toString(),
             QString::number(id));
    QVERIFY(shell.toasts().isEmpty());

    // Gone on the server already: the row stays, the toast names the code.
    qshop::IDReq gone;
    gone.set_id(row("李强")->item().id());
    QCOMPARE(direct(gone, &delActorCall).code(), 0);
    click(row("李强")->findChild<ButtonWidget*>("ActorDelete"));
    QTRY_COMPARE(shell.toasts(), QStringList{"服务器开小差儿了(4)"});
    QCOMPARE(nicks(), (QStringList{"超级管理员", "王芳", "李强"}));
  }

  // Deleting the last record: the reload's code 4 means no staff, so the
  // list empties and nothing reads as a failure.
  void deletingTheOnlyRecordEmptiesTheList() {
    QVERIFY(open("13366472024", 1003, "安心体检中心"));
    QVERIFY(rows().size() > 1);
    // Every other record goes behind the list's back; the last one is
    // deleted from the list.
    ActorItemWidget* last = rows().last();
    const qint64 lastId = last->item().id();
    for (auto* r : rows()) {
      if (r == last) continue;
      qshop::IDReq req;
      req.set_id(r->item().id());
      QCOMPARE(direct(req, &delActorCall).code(), 0);
    }
    click(last->findChild<ButtonWidget*>("ActorDelete"));
    QTRY_VERIFY(rows().isEmpty());
    QCOMPARE(calls("/qshop.Shop/DelActor").last()["request"].toObject()["ID"].toString(),
             QString::number(lastId));
    // A toast waits out its delay on a timer, which no event can be seen to
    // pass: the delay (as scaled here) and a margin, then none has come.
    QTest::qWait(Loading::kToastDelayMs * shelltest::Shell::kTimeScale + 50);
    QVERIFY(shell.toasts().isEmpty());
  }

  // The account field's checks stop a search before any call.
  void searchChecksTheField_data() {
    QTest::addColumn<QString>("acct");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << "必填项";
    QTest::newRow("one character") << "1" << "长度少于 2";
    QTest::newRow("21 characters") << QString(21, QChar('1')) << "长度大于 20";
  }
  void searchChecksTheField() {
    QFETCH(QString, acct);
    QFETCH(QString, message);
    QVERIFY(open("13366472024", 1001, "康宁诊所"));
    click(onTop<ButtonWidget>("ActorAdd"));
    QCOMPARE(stack(), (QStringList{"/index", "/opa"}));
    const int before = calls("/quser.User/HasAcct").size();
    type(acct);
    click(onTop<ButtonWidget>("ActorSearch"));
    QTRY_COMPARE(onTop<TextFormWidget>("ActorAcct")->errorText(), message);
    shelltest::callsLogged();
    QCOMPARE(calls("/quser.User/HasAcct").size(), before);
    QTRY_COMPARE(resultText("ActorHint"), QString("请输入已注册账户"));
    QVERIFY(!addEnabled());
  }

  // What a search shows, by the replies of HasAcct and GetACL.
  void searchResults_data() {
    QTest::addColumn<QString>("acct");
    QTest::addColumn<QString>("sent");  // the account as the request carries it
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<bool>("canAdd");
    QTest::newRow("no such user") << "13999999999" << "13999999999" << "无此用户" << QString() << QString()
                                  << false;
    QTest::newRow("refused account") << " li@example.com" << " li@example.com"
                                     << "获取数据失败:(5)帐号格式错误" << QString() << QString() << false;
    QTest::newRow("already staff") << "13800000002" << "13800000002" << QString() << "李强"
                                   << "该用户已添加过！" << false;
    QTest::newRow("may be added") << "13900000101" << "13900000101" << QString() << "张伟"
                                  << "该用户可添加！" << true;
    // A phone number goes as its digits, without the blanks around and in it.
    QTest::newRow("spaced phone") << " 139 0000 0101 " << "13900000101" << QString() << "张伟"
                                  << "该用户可添加！" << true;
  }
  void searchResults() {
    QFETCH(QString, acct);
    QFETCH(QString, sent);
    QFETCH(QString, toast);
    QFETCH(QString, nick);
    QFETCH(QString, verdict);
    QFETCH(bool, canAdd);
    QVERIFY(open("13366472024", 1001, "康宁诊所"));
    click(onTop<ButtonWidget>("ActorAdd"));
    const int before = calls("/quser.User/HasAcct").size();
    type(acct);
    click(onTop<ButtonWidget>("ActorSearch"));
    QTRY_COMPARE(calls("/quser.User/HasAcct").size(), before + 1);
    QCOMPARE(calls("/quser.User/HasAcct").last()["request"].toObject()["Acct"].toString(), sent);
    if (nick.isEmpty()) {
      QTRY_COMPARE(shell.toasts(), QStringList{toast});
      QTRY_COMPARE(resultText("ActorHint"), QString("请输入已注册账户"));
      QVERIFY(!onTop<TextWidget>("ActorVerdict"));
    } else {
      QTRY_COMPARE(resultText("ActorVerdict"), verdict);
      QCOMPARE(resultText("ActorFoundNick"), nick);
      const auto acl = calls("/qshop.Shop/GetACL").last()["request"].toObject();
      QCOMPARE(acl["SID"].toString(), QString("1001"));
      QVERIFY(!acl.contains("TP"));
      QVERIFY(shell.toasts().isEmpty());
      if (canAdd) snap(shell.window(), "staff-add");
    }
    QCOMPARE(addEnabled(), canAdd);
  }

  // A rights look-up that fails on its way says so and leaves the screen as
  // it was: a fresh search shows no verdict, a repeated one keeps the last.
  void searchWhoseRightsLookupFailsKeepsTheState_data() {
    QTest::addColumn<bool>("searchedBefore");
    QTest::newRow("first search") << false;
    QTest::newRow("after a result") << true;
  }
  void searchWhoseRightsLookupFailsKeepsTheState() {
    QFETCH(bool, searchedBefore);
    QVERIFY(open("13366472024", 1001, "康宁诊所"));
    click(onTop<ButtonWidget>("ActorAdd"));
    type("13900000101");
    auto* page = qobject_cast<ActorPage*>(top());
    QVERIFY(page);
    if (searchedBefore) {
      click(onTop<ButtonWidget>("ActorSearch"));
      QTRY_VERIFY(addEnabled());
      QCOMPARE(resultText("ActorVerdict"), QString("该用户可添加！"));
    }
    struct Clear {
      ~Clear() { test::DevHost::setFaults({}); }
    } clear;
    QVERIFY(test::DevHost::setFaults({test::callFault("/qshop.Shop/GetACL", "down")}));
    const QStringList toastsBefore = shell.toasts();
    click(onTop<ButtonWidget>("ActorSearch"));
    QTRY_COMPARE_WITH_TIMEOUT(shell.toasts().size(), toastsBefore.size() + 1, 10000);
    QVERIFY2(shell.toasts().last().startsWith("获取数据失败:"), qPrintable(shell.toasts().last()));
    if (searchedBefore) {
      QCOMPARE(resultText("ActorVerdict"), QString("该用户可添加！"));
      QCOMPARE(resultText("ActorFoundNick"), QString("张伟"));
      QVERIFY(addEnabled());
      QCOMPARE(page->controller()->userId, qint64(101));
    } else {
      QVERIFY(!onTop<TextWidget>("ActorVerdict"));
      QCOMPARE(resultText("ActorHint"), QString("请输入已注册账户"));
      QVERIFY(!addEnabled());
      QVERIFY(!page->controller()->found);
      QCOMPARE(page->controller()->userId, qint64(0));
    }
  }

  // Editing the account after a search forgets its result, so that "添加"
  // never adds someone other than the account in the field.
  void editingForgetsTheLastResult() {
    QVERIFY(open("13366472024", 1001, "康宁诊所"));
    click(onTop<ButtonWidget>("ActorAdd"));
    type("13900000101");
    click(onTop<ButtonWidget>("ActorSearch"));
    QTRY_VERIFY(addEnabled());
    auto* page = qobject_cast<ActorPage*>(top());
    QVERIFY(page);
    QCOMPARE(page->controller()->userId, qint64(101));
    QTest::keyClick(onTop<TextFormWidget>("ActorAcct")->field()->lineEdit(), Qt::Key_Backspace);
    QTRY_COMPARE(resultText("ActorHint"), QString("请输入已注册账户"));
    QVERIFY(!addEnabled());
    QVERIFY(!page->controller()->found);
    QCOMPARE(page->controller()->userId, qint64(0));
    const int adds = calls("/qshop.Shop/AddActor").size();
    click(onTop<ButtonWidget>("ActorAddButton"));
    shelltest::callsLogged();
    QCOMPARE(calls("/qshop.Shop/AddActor").size(), adds);
  }

  // An add sends the user and the organisation, then shows the staff list
  // with the new record over the screen.
  void addPutsTheUserOnTheList() {
    QVERIFY(open("13366472024", 1001, "康宁诊所"));
    click(onTop<ButtonWidget>("ActorAdd"));
    type("13900000103");
    click(onTop<ButtonWidget>("ActorSearch"));
    QTRY_VERIFY(addEnabled());
    click(onTop<ButtonWidget>("ActorAddButton"));
    QTRY_COMPARE(stack(), (QStringList{"/index", "/opa", "/list"}));
    QCOMPARE(shell.toasts(), QStringList{"添加用户成功！"});
    const auto add = calls("/qshop.Shop/AddActor").last()["request"].toObject();
    QCOMPARE(add["SID"].toString(), QString("1001"));
    QCOMPARE(add["UID"].toString(), QString("103"));
    QVERIFY(!add.contains("ACL"));
    QTRY_COMPARE(nicks(), (QStringList{"超级管理员", "王芳", "李强", "赵敏", "孙丽"}));
    QCOMPARE(chipsOf("孙丽"), QStringList());
  }

  // A refused add names the code and keeps the screen.
  void refusedAddStays() {
    QVERIFY(open("13366472024", 1001, "康宁诊所"));
    click(onTop<ButtonWidget>("ActorAdd"));
    type("13900000104");
    click(onTop<ButtonWidget>("ActorSearch"));
    QTRY_VERIFY(addEnabled());
    // Someone else adds the user meanwhile.
    qshop::AddActorReq req;
    req.set_tp(0);
    req.set_sid(1001);
    req.set_uid(104);
    QCOMPARE(direct(req, &addActorCall).code(), 0);
    click(onTop<ButtonWidget>("ActorAddButton"));
    QTRY_COMPARE(shell.toasts(), QStringList{"添加用户失败:(5)该用户已添加过"});
    QCOMPARE(stack(), (QStringList{"/index", "/opa"}));
  }

  // The rights editor in an organisation: 14 rows; a save writes all 17
  // flags (the hidden ones as they were) under the staff record's id and
  // shows a new staff list with the new chips.
  void rightsEditorSavesEveryFlag() {
    QVERIFY(open("13366472024", 1001, "康宁诊所"));
    // 李强's record also holds the platform-only flags of the dashboard and the hall.
    qshop::SetStrReq set;
    set.set_id(row("李强")->item().id());
    set.set_key("ACL");
    set.set_value(flags({1, 2, 7}).toStdString());
    QCOMPARE(direct(set, &setAclCall).code(), 0);
    click(onTop<ButtonWidget>("ActorRefresh"));
    QTRY_COMPARE(chipsOf("李强").size(), 3);
    const qint64 id = row("李强")->item().id();
    click(row("李强")->chips());
    QCOMPARE(stack(), (QStringList{"/index", "/acl"}));
    QTRY_VERIFY(onTop<CheckWidget>("AclRow_requ"));
    int visible = 0;
    for (auto* w : top()->findChildren<CheckWidget*>())
      if (w->objectName().startsWith("AclRow_") && w->isVisibleTo(top())) ++visible;
    QCOMPARE(visible, 14);
    QVERIFY(checked("AclRow_requ") == 1);
    QVERIFY(!onTop<CheckWidget>("AclRow_dash"));
    QCOMPARE(resultText("ActorAclNick"), QString("李强"));
    snap(shell.window(), "staff-rights");
    click(onTop<CheckWidget>("AclRow_actor")->box());
    QTRY_VERIFY(checked("AclRow_actor") == 1);
    const QString before = Session::to().acl();
    click(onTop<ButtonWidget>("ActorAclSave"));
    QTRY_COMPARE(stack(), (QStringList{"/index", "/index"}));
    const auto req = calls("/qshop.Shop/SetACL").last()["request"].toObject();
    QCOMPARE(req["ID"].toString(), QString::number(id));
    QCOMPARE(req["Key"].toString(), QString("ACL"));
    QCOMPARE(req["Value"].toString(), flags({1, 2, 7, 15}));
    QCOMPARE(shell.toasts(), QStringList{"保存成功"});
    QCOMPARE(Session::to().acl(), before);  // another member's record
    QTRY_VERIFY(chipsOf("李强").contains("权限管理"));
  }

  // A record whose short rights string grants everything opens with the
  // admin row checked and is saved as administrator, not as no rights.
  void shortAdminStringStaysAdmin() {
    QVERIFY(open("13366472024", 1001, "康宁诊所"));
    qshop::SetStrReq set;
    set.set_id(row("赵敏")->item().id());
    set.set_key("ACL");
    set.set_value("1");
    QCOMPARE(direct(set, &setAclCall).code(), 0);
    click(onTop<ButtonWidget>("ActorRefresh"));
    QTRY_COMPARE(chipsOf("赵敏"), QStringList());
    click(row("赵敏")->chips());
    QTRY_VERIFY(onTop<CheckWidget>("AclRow_admin"));
    QVERIFY(checked("AclRow_admin") == 1);
    QVERIFY(checked("AclRow_goods") == 0);
    click(onTop<ButtonWidget>("ActorAclSave"));
    QTRY_COMPARE(stack(), (QStringList{"/index", "/index"}));
    QCOMPARE(calls("/qshop.Shop/SetACL").last()["request"].toObject()["Value"].toString(),
             flags({0}));
  }

  // Saving one's own record changes the session's rights at once: the area
  // refuses its next build.
  void ownRightsApplyAtOnce() {
    QVERIFY(open("13800000001", 1001, "康宁诊所"));
    click(row("王芳")->chips());
    QTRY_VERIFY(onTop<CheckWidget>("AclRow_admin"));
    click(onTop<CheckWidget>("AclRow_admin")->box());
    QTRY_VERIFY(checked("AclRow_admin") == 0);
    click(onTop<ButtonWidget>("ActorAclSave"));
    QTRY_COMPARE(Session::to().acl(), flags({}));
    QTRY_COMPARE(stack(), (QStringList{"/index", "/index"}));
    shell.displays.frames.clear();
    Nav::offAll("/actor");
    QVERIFY(area());
    QVERIFY(!area()->granted());
    QCOMPARE(shell.toasts(), QStringList{"没有访问权限, 请与管理员联系"});
  }

  // A refused save says so and keeps the editor and the session as they were.
  void refusedSaveStays() {
    QVERIFY(open("13366472024", 1001, "康宁诊所"));
    click(row("李强")->chips());
    QTRY_VERIFY(onTop<CheckWidget>("AclRow_actor"));
    qshop::IDReq gone;
    gone.set_id(qobject_cast<ActorAclPage*>(top())->controller()->item().id());
    QCOMPARE(direct(gone, &delActorCall).code(), 0);
    const QString before = Session::to().acl();
    click(onTop<ButtonWidget>("ActorAclSave"));
    QTRY_COMPARE(shell.toasts(), QStringList{"保存失败"});
    QCOMPARE(stack(), (QStringList{"/index", "/acl"}));
    QCOMPARE(Session::to().acl(), before);
  }

  // Adding staff by keys alone: Enter on "添加用户", the account typed into
  // the field that has focus, Enter in it searches as the magnifier does (and
  // checks the field first), Tab on to "添加" and Enter adds.
  void keysSearchAndAdd() {
    QVERIFY(open("13366472024", 1001, "康宁诊所"));
    QMainWindow* w = shell.window();
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* add = onTop<ButtonWidget>("ActorAdd");
    QVERIFY(add);
    add->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(stack(), (QStringList{"/index", "/opa"}));
    QLineEdit* edit = onTop<TextFormWidget>("ActorAcct")->field()->lineEdit();
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    const int before = calls("/quser.User/HasAcct").size();
    QTest::keyClicks(edit, "1");
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE(onTop<TextFormWidget>("ActorAcct")->errorText(), QString("长度少于 2"));
    shelltest::callsLogged();
    QCOMPARE(calls("/quser.User/HasAcct").size(), before);

    QTest::keyClicks(edit, "3900000108");
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE(calls("/quser.User/HasAcct").size(), before + 1);
    QCOMPARE(calls("/quser.User/HasAcct").last()["request"].toObject()["Acct"].toString(),
             QString("13900000108"));
    QTRY_COMPARE(resultText("ActorVerdict"), QString("该用户可添加！"));
    QVERIFY(addEnabled());

    auto* addButton = onTop<ButtonWidget>("ActorAddButton");
    auto onAdd = [&] {
      QWidget* f = QApplication::focusWidget();
      return f && (f == addButton || addButton->isAncestorOf(f));
    };
    for (int i = 0; i < 6 && !onAdd(); ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(onAdd());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(stack(), (QStringList{"/index", "/opa", "/list"}));
    const auto sent = calls("/qshop.Shop/AddActor").last()["request"].toObject();
    QCOMPARE(sent["SID"].toString(), QString("1001"));
    QCOMPARE(sent["UID"].toString(), QString("108"));
  }

  // Writes that never reach the backend are reported, never taken for done.
  void writesWithoutBackendAreReported() {
    QVERIFY(open("13366472024", 1001, "康宁诊所"));
    const int before = int(rows().size());
    test::DevHost::stop();
    click(rows().last()->findChild<ButtonWidget*>("ActorDelete"));
    QTRY_COMPARE_WITH_TIMEOUT(shell.toasts().size(), 1, 10000);
    QVERIFY2(shell.toasts().first().startsWith("删除失败:"), qPrintable(shell.toasts().first()));
    QCOMPARE(int(rows().size()), before);
  }
};

QTEST_MAIN(ItstActor)
#include "itst_actor.moc"
