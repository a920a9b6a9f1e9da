// The tree view on screen: taps and double taps by the two flags, the
// expander, selection colours, the closing animation, the keyboard, and a
// node of many children, or many top nodes, whose rows are made as they come
// into sight.
#include "common/widgets/text_widget.h"
#include "common/widgets/treeview/tree_view.h"
#include "node_chain.h"
#include "support/testing.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

using namespace qor;

namespace {

QList<Node> sample() {
  const Glyph g = icons::glyph("widgets");
  Node leafA{.key = "11", .label = "推拿", .icon = g, .data = 2};
  Node leafB{.key = "12", .label = "针灸", .icon = g, .data = 2};
  Node top{.key = "1", .label = "服务", .icon = g, .data = 1, .children = {leafA, leafB}};
  Node empty{.key = "2", .label = "空", .icon = g, .data = 1, .parent = true};
  return {top, empty};
}

// "1" with 200 leaves "k0" to "k199", then the leaf "2".
QList<Node> wide() {
  const Glyph g = icons::glyph("widgets");
  Node top{.key = "1", .label = "服务", .icon = g, .data = 1};
  for (int i = 0; i < 200; ++i)
    top.children << Node{.key = QStringLiteral("k%1").arg(i), .label = QStringLiteral("叶子%1").arg(i), .icon = g, .data = 2};
  return {top, Node{.key = "2", .label = "其他", .icon = g, .data = 1}};
}

// 500 (or `count`) top nodes "t0" to "t499", the first with the two children
// "c0" and "c1".
QList<Node> tall(int count = 500) {
  const Glyph g = icons::glyph("widgets");
  QList<Node> out;
  for (int i = 0; i < count; ++i)
    out << Node{.key = QStringLiteral("t%1").arg(i), .label = QStringLiteral("分类%1").arg(i), .icon = g, .data = 1};
  out[0].children = {Node{.key = "c0", .label = "子类0", .icon = g, .data = 2},
                     Node{.key = "c1", .label = "子类1", .icon = g, .data = 2}};
  return out;
}

QList<Node> chain(int depth) { return nodeChain(depth, "d"); }

// The leaf "0", then "1", open, with `count` leaves "k0" to "k<count - 1>"
// labelled "叶子<i>".
QList<Node> crowd(int count) {
  const Glyph g = icons::glyph("widgets");
  Node big{.key = "1", .label = "服务", .icon = g, .expanded = true, .data = 1};
  QList<Node> kids;
  kids.reserve(count);
  for (int i = 0; i < count; ++i)
    kids << Node{.key = QStringLiteral("k%1").arg(i), .label = QStringLiteral("叶子%1").arg(i), .icon = g, .data = 2};
  big.children = std::move(kids);
  return {Node{.key = "0", .label = "其他", .icon = g, .data = 1}, big};
}

// An owner that keeps the model and rebuilds, as the screens do.
struct Owner {
  TreeViewController ctl{sample()};
  QStringList taps;
  QStringList expansions;  // "key:1" opened, "key:0" closed
  TreeView* view = nullptr;

  TreeView* make(const TreeViewOptions& o) {
    view = new TreeView(
        ctl,
        [this](const QString& key, bool open) {
          expansions << QStringLiteral("%1:%2").arg(key).arg(open ? 1 : 0);
          ctl = ctl.copyWith(ctl.toggleNode(key));
          view->setController(ctl);
        },
        [this](const QString& key) {
          taps << key;
          ctl = ctl.copyWith(std::nullopt, key);
          view->setController(ctl);
        },
        TreeViewTheme::active(), o);
    view->resize(300, 300);
    view->show();
    return view;
  }
};

void waitPastDoubleClick() { QTest::qWait(QApplication::doubleClickInterval() + 80); }

// Clicks through the window, as the platform does: a double click is press,
// release, press, double-click, release.
void click(QWidget* w, bool twice) {
  QWindow* win = w->window()->windowHandle();
  const QPoint at = w->mapTo(w->window(), w->rect().center());
  if (twice) QTest::mouseDClick(win, Qt::LeftButton, {}, at);
  else QTest::mouseClick(win, Qt::LeftButton, {}, at);
}

}  // namespace

class TstTreeView : public QObject {
  Q_OBJECT

 private slots:
  void taps_data();
  void taps();
  void expanderAlwaysToggles();
  void emptyParentShowsExpander();
  void selectedRowColours();
  void closingKeepsChildrenUntilAnimationEnds();
  void modelChangeAnimatesWithoutReport();
  void tabReachesTheTreeAndRingsARow();
  void keysWalkTheTree_data();
  void keysWalkTheTree();
  void clickMovesTheKeyboardsRow();
  void openingMakesRowsInSightOnly();
  void keysReachRowsNotMadeYet_data();
  void keysReachRowsNotMadeYet();
  void selectionAndCurrentKeyMakeTheirRow();
  void topRowsAreMadeInSightOnly();
  void keysReachTopRowsNotMadeYet_data();
  void keysReachTopRowsNotMadeYet();
  void selectionFarDownTheTopWaitsForSight();
  void scrollingThroughKeepsTheTopRowsBounded();
  void keyboardsRowOutOfSightIsKeptAndMadeAgain();
  void deepChainStopsAtTheDeepestRow_data();
  void deepChainStopsAtTheDeepestRow();
  void menuByKeyOpensAtTheRow_data();
  void menuByKeyOpensAtTheRow();
  void crowdedNodeMakesTheRowsInSightOnly_data();
  void crowdedNodeMakesTheRowsInSightOnly();
};

