// Where focus goes on the way a person takes, against the dev backend: from
// the login screen through the chooser into every area by keyboard alone, and
// into an area and its screens after a click on the rail.
#include "common/extension/ex_focus.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_form_widget.h"
#include "pages/prod/index/prod_logo_widget.h"
#include "pages/system/main/nav.h"
#include "shell_fixture.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>

using namespace qor;
using shelltest::describe;
using shelltest::focused;
using shelltest::pressUntil;

namespace {
const bool kNoStackDump = qputenv("QTEST_DISABLE_STACK_DUMP", "1");
// A step that waits on the dev backend, on a machine that may be busy.
constexpr int kCallWait = 20000;


// The chooser's card holding `w`, if any.
ShopLogoWidget* cardOf(QWidget* w) {
  for (; w && !w->isWindow(); w = w->parentWidget())
    if (auto* c = qobject_cast<ShopLogoWidget*>(w)) return c;
  return nullptr;
}

}  // namespace

class ItstFocusWalk : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;

  NaviRail* rail() const { return shell.find<NaviRail>("NaviRail"); }
  QWidget* currentArea() const { return rail() ? rail()->pages()->currentWidget() : nullptr; }
  bool inArea() const {
    QWidget* a = currentArea();
    return a && focused() && a->isAncestorOf(focused());
  }
  void activate() {
    QMainWindow* w = shell.window();
    w->resize(1600, 900);
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
  }

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void cleanupTestCase() {
    Navi::setExitHandler({});
    env.stop();
  }

  // Keys only: sign in, choose the platform on the chooser, then open every
  // area from the rail and Tab into it.
  void keyboardFromLoginToEveryArea() {
    shell.fresh();
    Nav::offAll("/login");
    activate();
    QTRY_VERIFY(shell.find<QWidget>("LoginForm"));
    auto* acct = shell.find<TextFormWidget>("LoginAcct");
    QVERIFY(acct);
    QTRY_COMPARE(focused(), acct->field()->lineEdit());
    QTest::keyClicks(focused(), "13366472024");
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), shell.find<TextFormWidget>("LoginPwd")->field()->lineEdit());
    QTest::keyClicks(focused(), "123456");
    QTest::keyClick(focused(), Qt::Key_Return);

    // The chooser: its first card takes focus once the grid is in; Tab walks
    // the cards to the platform's, Enter chooses it.
    QTRY_COMPARE_WITH_TIMEOUT(Nav::stack(), QStringList{"/domain"}, kCallWait);
    QTRY_VERIFY_WITH_TIMEOUT(cardOf(focused()), kCallWait);
    QTRY_VERIFY_WITH_TIMEOUT(shell.quiet(), kCallWait);  // input is free again
    auto platformCard = [] {
      ShopLogoWidget* card = cardOf(focused());
      return card && card->shop().id() == 0;
    };
    QVERIFY2(pressUntil(Qt::Key_Tab, platformCard, 8), qPrintable(describe(focused())));
    QTest::keyClick(focused(), Qt::Key_Return);

    // The main window: focus is in the first area or on its item of the rail,
    // never left on a control of the window's frame.
    QTRY_COMPARE_WITH_TIMEOUT(Nav::stack(), QStringList{"/"}, kCallWait);
    QTRY_VERIFY(rail());
    Navi* navi = rail()->rail();
    QTRY_VERIFY2(inArea() || focused() == navi->destination(0), qPrintable(describe(focused())));

    // Every area: Tab reaches the rail, Tab on it to the area's item, Enter
    // opens the area with the ring staying on the item, and Tab goes on into
    // the area.
    for (int i = 0; i < navi->count(); ++i) {
      NaviDestination* d = navi->destination(i);
      const QString where = d->label();
      QVERIFY2(pressUntil(Qt::Key_Tab, [d] { return focused() == d; }),
               qPrintable(where + ": Tab ends on " + describe(focused())));
      QTest::keyClick(d, Qt::Key_Return);
      QCOMPARE(navi->selectedIndex(), i);
      QWidget* area = currentArea();
      QVERIFY(area && area->isVisible());
      QTRY_VERIFY(rail()->pages()->page(i));
      QVERIFY2(d->hasFocus(), qPrintable(where + ": " + describe(focused())));
      // The ring is on the chosen item alone.
      for (int j = 0; j < navi->count(); ++j)
        QCOMPARE(navi->destination(j)->hasFocus(), j == i);
      // The dashboard has nothing to press: Tab passes it by.
      if (ex::tabStops(area).isEmpty()) {
        QCOMPARE(rail()->pages()->page(i)->objectName(), QString("DashPage"));
        continue;
      }
      QVERIFY2(pressUntil(Qt::Key_Tab, [this] { return inArea(); }),
               qPrintable(where + ": Tab never enters the area, ends on " + describe(focused())));
      QVERIFY2(ex::isTabStop(focused()), qPrintable(where + ": " + describe(focused())));
    }
  }

  // Every stop shows where it is: in each area, and again after its "刷新",
  // each control that Tab reaches is shown, has a size and lies inside the
  // window (a hidden or empty stop takes a press and shows nothing).
  void everyStopShowsWhereItIs() {
    QVERIFY(shelltest::enterAt(shell, "13366472024", 0, "平台", "/"));
    activate();
    QTRY_VERIFY(rail());
    Navi* navi = rail()->rail();
    const QRect inWindow = shell.window()->rect();
    // From the area's first stop, Tab on until focus leaves the area.
    auto checkStops = [&](const QString& where) {
      QWidget* area = currentArea();
      const QList<QWidget*> stops = ex::tabStops(area);
      if (stops.isEmpty()) return;
      stops.first()->setFocus(Qt::TabFocusReason);
      QWidget* start = focused();
      for (int i = 0; i < 80 && focused() && area->isAncestorOf(focused()); ++i) {
        QPointer<QWidget> f = focused();
        const QRect r(f->mapTo(shell.window(), QPoint(0, 0)), f->size());
        QVERIFY2(f->isVisible() && !f->size().isEmpty() && inWindow.intersects(r),
                 qPrintable(where + ": a stop that shows nothing: " + describe(f)));
        const QString was = describe(f);
        QTest::keyClick(f, Qt::Key_Tab);
        test::drainEvents();
        QVERIFY2(focused(), qPrintable(where + ": focus went nowhere after " + was));
        if (focused() == start) break;
      }
    };
    for (int i = 0; i < navi->count(); ++i) {
      NaviDestination* d = navi->destination(i);
      d->setFocus(Qt::TabFocusReason);
      QTest::keyClick(d, Qt::Key_Return);
      QTRY_VERIFY(rail()->pages()->page(i));
      QTRY_VERIFY_WITH_TIMEOUT(shell.quiet(), kCallWait);
      checkStops(d->label());
      // The area's "刷新", where it has one, and the stops after it.
      QWidget* area = currentArea();
      for (QWidget* w : area->findChildren<QWidget*>()) {
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (!b || !b->isVisible() || !b->text().contains(QStringLiteral("刷新"))) continue;
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(shell.quiet(), kCallWait);
        checkStops(d->label() + " after 刷新");
        break;
      }
    }
  }

  // A click on the rail hands focus to the area it opens (not to whatever the
  // area that went passed it on to), and screens opened there by a click take
  // it too.
  void clickOnTheRailFocusesTheArea() {
    QVERIFY(shelltest::enterAt(shell, "13800000001", 1001, "康宁诊所", "/"));
    activate();
    QTRY_VERIFY(rail());
    Navi* navi = rail()->rail();
    auto indexOf = [navi](const QString& label) {
      for (int i = 0; i < navi->count(); ++i)
        if (navi->destination(i)->label() == label) return i;
      return -1;
    };
    const int requ = indexOf("申请管理"), prod = indexOf("项目管理"), shop = indexOf("商家管理");
    QVERIFY(requ >= 0 && prod >= 0 && shop >= 0);
    auto clickRail = [navi](int i) {
      NaviDestination* d = navi->destination(i);
      QTest::mouseClick(d, Qt::LeftButton, {}, d->rect().center());
    };

    // The ring on the rail, as the keyboard may have left it: a click on
    // another item still hands focus to the area it opens.
    QTRY_VERIFY(navi->destination(navi->selectedIndex()));
    navi->destination(navi->selectedIndex())->setFocus(Qt::TabFocusReason);
    clickRail(prod);
    QTRY_COMPARE(navi->selectedIndex(), prod);
    QTRY_VERIFY_WITH_TIMEOUT(
        !rail()->pages()->page(prod)->findChildren<ProdLogoWidget*>().isEmpty(), kCallWait);
    // The grid's first tile, once it has come.
    QTRY_VERIFY2(inArea() && ex::isPreferredFocus(focused()), qPrintable(describe(focused())));

    // A click on a tile opens the editor, and its first field takes focus.
    ProdLogoWidget* tile = nullptr;
    for (auto* t : rail()->pages()->page(prod)->findChildren<ProdLogoWidget*>())
      if (t->isVisible() && t->item().id() == 2004) tile = t;
    QVERIFY(tile);
    // Focus on a control outside the areas: a click on the rail moves it too.
    QWidget* logout = shell.find<QWidget>("AppBarLogout");
    QVERIFY(logout);
    logout->setFocus(Qt::TabFocusReason);
    clickRail(requ);
    QTRY_VERIFY2(inArea(), qPrintable(describe(focused())));
    clickRail(prod);
    QTRY_VERIFY2(inArea(), qPrintable(describe(focused())));
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    QTRY_VERIFY(qobject_cast<QLineEdit*>(focused()) || qobject_cast<QAbstractScrollArea*>(focused()));
    QWidget* editor = shelltest::areaTop(rail()->pages()->page(prod));
    QVERIFY(editor);
    QVERIFY2(editor->isAncestorOf(focused()), qPrintable(describe(focused())));

    // Away to an area and back: the area opens as it was left, and focus is in it.
    clickRail(shop);
    QTRY_VERIFY2(inArea(), qPrintable(describe(focused())));
    QVERIFY(focused()->objectName() != "AppBarLogout");
    clickRail(prod);
    QTRY_VERIFY2(editor->isAncestorOf(focused()), qPrintable(describe(focused())));
  }
};

QTEST_MAIN(ItstFocusWalk)
#include "itst_focus_walk.moc"
