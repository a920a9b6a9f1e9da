// The tree view on screen: taps and double taps by the two flags, the
// expander, selection colours and the closing animation.
#include "common/widgets/text_widget.h"
#include "common/widgets/treeview/tree_view.h"

#include <QApplication>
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

QTEST_MAIN(TstTreeView)
#include "tst_tree_view.moc"