void TstTreeView::taps_data() {
  QTest::addColumn<bool>("allowParentSelect");
  QTest::addColumn<bool>("supportParentDoubleTap");
  QTest::addColumn<QString>("target");
  QTest::addColumn<bool>("doubleTap");
  QTest::addColumn<QStringList>("taps");
  QTest::addColumn<QStringList>("expansions");

  // Parent "1", leaf "11" (shown once "1" is open).
  QTest::newRow("false/false parent tap toggles") << false << false << "1" << false
                                                  << QStringList{} << QStringList{"1:1"};
  QTest::newRow("false/false leaf tap selects") << false << false << "11" << false
                                                << QStringList{"11"} << QStringList{};
  QTest::newRow("false/false parent double tap: two toggles")
      << false << false << "1" << true << QStringList{} << QStringList{"1:1", "1:0"};
  QTest::newRow("true/false parent tap selects") << true << false << "1" << false
                                                 << QStringList{"1"} << QStringList{};
  QTest::newRow("true/false parent double tap: two selections")
      << true << false << "1" << true << QStringList{"1", "1"} << QStringList{};
  QTest::newRow("false/true parent tap toggles") << false << true << "1" << false
                                                 << QStringList{} << QStringList{"1:1"};
  QTest::newRow("true/true parent tap selects (after the wait)")
      << true << true << "1" << false << QStringList{"1"} << QStringList{};
  QTest::newRow("true/true parent double tap toggles only")
      << true << true << "1" << true << QStringList{} << QStringList{"1:1"};
  QTest::newRow("true/true leaf tap selects at once") << true << true << "11" << false
                                                      << QStringList{"11"} << QStringList{};
}

void TstTreeView::taps() {
  QFETCH(bool, allowParentSelect);
  QFETCH(bool, supportParentDoubleTap);
  QFETCH(QString, target);
  QFETCH(bool, doubleTap);
  QFETCH(QStringList, taps);
  QFETCH(QStringList, expansions);

  Owner owner;
  if (target == "11") owner.ctl = owner.ctl.withExpandToNode("11");
  TreeView* view = owner.make({.allowParentSelect = allowParentSelect,
                               .supportParentDoubleTap = supportParentDoubleTap});
  std::unique_ptr<TreeView> guard(view);
  TreeNode* row = view->rowOf(target);
  QVERIFY(row);
  QVERIFY(row->isVisible());
  const bool delayed = row->takesDoubleTap();
  QCOMPARE(delayed, target == "1" && allowParentSelect && supportParentDoubleTap);
  QVERIFY(QTest::qWaitForWindowExposed(view));
  click(row->labelPart(), doubleTap);
  if (delayed && !doubleTap) QCOMPARE(owner.taps, QStringList{});  // waits for a second click
  waitPastDoubleClick();
  QCOMPARE(owner.taps, taps);
  QCOMPARE(owner.expansions, expansions);
  // The rows follow the owner's model.
  TreeNode* after = view->rowOf(target);
  QCOMPARE(after->isSelected(), !taps.isEmpty());
  QCOMPARE(after->isOpen(), after->node().expanded);
}

void TstTreeView::expanderAlwaysToggles() {
  Owner owner;
  std::unique_ptr<TreeView> view(owner.make({.allowParentSelect = true}));
  TreeNode* row = view->rowOf("1");
  QVERIFY(row->expander());
  QVERIFY(!row->childrenShown());
  QTest::mouseClick(row->expander(), Qt::LeftButton);
  QCOMPARE(owner.expansions, QStringList{"1:1"});
  QVERIFY(owner.taps.isEmpty());
  QVERIFY(row->isOpen());
  QVERIFY(row->childrenShown());
  QTRY_COMPARE(row->heightFactor(), 1.0);
  QVERIFY(view->rowOf("11")->isVisible());
  QVERIFY(!view->rowOf("11")->expander());  // a leaf has a blank instead
}

void TstTreeView::emptyParentShowsExpander() {
  Owner owner;
  std::unique_ptr<TreeView> view(owner.make({}));
  TreeNode* row = view->rowOf("2");
  QVERIFY(row->node().children.isEmpty());
  QVERIFY(row->expander());
  QTest::mouseClick(row->labelPart(), Qt::LeftButton);
  QCOMPARE(owner.expansions, QStringList{"2:1"});
  QVERIFY(row->childrenShown());
  QVERIFY(row->childRows().isEmpty());
  QCOMPARE(row->labelText()->font().weight(), QFont::Bold);  // shown as a parent
}

void TstTreeView::selectedRowColours() {
  Owner owner;
  owner.ctl = owner.ctl.withExpandToNode("11").copyWith(std::nullopt, QStringLiteral("11"));
  std::unique_ptr<TreeView> view(owner.make({}));
  const TreeViewTheme& theme = view->theme();
  TreeNode* sel = view->rowOf("11");
  TreeNode* other = view->rowOf("12");
  QVERIFY(sel->isSelected());
  QVERIFY(!other->isSelected());
  QCOMPARE(sel->labelText()->color(), theme.colorScheme.onPrimary);
  QVERIFY(sel->row()->autoFillBackground());
  QCOMPARE(sel->row()->palette().color(QPalette::Window), theme.colorScheme.primary);
  QVERIFY(!other->row()->autoFillBackground());
  QCOMPARE(other->labelText()->font().weight(), QFont::Normal);  // a leaf is plain
  // The owner selects another row: the colours move with it.
  view->setController(owner.ctl.copyWith(std::nullopt, QStringLiteral("12")));
  QVERIFY(!view->rowOf("11")->isSelected());
  QCOMPARE(view->rowOf("12")->labelText()->color(), theme.colorScheme.onPrimary);
}

