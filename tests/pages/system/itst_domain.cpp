// The organisation chooser against the dev backend: what it asks for, what it
// shows, choosing an organisation, and a failed load.
#include "common/components/shop/shop_logo_widget.h"
#include "common/widgets/button_widget.h"
#include "pages/system/domain/controller.h"
#include "shell_fixture.h"
#include "support/devhost.h"

#include <QApplication>
#include <QRegularExpression>

#include <algorithm>

using namespace qor;
using shelltest::calls;
using Kind = LoadingState::Kind;

namespace {
const QString kGetMyShop = QStringLiteral("/qshop.Shop/GetMyShop");
}

class ItstDomain : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;

  shelltest::ChooserSteps steps{shell};
  bool open(const QString& acct) { return steps.open(acct); }
  QStringList shown() const { return steps.shown(); }
  void click(const QString& button) { QVERIFY(steps.click(button)); }

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void cleanupTestCase() { env.stop(); }

  // TP 99 and the user's id, nothing else; the reply's order is kept.
  void listsTheUsersOrganisations_data() {
    QTest::addColumn<QString>("acct");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QStringList>("aliases");
    QTest::newRow("staff of two") << "13800000002" << "3" << QStringList{"康宁诊所", "益生药房"};
    QTest::newRow("built-in account")
        << "13366472024" << "1" << QStringList{"平台", "康宁诊所", "益生药房", "安心体检中心"};
  }
  void listsTheUsersOrganisations() {
    QFETCH(QString, acct);
    QFETCH(QString, uid);
    QFETCH(QStringList, aliases);
    const int before = calls(kGetMyShop).size();
    QVERIFY(open(acct));
    QCOMPARE(shell.window()->size(), QSize(1000, 350));
    QTRY_COMPARE(shown(), aliases);
    const auto sent = calls(kGetMyShop);
    QCOMPARE(sent.size(), before + 1);
    const QJsonObject req = sent.last().value("request").toObject();
    QCOMPARE(req, (QJsonObject{{"TP", "99"}, {"ID", uid}}));
    QVERIFY(shell.displays.all().isEmpty());
  }

  // A member who belongs to no organisation: code 4 and the composed toast.
  void nothingFoundIsReported() {
    QVERIFY(open("13900000101"));
    QTRY_COMPARE(shell.toasts().size(), 1);
    const QString toast = shell.toasts().first();
    QVERIFY2(toast.startsWith("获取数据失败:(4)") && toast.size() > 12, qPrintable(toast));
    QVERIFY(shown().isEmpty());
    // "刷新" tries again.
    const int before = calls(kGetMyShop).size();
    click("DomainRefresh");
    QTRY_COMPARE(calls(kGetMyShop).size(), before + 1);
    QTRY_COMPARE(shell.toasts().size(), 2);
  }

  // Each card fits its grid cell: nothing of it, logo included, is cut off.
  void cardsFitTheirCells() {
    QVERIFY(open("13800000002"));
    QTRY_COMPARE(shown().size(), 2);
    const auto cells = shell.screen()->findChildren<ShopLogoWidget*>();
    QVERIFY(!cells.isEmpty());
    for (ShopLogoWidget* w : cells) {
      QVERIFY2(w->width() < ShopLogoWidget::kLogoSize, "the window is meant to make cells narrow");
      const QRect card(w->card()->mapTo(w, QPoint(0, 0)), w->card()->size());
      QVERIFY2(w->rect().contains(card), qPrintable(QString("card %1,%2 %3x%4 in %5x%6")
                                                        .arg(card.x()).arg(card.y())
                                                        .arg(card.width()).arg(card.height())
                                                        .arg(w->width()).arg(w->height())));
    }
  }

  // A tap stores the organisation, loads the rights and replaces the chooser by "/".
  void tapChoosesTheOrganisation() {
    QVERIFY(open("13800000002"));
    QTRY_COMPARE(shown().size(), 2);
    ShopLogoWidget* second = nullptr;
    for (auto* w : shell.screen()->findChildren<ShopLogoWidget*>())
      if (w->shop().id() == 1002) second = w;
    QVERIFY(second);
    QTest::mouseClick(second->card(), Qt::LeftButton, {}, second->card()->rect().center());
    QTRY_COMPARE(Nav::stack(), QStringList{"/"});
    auto& s = Session::to();
    QCOMPARE(s.sid(), qint64(1002));
    QCOMPARE(s.shop(), QString("益生药房"));
    QVERIFY(!s.acl().isEmpty());
    QCOMPARE(Storage::instance().getInt("sid"), qint64(1002));
    QCOMPARE(Storage::instance().getString("shop"), QString("益生药房"));
    QCOMPARE(shell.screen()->objectName(), QString("MainPage"));
    // The rights had arrived before the main window opened: no refusal, no trip to "/login".
    QTRY_VERIFY(shell.find<QWidget>("NaviRail"));
    QCOMPARE(Nav::stack(), QStringList{"/"});
  }

  // Keyboard only: once the grid has loaded its first card has focus, Tab
  // goes to the next, Enter chooses it.
  void keyboardChoosesTheOrganisation() {
    QVERIFY(open("13800000002"));
    QMainWindow* w = shell.window();
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTRY_COMPARE(shown().size(), 2);
    QList<ShopLogoWidget*> cards;
    for (auto* c : shell.screen()->findChildren<ShopLogoWidget*>())
      if (!c->isHidden()) cards << c;
    std::sort(cards.begin(), cards.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    QTRY_VERIFY(cards.first()->card()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(cards.last()->card()->hasFocus());
    const qint64 chosen = cards.last()->shop().id();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(Nav::stack(), QStringList{"/"});
    QCOMPARE(Session::to().sid(), chosen);
  }

  // The rights fail to load on their way: the areas' check sends the user to
  // the login screen, which says why; nothing of the main window is built
  // once it has gone.
  void rightsThatFailOnTheirWayAreReportedOnTheLoginScreen_data() {
    QTest::addColumn<QString>("acct");
    QTest::newRow("built-in account") << "13366472024";
    QTest::newRow("staff") << "13800000002";
  }
  void rightsThatFailOnTheirWayAreReportedOnTheLoginScreen() {
    QFETCH(QString, acct);
    QVERIFY(open(acct));
    QTRY_VERIFY(shown().contains("康宁诊所"));
    struct Clear {
      ~Clear() { test::DevHost::setFaults({}); }
    } clear;
    QVERIFY(test::DevHost::setFaults({test::callFault("/qshop.Shop/GetACL", "down")}));
    QTest::failOnWarning(QRegularExpression("building .* failed"));
    QTest::failOnWarning(QRegularExpression("not registered"));
    ShopLogoWidget* card = nullptr;
    for (auto* w : shell.screen()->findChildren<ShopLogoWidget*>())
      if (w->shop().id() == 1001) card = w;
    QVERIFY(card);
    QTest::mouseClick(card->card(), Qt::LeftButton, {}, card->card()->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(Nav::stack(), QStringList{"/login"}, 10000);
    QCOMPARE(shell.screen()->objectName(), QString("LoginPage"));
    QTRY_COMPARE_WITH_TIMEOUT(shell.errors().size(), 1, 10000);
    QVERIFY2(shell.errors().first().startsWith("读取权限失败:"), qPrintable(shell.errors().first()));
    QCOMPARE(Session::to().acl(), QString());
    // Once said, it is not said again at the next visit of the login screen.
    Nav::offAll("/login");
    QTRY_COMPARE(shell.screen()->objectName(), QString("LoginPage"));
    shelltest::Shell::settle();
    QCOMPARE(shell.errors().size(), 1);
  }

  // Last: the backend goes away. The grid stays as it was, and "刷新" says
  // that the load failed, and why.
  void transportFailureKeepsTheGrid() {
    QVERIFY(open("13800000002"));
    QTRY_COMPARE(shown().size(), 2);
    test::DevHost::stop();
    shell.displays.frames.clear();
    click("DomainRefresh");
    QTRY_COMPARE_WITH_TIMEOUT(shell.toasts().size(), 1, 10000);
    QVERIFY2(shell.toasts().first().startsWith("获取数据失败:无法连接服务器"),
             qPrintable(shell.toasts().first()));
    QCOMPARE(shown().size(), 2);
  }
};

QTEST_MAIN(ItstDomain)
#include "itst_domain.moc"
