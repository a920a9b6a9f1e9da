// The login screen against the dev backend, in the application's window.
#include "pages/system/login/view.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_form_widget.h"
#include "shell_fixture.h"
#include "support/devhost.h"

#include <QElapsedTimer>
#include <QLineEdit>

using namespace qor;
using shelltest::calls;
using Kind = LoadingState::Kind;

namespace {
const QString kLogin = QStringLiteral("/quser.User/Login");
// What a sign-in that found nobody at the backend shows first (gRPC's own
// words follow in brackets).
const QString kNoConnection = QStringLiteral("登录失败:无法连接服务器，请稍后重试");
}

class ItstLogin : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;

  void type(const QString& field, const QString& text) {
    auto* f = shell.find<TextFormWidget>(field);
    QVERIFY(f);
    f->field()->lineEdit()->clear();
    QTest::keyClicks(f->field()->lineEdit(), text);
  }
  void signIn(const QString& acct, const QString& pwd) {
    type("LoginAcct", acct);
    type("LoginPwd", pwd);
    auto* b = shell.find<ButtonWidget>("LoginSignIn");
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Whether the overlay said that the backend could not be reached.
  bool toldNoConnection() const {
    for (const QString& t : shell.displays.all())
      if (t.startsWith(kNoConnection)) return true;
    return false;
  }
  QString errorOf(const QString& field) {
    auto* f = shell.find<TextFormWidget>(field);
    return f ? f->errorText() : QStringLiteral("<no field>");
  }

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void cleanupTestCase() { env.stop(); }
  void init() {
    shell.fresh();
    Nav::offAll("/login");
    QCOMPARE(shell.screen()->objectName(), QString("LoginPage"));
    QCOMPARE(shell.window()->size(), QSize(350, 500));
  }

  // The account is sent trimmed; success leaves "/domain" as the only route.
  void signInOpensTheChooserAlone_data() {
    QTest::addColumn<QString>("acct");
    QTest::newRow("phone") << "13366472024";
    QTest::newRow("spaces around") << "  13800000002 ";
    QTest::newRow("e-mail") << "zhao.min@example.com";
  }
  void signInOpensTheChooserAlone() {
    QFETCH(QString, acct);
    const int before = calls(kLogin).size();
    signIn(acct, "123456");
    QTRY_COMPARE(Nav::stack(), QStringList{"/domain"});
    QCOMPARE(shell.screen()->objectName(), QString("DomainPage"));
    auto& s = Session::to();
    QVERIFY(s.isLogin());
    QCOMPARE(QString::fromStdString(s.profile().acct()), acct.trimmed());
    QVERIFY(!Storage::instance().getString("token").isEmpty());
    const auto sent = calls(kLogin);
    QCOMPARE(sent.size(), before + 1);
    QCOMPARE(sent.last().value("request").toObject().value("Acct").toString(), acct.trimmed());
    // "Success" shows, then the overlay goes and input is free.
    QTRY_VERIFY(shell.successes().contains("Success"));
    QTRY_VERIFY(shell.quiet());
    QCOMPARE(shell.displays.texts(Kind::progress), QStringList{"Loading..."});
    Nav::back();
    QCOMPARE(Nav::stack(), QStringList{"/domain"});
  }

  // Refusals by the server: a toast, the screen and the fields as they were.
  void refusedSignIn_data() {
    QTest::addColumn<QString>("acct");
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<QString>("toast");
    QTest::newRow("wrong password (4)") << "13800000002" << "654321" << "用户/密码错误";
    QTest::newRow("unknown account (4)") << "13812345678" << "123456" << "用户/密码错误";
    // The password is digested as typed: the trailing space counts.
    QTest::newRow("password with a space") << "13800000002" << "123456 " << "用户/密码错误";
    QTest::newRow("frozen member (13)") << "13900000106" << "123456" << "用户/密码错误";
  }
  void refusedSignIn() {
    QFETCH(QString, acct);
    QFETCH(QString, pwd);
    QFETCH(QString, toast);
    signIn(acct, pwd);
    QTRY_VERIFY(shell.toasts().contains(toast));
    QTRY_VERIFY(shell.quiet());
    QCOMPARE(Nav::stack(), QStringList{"/login"});
    QVERIFY(!Session::to().isLogin());
    QVERIFY(Storage::instance().getString("token").isEmpty());
    QVERIFY(shell.successes().isEmpty());
    QVERIFY(shell.errors().isEmpty());
    auto* pf = shell.find<TextFormWidget>("LoginPwd");
    QCOMPARE(pf->text(), pwd);
  }

  // Stopped before any call: by the form or by the account's shape.
  void stoppedBeforeTheCall_data() {
    QTest::addColumn<QString>("acct");
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<QString>("acctError");
    QTest::addColumn<QString>("pwdError");
    QTest::addColumn<QString>("toast");
    QTest::newRow("8 digits") << "12345678" << "123456" << "" << "" << "手机号/邮箱";
    QTest::newRow("short password") << "13800000002" << "12" << "" << "长度少于 3" << "";
    QTest::newRow("empty account") << "" << "123456" << "必填项" << "" << "";
    QTest::newRow("long account") << "138000000021380000000" << "123456" << "长度大于 20" << ""
                                  << "";
    QTest::newRow("both wrong") << "ab" << "" << "长度少于 3" << "必填项" << "";
  }
  void stoppedBeforeTheCall() {
    QFETCH(QString, acct);
    QFETCH(QString, pwd);
    QFETCH(QString, acctError);
    QFETCH(QString, pwdError);
    QFETCH(QString, toast);
    const int before = calls(kLogin).size();
    signIn(acct, pwd);
    QTest::qWait(100);
    QCOMPARE(errorOf("LoginAcct"), acctError);
    QCOMPARE(errorOf("LoginPwd"), pwdError);
    QCOMPARE(shell.displays.all(), toast.isEmpty() ? QStringList{} : QStringList{toast});
    QCOMPARE(calls(kLogin).size(), before);
    QCOMPARE(Nav::stack(), QStringList{"/login"});
  }

  // Messages wait for the next press: typing does not validate.
  void noValidationWhileTyping() {
    type("LoginAcct", "1");
    type("LoginPwd", "1");
    QCOMPARE(errorOf("LoginAcct"), QString());
    QCOMPARE(errorOf("LoginPwd"), QString());
    signIn("13800000002", "12");
    QCOMPARE(errorOf("LoginPwd"), QString("长度少于 3"));
    type("LoginPwd", "1234");
    QCOMPARE(errorOf("LoginPwd"), QString("长度少于 3"));
  }

  // Enter in either field signs in, as the button does.
  void enterSignsIn_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("in the account") << "LoginAcct";
    QTest::newRow("in the password") << "LoginPwd";
  }
  void enterSignsIn() {
    QFETCH(QString, field);
    type("LoginAcct", "13800000002");
    type("LoginPwd", "123456");
    QTest::keyClick(shell.find<TextFormWidget>(field)->field()->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE(Nav::stack(), QStringList{"/domain"});
    QVERIFY(Session::to().isLogin());
  }

  // A backend at fault answers with a token no header can carry: the login
  // fails with a message, and nothing is stored that would break every start.
  void unsendableTokenIsAFailedLogin() {
    signIn("bad.tok@example.com", "123456");
    QTRY_VERIFY(shell.errors().contains("登录失败：服务器返回的登录凭据无效"));
    QTRY_VERIFY(shell.quiet());
    QCOMPARE(Nav::stack(), QStringList{"/login"});
    QVERIFY(!Session::to().isLogin());
    QVERIFY(Storage::instance().getString("token").isEmpty());
  }

  // Last: the backend goes away. The overlay says so and goes.
  void transportFailureIsReported() {
    test::DevHost::stop();
    signIn("13800000002", "123456");
    QTRY_VERIFY(!shell.displays.frames.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(shell.quiet(), 20000);
    const QStringList shown = shell.displays.all();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.first(), QString("Loading..."));
    QVERIFY2(shown.last().startsWith(kNoConnection), qPrintable(shown.last()));
    QCOMPARE(Nav::stack(), QStringList{"/login"});
    QVERIFY(!Session::to().isLogin());
    QCOMPARE(shell.find<TextFormWidget>("LoginAcct")->text(), QString("13800000002"));
  }

  // The backend away for a while, then back: the first press of "登录"
  // reaches it. It does not fail with the old cause while the channel waits
  // out its reconnect back-off.
  void firstSignInAfterTheBackendIsBack() {
    test::DevHost::stop();
    QElapsedTimer away;
    away.start();
    do {
      shell.displays.frames.clear();
      signIn("13800000002", "123456");
      QTRY_VERIFY_WITH_TIMEOUT(toldNoConnection(), 20000);
      QTRY_VERIFY_WITH_TIMEOUT(shell.quiet(), 20000);
      QTest::qWait(500);
    } while (away.elapsed() < 10000);
    QVERIFY(test::DevHost::start());
    shell.displays.frames.clear();
    signIn("13800000002", "123456");
    QTRY_VERIFY_WITH_TIMEOUT(Nav::stack() == QStringList{"/domain"} ||
                                 shell.displays.all().size() > 1,
                             20000);
    QCOMPARE(shell.displays.all().first(), QString("Loading..."));
    QVERIFY2(!toldNoConnection(),
             qPrintable(shell.displays.all().join(" | ")));
    QTRY_COMPARE(Nav::stack(), QStringList{"/domain"});
    QCOMPARE(calls(kLogin).size(), 1);
  }
};

QTEST_MAIN(ItstLogin)
#include "itst_login.moc"