void TstTreeView::closingKeepsChildrenUntilAnimationEnds() {
  Owner owner;
  owner.ctl = owner.ctl.withExpandToNode("1");
  std::unique_ptr<TreeView> view(owner.make({}));
  TreeNode* row = view->rowOf("1");
  QVERIFY(row->isOpen());
  QCOMPARE(row->heightFactor(), 1.0);  // starts open, without animation
  QTest::mouseClick(row->labelPart(), Qt::LeftButton);
  QCOMPARE(owner.expansions, QStringList{"1:0"});
  QVERIFY(!row->isOpen());
  QVERIFY(row->childrenShown());  // still in the layout while it closes
  QTRY_VERIFY(!row->childrenShown());
  QCOMPARE(row->heightFactor(), 0.0);
}

void TstTreeView::modelChangeAnimatesWithoutReport() {
  Owner owner;
  std::unique_ptr<TreeView> view(owner.make({}));
  TreeNode* row = view->rowOf("1");
  view->setController(owner.ctl.withExpandToNode("11"));  // the owner opens it itself
  QVERIFY(row->isOpen());
  QVERIFY(owner.expansions.isEmpty());
  QTRY_COMPARE(row->heightFactor(), 1.0);
  // Rows beyond the new model go; unknown keys have no row.
  view->setController(TreeViewController({sample()[1]}));
  QCOMPARE(view->rows().size(), 1);
  QVERIFY(!view->rowOf("999"));
  QCOMPARE(TreeView::of(view->rows()[0]), view.get());
}

namespace {

// The tree below a field in an active window, as a screen holds it.
struct KeyedTree {
  QWidget window;
  QLineEdit* field = new QLineEdit;
  Owner owner;
  TreeView* view = nullptr;

  explicit KeyedTree(const TreeViewOptions& o, QList<Node> nodes = sample()) {
    owner.ctl = TreeViewController(std::move(nodes));
    auto* v = new QVBoxLayout(&window);
    v->addWidget(field);
    view = owner.make(o);
    v->addWidget(view, 1);
    window.resize(300, 360);
    window.show();
    QApplication::setActiveWindow(&window);
  }
  QString current() const { return view->currentRow() ? view->currentRow()->node().key : QString(); }
  QWidget* ring() const { return view->findChild<QWidget*>("TreeFocusRing"); }
};

}  // namespace

void TstTreeView::tabReachesTheTreeAndRingsARow() {
  KeyedTree t({});
  QVERIFY(QTest::qWaitForWindowActive(&t.window));
  t.field->setFocus();
  QTest::keyClick(t.field, Qt::Key_Tab);
  QVERIFY(t.view->hasFocus());
  QCOMPARE(t.current(), QString("1"));  // nothing selected: the top row
  QWidget* ring = t.ring();
  QVERIFY(ring && ring->isVisible());
  QCOMPARE(ring->parentWidget(), t.view->rowOf("1")->row());
  QCOMPARE(ring->geometry(), t.view->rowOf("1")->row()->rect());
  QTest::keyClick(t.view, Qt::Key_Backtab, Qt::ShiftModifier);
  QVERIFY(t.field->hasFocus());
  QVERIFY(!ring->isVisible());
  // With a row selected the keyboard starts on it.
  t.owner.ctl = t.owner.ctl.copyWith(t.owner.ctl.withExpandToNode("12").children(), QString("12"));
  t.view->setController(t.owner.ctl);
  QTest::keyClick(t.field, Qt::Key_Tab);
  QCOMPARE(t.current(), QString("12"));
  QVERIFY(t.ring()->isVisible());
}

void TstTreeView::keysWalkTheTree_data() {
  QTest::addColumn<bool>("allowParentSelect");
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<QString>("current");
  QTest::addColumn<QStringList>("taps");
  QTest::addColumn<QStringList>("expansions");
  using K = QList<int>;
  // Rows: "1" (closed, children "11", "12"), "2" (an empty parent).
  QTest::newRow("down to the next top row") << false << K{Qt::Key_Down} << "2" << QStringList{} << QStringList{};
  QTest::newRow("down stops at the last") << false << K{Qt::Key_Down, Qt::Key_Down} << "2" << QStringList{} << QStringList{};
  QTest::newRow("right opens") << false << K{Qt::Key_Right} << "1" << QStringList{} << QStringList{"1:1"};
  QTest::newRow("right, right: first child") << false << K{Qt::Key_Right, Qt::Key_Right} << "11" << QStringList{} << QStringList{"1:1"};
  QTest::newRow("open, down walks the children") << false << K{Qt::Key_Right, Qt::Key_Down, Qt::Key_Down} << "12" << QStringList{} << QStringList{"1:1"};
  QTest::newRow("left on a child: its parent") << false << K{Qt::Key_Right, Qt::Key_End, Qt::Key_Up, Qt::Key_Left} << "1" << QStringList{} << QStringList{"1:1"};
  QTest::newRow("left closes") << false << K{Qt::Key_Right, Qt::Key_Left} << "1" << QStringList{} << QStringList{"1:1", "1:0"};
  QTest::newRow("end, home") << false << K{Qt::Key_Right, Qt::Key_End, Qt::Key_Home} << "1" << QStringList{} << QStringList{"1:1"};
  QTest::newRow("enter on a leaf selects") << false << K{Qt::Key_Right, Qt::Key_Down, Qt::Key_Return} << "11" << QStringList{"11"} << QStringList{"1:1"};
  QTest::newRow("space on a leaf selects") << false << K{Qt::Key_Right, Qt::Key_End, Qt::Key_Up, Qt::Key_Space} << "12" << QStringList{"12"} << QStringList{"1:1"};
  QTest::newRow("enter on a parent toggles it") << false << K{Qt::Key_Return} << "1" << QStringList{} << QStringList{"1:1"};
  QTest::newRow("parent select: enter selects at once") << true << K{Qt::Key_Return} << "1" << QStringList{"1"} << QStringList{};
}

