// The login screen's link to the password reset (no backend needed).
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/routers/pages.h"
#include "common/utils/loading.h"
#include "common/utils/window_util.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_form_widget.h"
#include "common/widgets/text_widget.h"
#include "support/testing.h"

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
};

QTEST_MAIN(TstLoginView)
#include "tst_login_view.moc"
