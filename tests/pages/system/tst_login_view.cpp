// The login screen's link to the password reset, and both screens used with
// the keyboard alone (no backend needed).
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "app/routes.h"
#include "common/utils/loading.h"
#include "common/utils/window_util.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_form_widget.h"
#include "common/widgets/text_widget.h"
#include "pages/system/login/controller.h"
#include "support/testing.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QtTest>

using namespace qor;

namespace {
class Toasts : public LoadingView {
 public:
  QStringList seen;
  void render(const LoadingState& s) override {
    if (s.visible()) seen << s.text;
  }
};
}  // namespace

class TstLoginView : public QObject {
  Q_OBJECT
  Router* router = nullptr;
  Toasts toasts;

  template <class W>
  W* find(const QString& name) {
    return router->currentWidget()->findChild<W*>(name);
  }

 private slots:
  // What a sign-in whose call failed says, by what gRPC reported: "登录失败:",
  // the cause in the words of every other screen, and gRPC's own words for
  // support.
  void callFailureText_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("cause");
    QTest::newRow("nobody listening")
        << int(grpc::StatusCode::UNAVAILABLE)
        << "failed to connect to all addresses; last error: UNKNOWN: ipv4:127.0.0.1:18443: "
           "Failed to connect to remote host: Connection refused"
        << "无法连接服务器，请稍后重试";
    QTest::newRow("untrusted certificate")
        << int(grpc::StatusCode::UNAVAILABLE)
        << "failed to connect to all addresses; last error: UNKNOWN: ipv4:127.0.0.1:18443: Ssl "
           "handshake failed: SSL_ERROR_SSL: error:1000007d:SSL "
           "routines:OPENSSL_internal:CERTIFICATE_VERIFY_FAILED"
        << "无法建立安全连接：服务器证书不受信任";
    // A TLS failure that is not about the certificate does not blame it.
    QTest::newRow("no TLS spoken")
        << int(grpc::StatusCode::UNAVAILABLE)
        << "failed to connect to all addresses; last error: UNKNOWN: ipv4:127.0.0.1:18443: Ssl "
           "handshake failed: SSL_ERROR_SSL: error:0A00010B:SSL routines::wrong version number"
        << "无法建立安全连接，请稍后重试";
    QTest::newRow("never answered")
        << int(grpc::StatusCode::UNAVAILABLE)
        << "failed to connect to all addresses; last error: UNKNOWN: ipv4:127.0.0.1:18443: "
           "Handshake read failed"
        << "无法连接服务器，请稍后重试";
    QTest::newRow("accepted and closed")
        << int(grpc::StatusCode::UNAVAILABLE)
        << "failed to connect to all addresses; last error: UNAVAILABLE: ipv4:127.0.0.1:18443: "
           "Socket closed"
        << "服务器断开了连接，请稍后重试";
    QTest::newRow("header that cannot be sent") << int(grpc::StatusCode::INVALID_ARGUMENT)
                                                << "header gateway-token cannot be sent"
                                                << "提交的内容无法发送";
    QTest::newRow("no answer in time") << int(grpc::StatusCode::DEADLINE_EXCEEDED) << "Deadline Exceeded"
                                       << "无法连接服务器，请稍后重试";
    QTest::newRow("other") << int(grpc::StatusCode::INTERNAL) << "reply does not decode"
                           << "请求未能完成";
  }
  void callFailureText() {
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, cause);
    const QString shown =
        LoginController::callFailureText(grpc::Status(grpc::StatusCode(code), message.toStdString()));
    QVERIFY2(shown.startsWith("登录失败:" + cause + "（"), qPrintable(shown));
    QVERIFY2(shown.endsWith("）"), qPrintable(shown));
    // The fixed lead of gRPC's connection failures says nothing and is left out.
    QVERIFY(!shown.contains("failed to connect to all addresses"));
  }

  void initTestCase() {
    QVERIFY(QDir::setCurrent(QStringLiteral(QOR_ASSETS_DIR "/..")));
    test::await(WindowUtil::ensureInitialized());
    Loading::setTimeScaleForTest(0.05);
  }
  void init() {
    router = new Router(AppPages::routes());
    WindowUtil::window()->setCentralWidget(router);
    Loading::setView(&toasts);
    toasts.seen.clear();
    Nav::offAll("/login");
  }
  void cleanup() {
    Loading::setView(nullptr);
    Nav::reset();
    delete WindowUtil::window()->takeCentralWidget();
    Registry::reset();
    Loading::resetForTest();
  }

  void theScreen() {
    QCOMPARE(router->currentWidget()->objectName(), QString("LoginPage"));
    QCOMPARE(WindowUtil::window()->size(), QSize(350, 500));
    auto* acct = find<TextFormWidget>("LoginAcct");
    auto* pwd = find<TextFormWidget>("LoginPwd");
    QVERIFY(!acct->isObscured());
    QVERIFY(pwd->isObscured());
    QTRY_VERIFY(acct->field()->lineEdit()->hasFocus());
    QCOMPARE(acct->field()->lineEdit()->placeholderText(), QString("手机号/邮箱"));
    QCOMPARE(pwd->field()->lineEdit()->placeholderText(), QString("输入密码"));
    QCOMPARE(find<TextWidget>("LoginForgot")->text(), QString("忘记密码"));
    // The logo 80 below the top.
    QWidget* logo = find<QWidget>("LoginLogo");
    QCOMPARE(logo->mapTo(router, QPoint(0, 0)).y(), 80);
    QCOMPARE(logo->size(), QSize(120, 120));
  }

  // The password field plays no part; the form is not validated.
  void forgottenPassword_data() {
    QTest::addColumn<QString>("acct");
    QTest::addColumn<QString>("passed");  // empty: stays, with the toast
    QTest::newRow("phone with spaces") << "  13800000002 " << "13800000002";
    QTest::newRow("e-mail") << "zhao.min@example.com" << "zhao.min@example.com";
    QTest::newRow("8 digits") << "12345678" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("spaces only") << "   " << "";
  }
  void forgottenPassword() {
    QFETCH(QString, acct);
    QFETCH(QString, passed);
    auto* f = find<TextFormWidget>("LoginAcct");
    QTest::keyClicks(f->field()->lineEdit(), acct);
    QTest::mouseClick(find<QWidget>("LoginForgot"), Qt::LeftButton);
    if (passed.isEmpty()) {
      QCOMPARE(Nav::stack(), QStringList{"/login"});
      QCOMPARE(toasts.seen, QStringList{"手机号/邮箱"});
    } else {
      QCOMPARE(Nav::stack(), (QStringList{"/login", "/passwd"}));
      QCOMPARE(Nav::arguments(), (QVariantMap{{"acct", passed}}));
      QVERIFY(toasts.seen.isEmpty());
    }
    QCOMPARE(f->errorText(), QString());
  }

  // Keyboard only: the account field has focus, Tab reaches "忘记密码" after
  // the password, and Enter (or Space) on it opens the password reset.
  void keyboardOpensTheForgottenPassword_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
  }
  void keyboardOpensTheForgottenPassword() {
    QFETCH(int, key);
    QMainWindow* w = WindowUtil::window();
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QLineEdit* acct = find<TextFormWidget>("LoginAcct")->field()->lineEdit();
    QTRY_VERIFY(acct->hasFocus());
    QTest::keyClicks(acct, "13800000002");
    QTest::keyClick(acct, Qt::Key_Tab);
    QVERIFY(find<TextFormWidget>("LoginPwd")->field()->lineEdit()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* forgot = QApplication::focusWidget();
    QVERIFY(forgot);
    QVERIFY(forgot->isAncestorOf(find<QWidget>("LoginForgot")));
    QTest::keyClick(forgot, Qt::Key(key));
    QCOMPARE(Nav::stack(), (QStringList{"/login", "/passwd"}));
  }

  // The password reset opened by keys, with nobody answering at the
  // backend's address: the code field has the keyboard; 发送 and 下一步 stay
  // off while the account is not known (their order with a backend is
  // walked in itst_keyboard_tasks); once its lookup has failed the page says
  // so, 刷新 and the back arrow take the keyboard, and Escape goes back to
  // the login.
  void passwordResetWithTheKeyboard() {
    QMainWindow* w = WindowUtil::window();
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClicks(find<TextFormWidget>("LoginAcct")->field()->lineEdit(), "13800000002");
    QTest::mouseClick(find<QWidget>("LoginForgot"), Qt::LeftButton);
    QCOMPARE(Nav::current(), QString("/passwd"));
    auto* code = find<TextFormWidget>("PwdCode");
    QVERIFY(code);
    QTRY_VERIFY(code->field()->lineEdit()->hasFocus());
    for (const char* name : {"PwdSend", "PwdNext"}) {
      auto* b = find<QWidget>(name);
      QVERIFY2(b && !b->isEnabled(), name);
    }
    QTRY_VERIFY_WITH_TIMEOUT(find<QWidget>("PwdLoadRetry") && find<QWidget>("PwdLoadRetry")->isVisible(),
                             10000);
    QStringList order;
    QWidget* at = QApplication::focusWidget();
    for (int i = 0; i < 2 && at; ++i) {
      QTest::keyClick(at, Qt::Key_Tab);
      at = QApplication::focusWidget();
      if (at) order << at->objectName();
    }
    order.sort();
    QCOMPARE(order, (QStringList{"PwdLoadRetry", "UserBack"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(Nav::stack(), QStringList{"/login"});
  }
};

QTEST_MAIN(TstLoginView)
#include "tst_login_view.moc"