void TstTreeView::keysWalkTheTree() {
  QFETCH(bool, allowParentSelect);
  QFETCH(QList<int>, keys);
  QFETCH(QString, current);
  QFETCH(QStringList, taps);
  QFETCH(QStringList, expansions);
  // With a double tap too: the keyboard's tap does not wait for a second one.
  KeyedTree t({.allowParentSelect = allowParentSelect, .supportParentDoubleTap = allowParentSelect});
  QVERIFY(QTest::qWaitForWindowActive(&t.window));
  t.view->setFocus(Qt::TabFocusReason);
  for (int k : keys) QTest::keyClick(t.view, Qt::Key(k));
  QCOMPARE(t.current(), current);
  QCOMPARE(t.owner.taps, taps);
  QCOMPARE(t.owner.expansions, expansions);
  QVERIFY(t.ring()->isVisible());
  QCOMPARE(t.ring()->parentWidget(), t.view->rowOf(current)->row());
  if (!taps.isEmpty()) QVERIFY(t.view->rowOf(current)->isSelected());
}

void TstTreeView::clickMovesTheKeyboardsRow() {
  KeyedTree t({});
  QVERIFY(QTest::qWaitForWindowActive(&t.window));
  click(t.view->rowOf("2")->labelPart(), false);
  QVERIFY(t.view->hasFocus());
  QCOMPARE(t.current(), QString("2"));
  QTest::keyClick(t.view, Qt::Key_Up);
  QCOMPARE(t.current(), QString("1"));
}

void TstTreeView::openingMakesRowsInSightOnly() {
  KeyedTree t({}, wide());
  QVERIFY(QTest::qWaitForWindowExposed(&t.window));
  TreeNode* top = t.view->rowOf("1");
  QTest::mouseClick(top->expander(), Qt::LeftButton);
  QVERIFY(top->isOpen());
  // About a screen of rows, the rest stood in for at their height.
  const qsizetype made = top->childRows().size();
  QVERIFY2(made >= 12 && made < 60, qPrintable(QString::number(made)));
  QCOMPARE(top->pendingRows(), 200 - made);
  QVERIFY(!t.view->rowOf("k199"));
  QScrollBar* bar = t.view->scrollArea()->verticalScrollBar();
  QTRY_VERIFY(bar->maximum() >= 190 * 22);  // the scroll range is the whole list's (rows of 22 px or more)
  // Scrolled to the end, rows are made as they come into sight, down to the
  // last; those far above go again.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        bar->setValue(bar->maximum());
        return t.view->rowOf("k199") != nullptr;
      }(),
      10000);
  TreeNode* last = t.view->rowOf("k199");
  QVERIFY(last);
  QTRY_VERIFY(!last->visibleRegion().isEmpty());
  QCOMPARE(last->node().label, QString("叶子199"));
  QTRY_VERIFY(top->firstChildRow() > 0);
  QVERIFY(!t.view->rowOf("k0"));
  QCOMPARE(top->pendingRows(), 200 - top->childRows().size());
}

void TstTreeView::keysReachRowsNotMadeYet_data() {
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<QString>("current");
  using K = QList<int>;
  K down40{Qt::Key_Right};
  for (int i = 0; i < 40; ++i) down40 << Qt::Key_Down;
  QTest::newRow("down past the rows made") << down40 << "k39";
  QTest::newRow("end: the last row") << K{Qt::Key_Right, Qt::Key_End} << "2";
  QTest::newRow("up from the last: the last child") << K{Qt::Key_Right, Qt::Key_End, Qt::Key_Up} << "k199";
  QTest::newRow("and up again") << K{Qt::Key_Right, Qt::Key_End, Qt::Key_Up, Qt::Key_Up} << "k198";
}

void TstTreeView::keysReachRowsNotMadeYet() {
  QFETCH(QList<int>, keys);
  QFETCH(QString, current);
  KeyedTree t({}, wide());
  QVERIFY(QTest::qWaitForWindowActive(&t.window));
  t.view->setFocus(Qt::TabFocusReason);
  for (int k : keys) QTest::keyClick(t.view, Qt::Key(k));
  QCOMPARE(t.current(), current);
  QCOMPARE(t.ring()->parentWidget(), t.view->rowOf(current)->row());
}

void TstTreeView::selectionAndCurrentKeyMakeTheirRow() {
  KeyedTree t({}, wide());
  QVERIFY(QTest::qWaitForWindowExposed(&t.window));
  // The owner selects a child far down, opened to it (as after a reload).
  t.owner.ctl = t.owner.ctl.copyWith(t.owner.ctl.withExpandToNode("k150").children(), QString("k150"));
  t.view->setController(t.owner.ctl);
  TreeNode* sel = t.view->rowOf("k150");
  QVERIFY(sel);
  QVERIFY(sel->isSelected());
  QVERIFY(t.view->rowOf("1")->pendingRows() > 0);  // not all of them
  t.view->setFocus(Qt::TabFocusReason);
  QCOMPARE(t.current(), QString("k150"));
  QTRY_COMPARE(t.view->rowOf("1")->heightFactor(), 1.0);  // opened to the end
  t.view->setCurrentKey("k180");
  QCOMPARE(t.current(), QString("k180"));
  QTRY_VERIFY(!t.view->rowOf("k180")->row()->visibleRegion().isEmpty());  // scrolled to
}

