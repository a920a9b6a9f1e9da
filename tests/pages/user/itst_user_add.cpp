// The invitation against the dev backend: the checks before sending, what is
// sent (never a password), the refused and the failed call, and the list
// reloading after a successful invitation.
#include "common/widgets/button_widget.h"
#include "common/widgets/radio_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_input_widget.h"
#include "common/widgets/title_widget.h"
#include "pages/user/add/controller.h"
#include "pages/user/add/view.h"
#include "pages/user/index/controller.h"
#include "pages/user/index/view.h"
#include "support/devhost.h"
#include "support/key_press.h"
#include "user_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace qor;
using shelltest::calls;
using Kind = LoadingState::Kind;

namespace {
const QString kInvit = QStringLiteral("/quser.User/Invit");
const QString kGetUsers = QStringLiteral("/quser.User/GetUsers");
}  // namespace

class ItstUserAdd : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  usertest::Area area{shell};

  UserAddPage* page() const { return qobject_cast<UserAddPage*>(area.screen()); }
  bool openAdd() {
    if (!area.open()) return false;
    auto* list = qobject_cast<UserIndexPage*>(area.screen());
    if (!list) return false;
    QTest::mouseClick(list->findChild<ButtonWidget*>("UserAdd"), Qt::LeftButton);
    return page() != nullptr;
  }
  void type(const QString& field, const QString& text) {
    auto* f = area.find<TitleInputWidget>(field);
    QVERIFY2(f, qPrintable(field));
    if (QLineEdit* edit = f->field()->lineEdit())
      usertest::typeText(edit, text);
    else
      usertest::typeText(f->field()->textEdit(), text);
  }
  void save() { QTest::mouseClick(area.find<ButtonWidget>("UserAddSave"), Qt::LeftButton); }

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void cleanupTestCase() {
    area.close();
    env.stop();
  }
  void cleanup() { area.close(); }

  // The checks, in order; the first that fails stops the save without a
  // call, and focus goes to the field at fault: what is typed next lands there.
  void checks_data() {
    QTest::addColumn<QString>("acct");
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("fault");
    QTest::newRow("no account") << "" << "123456" << "123456" << "帐户格式不合格" << "UserAddAcct";
    QTest::newRow("not an account") << "abc" << "" << "" << "帐户格式不合格" << "UserAddAcct";
    QTest::newRow("no password") << "13900000777" << "" << "" << "密码为空/太短" << "UserAddPwd";
    QTest::newRow("five characters") << "13900000777" << "12345" << "12345" << "密码为空/太短"
                                     << "UserAddPwd";
    QTest::newRow("repeated differently") << "new@example.com" << "123456" << "123457" << "密码不一致"
                                          << "UserAddPwd2";
  }
  void checks() {
    QFETCH(QString, acct);
    QFETCH(QString, pwd);
    QFETCH(QString, again);
    QFETCH(QString, toast);
    QFETCH(QString, fault);
    QVERIFY(openAdd());
    type("UserAddAcct", acct);
    type("UserAddPwd", pwd);
    type("UserAddPwd2", again);
    const int before = calls(kInvit).size();
    // 保存 by its key, as a person at the keyboard presses it.
    QVERIFY(test::pressByKey(area.find<ButtonWidget>("UserAddSave")));
    QTRY_COMPARE(shell.toasts(), QStringList{toast});
    QLineEdit* field = area.find<TitleInputWidget>(fault)->field()->lineEdit();
    QVERIFY(field);
    QTRY_COMPARE(QApplication::focusWidget(), field);
    const QString had = field->text();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QCOMPARE(field->text(), had + QStringLiteral("7"));
    QTest::qWait(50);
    QCOMPARE(calls(kInvit).size(), before);
    QCOMPARE(area.screenName(), QString("UserAddPage"));
  }

  // The defaults, the trimmed account, empty nick and note; no password on
  // the wire; then back to the list, which loads page 1.
  void invitesWithTheDefaults() {
    QVERIFY(openAdd());
    type("UserAddAcct", "  13900000777 ");
    type("UserAddPwd", "secret");
    type("UserAddPwd2", "secret");
    const int loads = calls(kGetUsers).size();
    save();
    QTRY_COMPARE(area.screenName(), QString("UserIndexPage"));
    const QJsonObject req = usertest::lastRequest(kInvit);
    QCOMPARE(req, (QJsonObject{{"Ship", "1"}, {"Acct", "13900000777"}, {"Nick", ""}, {"Gender", "1"},
                               {"Note", ""}, {"InvID", "1"}, {"Inviter", "超级管理员"},
                               {"Notify", "1"}}));
    QVERIFY(!QJsonDocument(req).toJson().contains("secret"));
    QTRY_VERIFY(calls(kGetUsers).size() > loads);
    QCOMPARE(calls(kGetUsers).at(loads).value("request").toObject().value("Page").toString(),
             QString("1"));
    QTRY_VERIFY(shelltest::Shell::quiet());
    QVERIFY(shell.successes().contains("Success"));
  }

  // The radio buttons, nick and note (trimmed) as chosen.
  // The radio rows stand on their titles' line: each label's text is centred
  // on the same line as the title beside it.
  void radioRowsShareTheTitleLine() {
    QVERIFY(openAdd());
    QTRY_VERIFY(page()->isVisible());
    shelltest::snap(area.page.get(), "user_add", QSize());
    for (const char* row : {"UserAddGender", "UserAddShip"}) {
      QWidget* r = area.find<QWidget>(row);
      QVERIFY2(r, row);
      auto* title = r->findChild<TitleWidget*>();
      QVERIFY2(title && title->titleText(), row);
      const QRect t(title->titleText()->mapTo(page(), QPoint(0, 0)), title->titleText()->size());
      const auto radios = r->findChildren<RadioWidgetBase*>();
      QVERIFY(radios.size() >= 2);
      for (RadioWidgetBase* radio : radios) {
        const QRect l(radio->labelText()->mapTo(page(), QPoint(0, 0)), radio->labelText()->size());
        QVERIFY2(qAbs(l.center().y() - t.center().y()) <= 1,
                 qPrintable(QString("%1 %2: label at %3, title at %4")
                                .arg(row, radio->label()).arg(l.center().y()).arg(t.center().y())));
        QVERIFY(qAbs(radio->button()->mapTo(page(), radio->button()->rect().center()).y() -
                     t.center().y()) <= 2);
      }
    }
  }

  void sendsWhatWasChosen() {
    QVERIFY(openAdd());
    type("UserAddAcct", "friend@example.com");
    type("UserAddPwd", "secret");
    type("UserAddPwd2", "secret");
    type("UserAddNick", " 小明 ");
    type("UserAddNote", " 老客户 ");
    auto* female = area.find<RadioWidget<int>>("UserAddGender2");
    QVERIFY(female);
    QTest::mouseClick(female->button(), Qt::LeftButton);
    auto* client = area.find<RadioWidget<int>>("UserAddShip3");
    QVERIFY(client);
    QTest::mouseClick(client->button(), Qt::LeftButton);
    QCOMPARE(page()->controller()->gender, 2);
    QCOMPARE(page()->controller()->ship, 3);
    save();
    QTRY_COMPARE(area.screenName(), QString("UserIndexPage"));
    const QJsonObject req = usertest::lastRequest(kInvit);
    QCOMPARE(req.value("Gender").toString(), QString("2"));
    QCOMPARE(req.value("Ship").toString(), QString("3"));
    QCOMPARE(req.value("Nick").toString(), QString("小明"));
    QCOMPARE(req.value("Note").toString(), QString("老客户"));
  }

  // A refused invitation: the reply's error; the screen keeps what was typed.
  void refusedKeepsTheInput() {
    QVERIFY(openAdd());
    type("UserAddAcct", "13900000101");  // registered already
    type("UserAddPwd", "secret");
    type("UserAddPwd2", "secret");
    save();
    QTRY_COMPARE(shell.errors(), QStringList{"服务器开小差儿了:(6)帐号已注册"});
    QTRY_VERIFY(shelltest::Shell::quiet());
    QCOMPARE(area.screenName(), QString("UserAddPage"));
    QCOMPARE(page()->controller()->acctCtl(), QString("13900000101"));
    // Closing wipes the passwords.
    QPointer<UserAddController> c(page()->controller());
    QTest::mouseClick(area.find<ButtonWidget>("UserBack"), Qt::LeftButton);
    QCOMPARE(area.screenName(), QString("UserIndexPage"));
    if (c) {
      QCOMPARE(c->pwdCtl(), QString());
      QCOMPARE(c->pwd2Ctl(), QString());
    }
  }

  // A call that fails on its way: "系统错误" and the reason; the input stays;
  // a second save while the call runs sends nothing. Runs last: it stops the backend.
  void zFailedCallKeepsTheInput() {
    QVERIFY(openAdd());
    type("UserAddAcct", "13900000888");
    type("UserAddPwd", "secret");
    type("UserAddPwd2", "secret");
    test::DevHost::stop();
    save();
    QVERIFY(page()->controller()->save.running());
    save();
    QTRY_VERIFY_WITH_TIMEOUT(!shell.errors().isEmpty(), 10000);
    const QStringList errors = shell.errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith("系统错误:"), qPrintable(errors.first()));
    QTRY_VERIFY(shelltest::Shell::quiet());
    QCOMPARE(area.screenName(), QString("UserAddPage"));
    QCOMPARE(page()->controller()->acctCtl(), QString("13900000888"));
    QVERIFY(test::DevHost::start());
  }
};

QTEST_MAIN(ItstUserAdd)
#include "itst_user_add.moc"
