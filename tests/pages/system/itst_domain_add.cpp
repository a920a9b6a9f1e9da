// The organisation chooser against the dev backend: the way through the
// organisation editor and back.
#include "common/components/shop/shop_logo_widget.h"
#include "common/models/shop_argument.h"
#include "common/widgets/button_widget.h"
#include "shell_fixture.h"
#include "support/devhost.h"

#include <QApplication>
#include <QLineEdit>

using namespace qor;
using shelltest::calls;
using Kind = LoadingState::Kind;

namespace {
// A crash ends the program at once instead of waiting on a stack dump.
const bool kNoStackDump = qputenv("QTEST_DISABLE_STACK_DUMP", "1");
const QString kGetMyShop = QStringLiteral("/qshop.Shop/GetMyShop");
}

class ItstDomainAdd : public QObject {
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

  // "新增" opens the editor with a new organisation; coming back resizes and reloads.
  void addGoesThroughTheEditor() {
    QVERIFY(open("13366472024"));
    QTRY_COMPARE(shown().size(), 4);
    const int before = calls(kGetMyShop).size();
    click("DomainAdd");
    QCOMPARE(Nav::stack(), (QStringList{"/domain", "/shop_info"}));
    const auto shop = shopFromArgument(Nav::arguments().value("shop"));
    QCOMPARE(shop.id(), qint64(-1));
    QCOMPARE(shop.alias(), std::string());
    Nav::back();
    QTRY_COMPARE(calls(kGetMyShop).size(), before + 1);
    QCOMPARE(shell.window()->size(), QSize(1000, 300));
    QTRY_COMPARE(shown().size(), 4);
    // A rebuild of the grid keeps that size.
    click("DomainRefresh");
    QTRY_COMPARE(calls(kGetMyShop).size(), before + 2);
    QCOMPARE(shell.window()->size(), QSize(1000, 300));
  }

  // Keyboard only: from the first card, Shift+Tab reaches "新增", Enter opens
  // the editor with its first field focused, Escape does what "关闭" does.
  void addWithTheKeyboard() {
    QVERIFY(open("13366472024"));
    QMainWindow* w = shell.window();
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTRY_COMPARE(shown().size(), 4);
    QTRY_VERIFY(QApplication::focusWidget() &&
                QApplication::focusWidget()->objectName() == "card");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("DomainAdd"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(Nav::stack(), (QStringList{"/domain", "/shop_info"}));
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    QVERIFY(shell.screen()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(Nav::stack(), QStringList{"/domain"});
    // Back on the chooser, focus returns to "新增", which opened the editor,
    // and stays there once the grid has loaded again.
    QTRY_COMPARE(shown().size(), 4);
    shelltest::Shell::settle();
    QTRY_VERIFY2(QApplication::focusWidget() &&
                     QApplication::focusWidget()->objectName() == "DomainAdd",
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                        : QString("nothing")));
  }
};

QTEST_MAIN(ItstDomainAdd)
#include "itst_domain_add.moc"