void TstTreeView::topRowsAreMadeInSightOnly() {
  KeyedTree t({}, tall());
  QVERIFY(QTest::qWaitForWindowExposed(&t.window));
  // About a screen of top rows, the rest stood in for at their height.
  const qsizetype made = t.view->rows().size();
  QVERIFY2(made >= 12 && made < 60, qPrintable(QString::number(made)));
  QCOMPARE(t.view->pendingRows(), 500 - made);
  QVERIFY(!t.view->rowOf("t499"));
  QScrollBar* bar = t.view->scrollArea()->verticalScrollBar();
  QTRY_VERIFY(bar->maximum() >= 490 * 22);  // the scroll range is the whole list's
  // A model of the same nodes keeps the rows made, and makes no more.
  t.owner.ctl = t.owner.ctl.copyWith(t.owner.ctl.toggleNode("t0"));
  t.view->setController(t.owner.ctl);
  QCOMPARE(t.view->rows().size(), made);
  QVERIFY(t.view->rowOf("c1"));  // the open row's children are made
  // Scrolled to the end, rows are made as they come into sight, down to the last.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        bar->setValue(bar->maximum());
        return t.view->rowOf("t499") != nullptr;
      }(),
      10000);
  TreeNode* last = t.view->rowOf("t499");
  QVERIFY(last);
  QTRY_VERIFY(!last->visibleRegion().isEmpty());
  QCOMPARE(last->node().label, QString("分类499"));
  // A shorter model drops the rows past its end.
  t.owner.ctl = TreeViewController(tall().mid(0, 3));
  t.view->setController(t.owner.ctl);
  QCOMPARE(t.view->rows().size(), 3);
  QCOMPARE(t.view->pendingRows(), 0);
}

void TstTreeView::keysReachTopRowsNotMadeYet_data() {
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<QString>("current");
  using K = QList<int>;
  K down100;
  for (int i = 0; i < 100; ++i) down100 << Qt::Key_Down;
  QTest::newRow("down past the top rows made") << down100 << "t100";
  QTest::newRow("end: the last top row") << K{Qt::Key_End} << "t499";
  QTest::newRow("up from the last") << K{Qt::Key_End, Qt::Key_Up} << "t498";
  QTest::newRow("end, then home") << K{Qt::Key_End, Qt::Key_Home} << "t0";
  QTest::newRow("into the first one's children") << K{Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down} << "t1";
}

void TstTreeView::keysReachTopRowsNotMadeYet() {
  QFETCH(QList<int>, keys);
  QFETCH(QString, current);
  KeyedTree t({}, tall());
  QVERIFY(QTest::qWaitForWindowActive(&t.window));
  t.view->setFocus(Qt::TabFocusReason);
  QCOMPARE(t.current(), QString("t0"));
  for (int k : keys) QTest::keyClick(t.view, Qt::Key(k));
  QCOMPARE(t.current(), current);
  QCOMPARE(t.ring()->parentWidget(), t.view->rowOf(current)->row());
  QTRY_VERIFY(!t.view->rowOf(current)->row()->visibleRegion().isEmpty());  // scrolled to
}

void TstTreeView::selectionFarDownTheTopWaitsForSight() {
  KeyedTree t({}, tall());
  QVERIFY(QTest::qWaitForWindowExposed(&t.window));
  const qsizetype made = t.view->rows().size();
  // The owner selects a top node far down (as the hall does with its last,
  // the root): the rows up to it are not made for it.
  t.owner.ctl = t.owner.ctl.copyWith(std::nullopt, QString("t450"));
  t.view->setController(t.owner.ctl);
  QCOMPARE(t.view->rows().size(), made);
  QVERIFY(!t.view->rowOf("t450"));
  t.view->setFocus(Qt::TabFocusReason);
  QCOMPARE(t.current(), QString("t0"));  // the top row, as nothing selected shows
  // Asked for by key, it is made, shown selected and scrolled to.
  t.view->setCurrentKey("t450");
  QCOMPARE(t.current(), QString("t450"));
  QVERIFY(t.view->rowOf("t450")->isSelected());
  QTRY_VERIFY(!t.view->rowOf("t450")->row()->visibleRegion().isEmpty());
}

