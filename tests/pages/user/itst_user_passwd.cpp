// The password reset against the dev backend: resolving the account, the
// code's send button and countdown (driven by hand), the code check exactly
// as typed, the two steps, the new password's checks and what is sent.
#include "common/widgets/button_widget.h"
#include "common/widgets/text_form_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_widget.h"
#include "pages/user/passwd/controller.h"
#include "pages/user/passwd/view.h"
#include "support/devhost.h"
#include "support/key_press.h"
#include "user_fixture.h"

#include <QApplication>
#include <QLineEdit>

using namespace qor;
using shelltest::calls;
using Kind = LoadingState::Kind;

namespace qor {
// The expected code, for typing it in; never printed.
struct UserPwdTestAccess {
  static QString code(const UserPwdController& c) { return c._pin; }
};
}  // namespace qor

namespace {
const QString kAcct = QStringLiteral("13900000101");
const QString kAuthCode = QStringLiteral("/quser.User/AuthCode");
const QString kSetPasswd = QStringLiteral("/quser.User/SetPasswd");
const QString kHasAcct = QStringLiteral("/quser.User/HasAcct");
}  // namespace

class ItstUserPasswd : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;

  UserPwdPage* page() const { return qobject_cast<UserPwdPage*>(shell.screen()); }
  UserPwdController* ctl() const { return page() ? page()->controller() : nullptr; }
  QString sendText() const {
    shelltest::Shell::settle();  // the button is made anew each second
    auto* b = shell.find<ButtonWidget>("PwdSend");
    return b ? b->texts().join("") : QStringLiteral("<none>");
  }
  void click(const QString& name) {
    shelltest::Shell::settle();
    auto* b = shell.find<ButtonWidget>(name);
    QVERIFY2(b, qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void type(const QString& field, const QString& text) {
    auto* f = shell.find<TextFormWidget>(field);
    QVERIFY2(f, qPrintable(field));
    QLineEdit* edit = f->field()->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    usertest::typeText(edit, text);
  }
  // Logged out, on the login screen, then "/passwd" as "忘记密码" opens it.
  bool open(const QString& acct = kAcct) {
    shell.fresh();
    Nav::offAll("/login");
    const int before = calls(kHasAcct).size();
    (void)Nav::to("/passwd", {{"acct", acct}});
    if (!page()) return false;
    return QTest::qWaitFor([&] { return calls(kHasAcct).size() == before + 1 && ctl()->uid(); }, 5000);
  }
  // Sends a code and waits until it came back.
  void send() {
    const int before = calls(kAuthCode).size();
    click("PwdSend");
    QTRY_COMPARE(calls(kAuthCode).size(), before + 1);
    QTRY_VERIFY(ctl()->hasCode());
    QTRY_VERIFY(shelltest::Shell::quiet());
  }
  QString code() const { return UserPwdTestAccess::code(*ctl()); }
  void toStep2() {
    send();
    type("PwdCode", code());
    click("PwdNext");
    QVERIFY(ctl()->verified);
    QVERIFY(shell.find<QWidget>("PwdStep2"));
  }

 private slots:
  void initTestCase() {
    Countdown::setManualTicksForTest(true);
    QVERIFY(env.start());
  }
  void cleanupTestCase() { env.stop(); }

  // An account the backend does not know: the toast, and back to the login screen.
  void unknownAccountCloses() {
    shell.fresh();
    Nav::offAll("/login");
    (void)Nav::to("/passwd", {{"acct", "13900000999"}});
    QTRY_COMPARE(shell.toasts(), QStringList{"帐号未注册"});
    QTRY_COMPARE(Nav::stack(), QStringList{"/login"});
  }

  // The send: the code call with the account, "60s" counting down one a
  // tick, "发送" again at 0; the button does nothing while it counts.
  void sendCountsDown() {
    QVERIFY(open());
    QCOMPARE(shell.find<TextWidget>("PwdAcct")->text(), kAcct);
    QCOMPARE(sendText(), QString("发送"));
    send();
    QCOMPARE(usertest::lastRequest(kAuthCode), (QJsonObject{{"Acct", kAcct}}));
    QCOMPARE(shell.successes(), QStringList{"Success"});
    QCOMPARE(sendText(), QString("60s"));
    ctl()->countdown.tick();
    QCOMPARE(sendText(), QString("59s"));
    const int sent = calls(kAuthCode).size();
    click("PwdSend");
    QTest::qWait(50);
    QCOMPARE(calls(kAuthCode).size(), sent);
    for (int i = 0; i < 59; ++i) ctl()->countdown.tick();
    QCOMPARE(sendText(), QString("发送"));
    QVERIFY(!ctl()->countdown.running());
  }

  // The code field keeps its 120 width and shows all six digits of a code
  // (the widest digits fit the text's room).
  void codeFieldShowsSixDigits() {
    QVERIFY(open());
    auto* f = shell.find<TextFormWidget>("PwdCode");
    QVERIFY(f);
    QCOMPARE(f->width(), 120);
    type("PwdCode", "888888");
    QLineEdit* edit = f->field()->lineEdit();
    QCOMPARE(edit->text(), QString("888888"));
    shelltest::snap(shell.window(), "user_passwd", QSize());
    const QMargins m = edit->textMargins();
    const int room = edit->contentsRect().width() - m.left() - m.right() - 2 * 2;  // the edit's own margin
    QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) <= room,
             qPrintable(QString("text %1 px in %2 px")
                            .arg(edit->fontMetrics().horizontalAdvance(edit->text()))
                            .arg(room)));
  }

  // The check compares exactly: a blank more fails, nothing typed fails, and
  // a failed check frees the send button at once.
  void codeIsComparedAsTyped() {
    QVERIFY(open());
    click("PwdNext");  // nothing sent yet, nothing typed
    QVERIFY(!ctl()->verified);
    send();
    type("PwdCode", code() + " ");
    click("PwdNext");
    QVERIFY(!ctl()->verified);
    QVERIFY(shell.find<QWidget>("PwdStep1"));
    QCOMPARE(sendText(), QString("发送"));
    QVERIFY(shell.toasts().isEmpty());
    send();
    QCOMPARE(sendText(), QString("60s"));
    type("PwdCode", code());
    click("PwdNext");
    QVERIFY(ctl()->verified);
    shelltest::Shell::settle();  // the first step's widgets go
    QVERIFY(shell.find<QWidget>("PwdVerified"));
    QVERIFY(shell.find<TextFormWidget>("PwdCode")->field()->lineEdit()->isReadOnly());
    QCOMPARE(sendText(), QString("发送"));
  }

  // "上一步" forgets the code: the old one no longer passes.
  void previousNeedsANewCode() {
    QVERIFY(open());
    toStep2();
    const QString old = code();
    click("PwdPrev");
    QVERIFY(!ctl()->verified);
    QVERIFY(!ctl()->hasCode());
    QCOMPARE(ctl()->codeCtl(), QString());
    type("PwdCode", old);
    click("PwdNext");
    QVERIFY(!ctl()->verified);
  }

  // The new password's checks, in order, each without a call; 保存 pressed by
  // its key leaves focus in the field at fault, where the next key lands.
  void passwordChecks_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("fault");
    QTest::newRow("empty") << "" << "" << "密码不一致" << "PwdNew";
    QTest::newRow("blanks only") << "   " << "   " << "密码不一致" << "PwdNew";
    QTest::newRow("different") << "abcdef" << "abcdeg" << "密码不一致" << "PwdAgain";
    QTest::newRow("five") << "abcde" << "abcde" << "密码不少于 6 位" << "PwdNew";
  }
  void passwordChecks() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, toast);
    QFETCH(QString, fault);
    QVERIFY(open());
    toStep2();
    shell.displays.frames.clear();
    const int before = calls(kSetPasswd).size();
    type("PwdNew", first);
    type("PwdAgain", second);
    shelltest::Shell::settle();
    QVERIFY(test::pressByKey(shell.find<ButtonWidget>("PwdSave")));
    QTRY_COMPARE(shell.toasts(), QStringList{toast});
    QCOMPARE(calls(kSetPasswd).size(), before);
    QVERIFY(ctl()->verified);
    QLineEdit* edit = shell.find<TextFormWidget>(fault)->field()->lineEdit();
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    const QString had = edit->text();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QCOMPARE(edit->text(), had + QStringLiteral("7"));
  }

  // Saving: the user's id and the digest of the trimmed password; the new
  // password logs in; the screen closes and forgets everything.
  void saveSetsThePassword() {
    QVERIFY(open());
    toStep2();
    type("PwdNew", "  abc123 ");
    type("PwdAgain", "abc123");
    QPointer<UserPwdController> c(ctl());
    click("PwdSave");
    QTRY_COMPARE(Nav::stack(), QStringList{"/login"});
    QVERIFY(shell.toasts().contains("密码设置成功"));
    QCOMPARE(usertest::lastRequest(kSetPasswd), (QJsonObject{{"ID", "101"}, {"Passwd", "***"}}));
    if (c) {
      QVERIFY(!c->hasCode());
      QCOMPARE(c->pwdCtl(), QString());
    }
    QCOMPARE(shelltest::loginAs(kAcct, "abc123").code(), 0);
    QVERIFY(shelltest::loginAs(kAcct, "123456").code() != 0);
    QTRY_VERIFY(shelltest::Shell::quiet());
  }

  // Opened without an account and nobody logged in: no user id, so no
  // password call at all.
  void noUserNoCall() {
    shell.fresh();
    Nav::offAll("/login");
    (void)Nav::to("/passwd");
    QVERIFY(page());
    QTRY_VERIFY(ctl()->isReady());
    QVERIFY(ctl()->hasLogin());
    QVERIFY(!ctl()->uid());
    // The page says the account is not known, and offers no step.
    QTRY_VERIFY(shell.find<QWidget>("PwdLoadFailed"));
    shelltest::Shell::settle();
    QVERIFY(!shelltest::shown<QWidget>(page(), "PwdStep1") && !shelltest::shown<QWidget>(page(), "PwdStep2"));
    const int before = calls(kSetPasswd).size();
    ctl()->verified = true;
    ctl()->pwdCtl.set("abcdef");
    ctl()->pwd2Ctl.set("abcdef");
    (void)ctl()->onSetPwd();
    QTRY_VERIFY(shelltest::Shell::quiet());
    shelltest::callsLogged();
    QCOMPARE(calls(kSetPasswd).size(), before);
    QCOMPARE(Nav::current(), QString("/passwd"));
  }

  // The standard back control closes the screen and wipes the code and the fields.
  void closeWipes() {
    QVERIFY(open());
    send();
    type("PwdCode", "123");
    QPointer<UserPwdController> c(ctl());
    click("UserBack");
    QCOMPARE(Nav::stack(), QStringList{"/login"});
    if (c) {
      QVERIFY(!c->hasCode());
      QCOMPARE(c->codeCtl(), QString());
      QVERIFY(!c->countdown.running());
    }
  }
};

QTEST_MAIN(ItstUserPasswd)
#include "itst_user_passwd.moc"