void TstTreeView::scrollingThroughKeepsTheTopRowsBounded() {
  KeyedTree t({}, tall(5000));
  QVERIFY(QTest::qWaitForWindowExposed(&t.window));
  QScrollBar* bar = t.view->scrollArea()->verticalScrollBar();
  QTRY_VERIFY(bar->maximum() >= 4990 * 22);
  // A screen at a time down the whole list: rows come into sight and go again.
  qsizetype most = 0;
  for (int guard = 0; guard < 2000 && (!t.view->rowOf("t4999") || bar->value() < bar->maximum()); ++guard) {
    bar->setValue(bar->value() + t.view->scrollArea()->viewport()->height());
    // The rows brought into sight are made from the event loop.
    test::drainEvents();
    most = std::max(most, t.view->rows().size());
  }
  QVERIFY(t.view->rowOf("t4999"));
  QVERIFY2(most < 300, qPrintable(QString::number(most)));
  QVERIFY(!t.view->rowOf("t0"));
  QTRY_VERIFY(!t.view->rowOf("t4999")->visibleRegion().isEmpty());
  // The bar dragged to the middle, then back to the top: the rows there are
  // made, no more.
  bar->setValue(bar->maximum() / 2);
  QTRY_VERIFY([&] {
    const QList<TreeNode*> rows = t.view->rows();
    for (TreeNode* r : rows)
      if (!r->visibleRegion().isEmpty()) return r->node().key.mid(1).toInt() > 2000;
    return false;
  }());
  QVERIFY2(t.view->rows().size() < 300, qPrintable(QString::number(t.view->rows().size())));
  bar->setValue(0);
  QTRY_VERIFY(t.view->rowOf("t0") && !t.view->rowOf("t0")->visibleRegion().isEmpty());
  QTRY_VERIFY2(t.view->rows().size() < 300, qPrintable(QString::number(t.view->rows().size())));
  // End and Home from the keyboard: the last row and the first, rows bounded.
  t.view->setFocus(Qt::TabFocusReason);
  QTest::keyClick(t.view, Qt::Key_End);
  QCOMPARE(t.current(), QString("t4999"));
  QTRY_VERIFY(!t.view->rowOf("t4999")->row()->visibleRegion().isEmpty());
  QTRY_VERIFY2(t.view->rows().size() < 300, qPrintable(QString::number(t.view->rows().size())));
  QTest::keyClick(t.view, Qt::Key_Up);
  QCOMPARE(t.current(), QString("t4998"));
  QTest::keyClick(t.view, Qt::Key_Home);
  QCOMPARE(t.current(), QString("t0"));
  QCOMPARE(t.ring()->parentWidget(), t.view->rowOf("t0")->row());
  QTRY_VERIFY(!t.view->rowOf("t0")->row()->visibleRegion().isEmpty());
  QTRY_VERIFY2(t.view->rows().size() < 300, qPrintable(QString::number(t.view->rows().size())));
}

void TstTreeView::keyboardsRowOutOfSightIsKeptAndMadeAgain() {
  KeyedTree t({}, tall(3000));
  QVERIFY(QTest::qWaitForWindowActive(&t.window));
  t.view->setFocus(Qt::TabFocusReason);
  // "t2" is selected and is the keyboard's row; the first row is open.
  QTest::keyClick(t.view, Qt::Key_Down);
  QTest::keyClick(t.view, Qt::Key_Down);
  QTest::keyClick(t.view, Qt::Key_Return);
  QCOMPARE(t.owner.taps, QStringList{"t2"});
  t.owner.ctl = t.owner.ctl.copyWith(t.owner.ctl.toggleNode("t0"));
  t.view->setController(t.owner.ctl);
  QVERIFY(t.view->rowOf("c1"));
  // Scrolled far away with the bar: the rows there go.
  QScrollBar* bar = t.view->scrollArea()->verticalScrollBar();
  // The keys' scrolling to their row runs from the event loop: done first.
  test::drainEvents();
  bar->setValue(bar->maximum());
  QTRY_VERIFY(!t.view->rowOf("t2"));
  QTRY_VERIFY(t.view->rowOf("t2999"));
  QVERIFY(!t.ring()->isVisible());
  // A key goes on from the keyboard's row, brought back into sight.
  QTest::keyClick(t.view, Qt::Key_Down);
  QCOMPARE(t.current(), QString("t3"));
  QCOMPARE(t.ring()->parentWidget(), t.view->rowOf("t3")->row());
  QTRY_VERIFY(!t.view->rowOf("t3")->row()->visibleRegion().isEmpty());
  // Made again, the rows show the selection and the open row as they were.
  QVERIFY(t.view->rowOf("t2")->isSelected());
  QVERIFY(t.view->rowOf("t0")->isOpen());
  QVERIFY(t.view->rowOf("c1"));
  QTest::keyClick(t.view, Qt::Key_Up);
  QCOMPARE(t.current(), QString("t2"));
}


// A chain far deeper than rows can nest, opened all the way by the model:
// rows are made down to the deepest level, whose row shows its node as a
// leaf; the keyboard walks them, and the tree goes without a fault. Opened
// by keys, row after row, the walk ends on that deepest row.
void TstTreeView::deepChainStopsAtTheDeepestRow_data() {
  QTest::addColumn<int>("depth");
  QTest::newRow("30,000 levels") << 30000;
  QTest::newRow("100,000 levels") << 100000;
}

void TstTreeView::deepChainStopsAtTheDeepestRow() {
  QFETCH(int, depth);
  const int rows = TreeView::kMaxDepth;
  const QString deepestRow = QStringLiteral("d%1").arg(rows - 1);
  {
    KeyedTree t({}, chain(depth));
    QVERIFY(QTest::qWaitForWindowActive(&t.window));
    const QString last = QStringLiteral("d%1").arg(depth - 1);
    t.owner.ctl = t.owner.ctl.withExpandToNode(last).copyWith(std::nullopt, last);
    t.view->setController(t.owner.ctl);
    // The rows on the way down are made as the path opens.
    QTRY_VERIFY(t.view->rowOf(deepestRow));
    TreeNode* deepest = t.view->rowOf(deepestRow);
    QCOMPARE(deepest->depth(), rows - 1);
    QVERIFY(!deepest->expander());
    QVERIFY(!deepest->node().isParent());
    QVERIFY(!t.view->rowOf(QStringLiteral("d%1").arg(rows)));
    QCOMPARE(t.view->visibleRows().size(), rows);
    // The keyboard: the last row, up, Left to the parent, Right back down.
    t.view->setFocus(Qt::TabFocusReason);
    QTest::keyClick(t.view, Qt::Key_End);
    QCOMPARE(t.current(), deepestRow);
    QTest::keyClick(t.view, Qt::Key_Right);  // a leaf: nothing
    QCOMPARE(t.current(), deepestRow);
    QTest::keyClick(t.view, Qt::Key_Left);
    QCOMPARE(t.current(), QStringLiteral("d%1").arg(rows - 2));
    QTest::keyClick(t.view, Qt::Key_Left);  // closes it
    QCOMPARE(t.owner.expansions, QStringList{QStringLiteral("d%1:0").arg(rows - 2)});
    QTest::keyClick(t.view, Qt::Key_Right);  // opens it again
    QTest::keyClick(t.view, Qt::Key_Right);
    QCOMPARE(t.current(), deepestRow);
    QTest::keyClick(t.view, Qt::Key_Home);
    QCOMPARE(t.current(), QStringLiteral("d0"));
  }
  {
    KeyedTree t({}, chain(depth));
    QVERIFY(QTest::qWaitForWindowActive(&t.window));
    t.view->setFocus(Qt::TabFocusReason);
    // Right opens a row, Right again goes to its child: twice per level, and
    // more than enough to pass the deepest row.
    for (int i = 0; i < 2 * rows + 8; ++i) QTest::keyClick(t.view, Qt::Key_Right);
    QCOMPARE(t.current(), deepestRow);
    QCOMPARE(t.owner.expansions.size(), rows - 1);
    QCOMPARE(t.owner.expansions.last(), QStringLiteral("d%1:1").arg(rows - 2));
  }
}

namespace {

// Opens a menu where a context-menu event asks, as the hall's category page
// does for its tree.
struct MenuOwner : QObject {
  QList<QPoint> asked;  // global positions
  QPointer<QMenu> menu;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::ContextMenu) return QObject::eventFilter(o, e);
    const QPoint at = static_cast<QContextMenuEvent*>(e)->globalPos();
    asked << at;
    menu = new QMenu(static_cast<QWidget*>(o));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("新增"));
    menu->popup(at);
    return true;
  }
};

enum class MenuKey { shiftF10, menu, platform };

}  // namespace

Q_DECLARE_METATYPE(MenuKey)

void TstTreeView::menuByKeyOpensAtTheRow_data() {
  QTest::addColumn<MenuKey>("how");
  QTest::addColumn<bool>("tall");
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<QString>("row");
  using K = QList<int>;
  const K toChild{Qt::Key_Right, Qt::Key_Down, Qt::Key_Down};
  QTest::newRow("Shift+F10 on a child") << MenuKey::shiftF10 << false << toChild << "12";
  QTest::newRow("Menu key on a child") << MenuKey::menu << false << toChild << "12";
  // The platform turns the Menu key into a context-menu event of its own.
  QTest::newRow("platform's event on a child") << MenuKey::platform << false << toChild << "12";
  QTest::newRow("Shift+F10 at the end of a long tree") << MenuKey::shiftF10 << true << K{Qt::Key_End} << "t499";
  QTest::newRow("platform's event at the end") << MenuKey::platform << true << K{Qt::Key_End} << "t499";
  QTest::newRow("Shift+F10 before any move: the top row") << MenuKey::shiftF10 << false << K{} << "1";
}

void TstTreeView::menuByKeyOpensAtTheRow() {
  QFETCH(MenuKey, how);
  QFETCH(bool, tall);
  QFETCH(QList<int>, keys);
  QFETCH(QString, row);
  KeyedTree t({}, tall ? ::tall() : sample());
  QVERIFY(QTest::qWaitForWindowActive(&t.window));
  MenuOwner owner;
  t.view->installEventFilter(&owner);
  t.view->setFocus(Qt::TabFocusReason);
  for (int k : keys) QTest::keyClick(t.view, Qt::Key(k));
  test::drainEvents();
  // The row has come into sight (a parent's children open with a slide).
  QTRY_VERIFY(t.view->currentRow() && !t.view->currentRow()->row()->visibleRegion().isEmpty());
  QWindow* win = t.window.windowHandle();
  switch (how) {
    case MenuKey::shiftF10: QTest::keyClick(win, Qt::Key_F10, Qt::ShiftModifier); break;
    case MenuKey::menu: QTest::keyClick(win, Qt::Key_Menu); break;
    case MenuKey::platform: {
      QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(), QPoint());
      QCoreApplication::sendEvent(win, &e);
      break;
    }
  }
  QCOMPARE(owner.asked.size(), 1);
  TreeNode* r = t.view->rowOf(row);
  QVERIFY(r);
  QCOMPARE(t.current(), row);
  const QRect inSight(r->row()->mapToGlobal(QPoint(0, 0)), r->row()->size());
  QVERIFY2(inSight.contains(owner.asked.first()),
           qPrintable(QStringLiteral("asked at %1,%2; the row is %3,%4 %5x%6")
                          .arg(owner.asked.first().x())
                          .arg(owner.asked.first().y())
                          .arg(inSight.x())
                          .arg(inSight.y())
                          .arg(inSight.width())
                          .arg(inSight.height())));
  QVERIFY(owner.menu && owner.menu->isVisible());
  QVERIFY(inSight.contains(owner.menu->pos()));
  owner.menu->close();
}

// A node of 100,000 children: End, Page Down and Page Up, and the scroll bar
// dragged, make the rows in sight, not every row before them; the row reached
// shows its own text. Page keys move the keyboard's row by a view of rows.
void TstTreeView::crowdedNodeMakesTheRowsInSightOnly_data() {
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<int>("bar");    // the bar dragged to: -1 none, else per mille of its range
  QTest::addColumn<int>("child");  // the child reached (by key, or at the view's foot)
  QTest::addColumn<int>("pages");  // else: the child about so many views of rows down
  using K = QList<int>;
  QTest::newRow("end: the last child") << K{Qt::Key_End} << -1 << 99999 << 0;
  QTest::newRow("end, up") << K{Qt::Key_End, Qt::Key_Up} << -1 << 99998 << 0;
  QTest::newRow("end, page up") << K{Qt::Key_End, Qt::Key_PageUp} << -1 << -1 << -1;
  QTest::newRow("page down") << K{Qt::Key_PageDown} << -1 << -1 << 1;
  QTest::newRow("page down x4, page up") << K{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown,
                                               Qt::Key_PageDown, Qt::Key_PageUp}
                                         << -1 << -1 << 3;
  QTest::newRow("bar to the end") << K{} << 1000 << 99999 << 0;
  QTest::newRow("bar to the middle") << K{} << 500 << 50000 << 0;
  QTest::newRow("end, page down stays") << K{Qt::Key_End, Qt::Key_PageDown} << -1 << 99999 << 0;
}

void TstTreeView::crowdedNodeMakesTheRowsInSightOnly() {
  QFETCH(QList<int>, keys);
  QFETCH(int, bar);
  QFETCH(int, child);
  QFETCH(int, pages);
  constexpr int kCount = 100000;
  KeyedTree t({}, crowd(kCount));
  QVERIFY(QTest::qWaitForWindowActive(&t.window));
  TreeNode* big = t.view->rowOf("1");
  QVERIFY(big && big->isOpen());
  QScrollBar* scroll = t.view->scrollArea()->verticalScrollBar();
  QTRY_VERIFY(scroll->maximum() >= (kCount - 10) * 22);  // the range is the whole list's
  const int viewH = t.view->scrollArea()->viewport()->height();
  const int rowH = t.view->rowOf("k0")->height();
  t.view->setFocus(Qt::TabFocusReason);
  QCOMPARE(t.current(), QString("0"));
  const int startTop = t.view->rowOf("0")->mapTo(t.view->scrollArea()->widget(), QPoint()).y();
  auto index = [](const QString& key) { return key.startsWith('k') ? key.mid(1).toInt() : -1; };
  if (bar >= 0) {
    scroll->setValue(int(qint64(scroll->maximum()) * bar / 1000));
    // The rows in sight come from the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (TreeNode* r : t.view->visibleRows())
            if (r->node().key.startsWith('k') && !r->visibleRegion().isEmpty()) return true;
          return false;
        }(),
        10000);
  }
  for (int k : keys) QTest::keyClick(t.view, Qt::Key(k));
  QString reached;
  if (!keys.isEmpty()) {
    reached = t.current();
    QVERIFY(t.view->rowOf(reached));
    QTRY_VERIFY(!t.view->rowOf(reached)->row()->visibleRegion().isEmpty());  // scrolled to
    QCOMPARE(t.ring()->parentWidget(), t.view->rowOf(reached)->row());
  } else {
    // The child at the foot of the view, once the rows in sight are made.
    QTRY_VERIFY([&] {
      const int top = scroll->value();
      for (TreeNode* r : t.view->visibleRows()) {
        const QRect g(r->row()->mapTo(t.view->scrollArea()->widget(), QPoint()), r->row()->size());
        if (r->node().key.startsWith('k') && g.bottom() >= top + viewH - rowH) {
          reached = r->node().key;
          return true;
        }
      }
      return false;
    }());
  }
  TreeNode* row = t.view->rowOf(reached);
  QVERIFY(row);
  const int at = index(reached);
  QVERIFY2(at >= 0, qPrintable(reached));
  QCOMPARE(row->node().label, QStringLiteral("叶子%1").arg(at));
  QCOMPARE(row->labelText()->text(), QStringLiteral("叶子%1").arg(at));
  if (child >= 0) {
    // By the bar the rows are placed as their estimate says: near the child.
    if (keys.isEmpty() && bar < 1000) QVERIFY2(std::abs(at - child) < kCount / 50, qPrintable(reached));
    else QCOMPARE(at, child);
  } else if (pages > 0) {
    // A view of rows down from the top row "0" ("1" is the second row).
    const int top = row->mapTo(t.view->scrollArea()->widget(), QPoint()).y();
    const int moved = top - startTop;
    // Each page lands on the row at a view's height, less than a row from it.
    QVERIFY2(std::abs(moved - pages * viewH) <= int(keys.size()) * rowH,
             qPrintable(QString("moved %1 px for %2 views of %3 px").arg(moved).arg(pages).arg(viewH)));
  } else if (pages < 0) {
    QVERIFY2(at < kCount - 1 && at > kCount - 1 - 2 * viewH / rowH, qPrintable(reached));
  }
  // Only about the rows in sight were made, not every row before them.
  test::drainEvents();
  QVERIFY2(big->childRows().size() < 300, qPrintable(QString::number(big->childRows().size())));
  QVERIFY2(t.view->findChildren<TreeNode*>().size() < 400,
           qPrintable(QString::number(t.view->findChildren<TreeNode*>().size())));
}

QTEST_MAIN(TstTreeView)
#include "tst_tree_view.moc"
