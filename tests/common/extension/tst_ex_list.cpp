// Rows and columns: separators, packing along the axis, placement across it.
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace qor;

// These declarations let the test columns hold the two alignment enums.
Q_DECLARE_METATYPE(qor::MainAxis)
Q_DECLARE_METATYPE(qor::CrossAxis)

namespace {

// Puts the content in a zero-margin vertical layout, shows it and activates the layout so that
// geometry is set before returning. The returned window owns the content through parenting.
std::unique_ptr<QWidget> host(QWidget* content, QSize size) {
  auto w = std::make_unique<QWidget>();
  w->setObjectName("host");
  auto* lay = new QVBoxLayout(w.get());
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(content);
  w->resize(size);
  w->show();
  lay->activate();
  return w;
}

QWidget* fixedBox(const QString& name, int w, int h) {
  auto* b = new QWidget;
  b->setObjectName(name);
  b->setFixedSize(w, h);
  return b;
}

// n boxes, each fixed at 50x20 and named item0, item1 and so on.
QList<QWidget*> boxes(int n) {
  QList<QWidget*> out;
  for (int i = 0; i < n; ++i) out.append(fixedBox(QStringLiteral("item%1").arg(i), 50, 20));
  return out;
}

// The widgets of a row or column, in layout order.
QList<QWidget*> childrenOf(QWidget* box) {
  QList<QWidget*> out;
  for (int i = 0; i < box->layout()->count(); ++i) {
    // Layout items without a widget, such as stretches, are skipped.
    if (QWidget* w = box->layout()->itemAt(i)->widget()) out.append(w);
  }
  return out;
}

}  // namespace

class TestExList : public QObject {
  Q_OBJECT

 private slots:
  // n items with a separator give 2n-1 children: 3 give 5, 1 gives 1 and 0 gives 0.
  void separators_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("separator");
    QTest::addColumn<int>("children");
    QTest::newRow("three with") << 3 << true << 5;
    QTest::newRow("one with") << 1 << true << 1;
    QTest::newRow("none with") << 0 << true << 0;
    QTest::newRow("three without") << 3 << false << 3;
    QTest::newRow("two with") << 2 << true << 3;
  }
  void separators() {
    QFETCH(int, items);
    QFETCH(bool, separator);
    QFETCH(int, children);
    // Each case is run once as a row and once as a column.
    for (bool row : {true, false}) {
      int made = 0;
      Flex f;
      // The factory is called once per gap and names each separator sepN.
      if (separator) f.separator = [&made] {
        auto* s = new QLabel("|");
        s->setObjectName(QStringLiteral("sep%1").arg(made++));
        return s;
      };
      std::unique_ptr<QWidget> box(row ? ex::toRow(boxes(items), f) : ex::toColumn(boxes(items), f));
      const QList<QWidget*> kids = childrenOf(box.get());
      QCOMPARE(kids.size(), children);
      // The direct child count must match the layout count, so nothing extra is parented to the
      // box.
      QCOMPARE(box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), children);
      // Items and separators alternate, items first and last.
      for (int i = 0; i < kids.size(); ++i) {
        const bool isSep = kids[i]->objectName().startsWith("sep");
        QCOMPARE(isSep, separator && i % 2 == 1);
      }
    }
  }

  void nullItemsAreSkipped() {
    // Null entries are dropped before separators are placed, which leaves a, one gap and b.
    std::unique_ptr<QWidget> box(
        ex::toRow({nullptr, fixedBox("a", 5, 5), nullptr, fixedBox("b", 5, 5)},
                  {.separator = ex::gap(4)}));
    QCOMPARE(childrenOf(box.get()).size(), 3);
  }

  void gapSeparator() {
    // With a gap of 10 after a 50-wide box, the second box is at 60. In the column, a 7-high gap
    // after a 20-high box puts the second box at 27.
    QWidget* row = ex::toRow(boxes(2), {.separator = ex::gap(10)});
    auto win = host(row, QSize(300, 40));
    const QList<QWidget*> kids = childrenOf(row);
    QCOMPARE(kids[1]->width(), 10);
    QCOMPARE(kids[2]->x(), 60);
    QWidget* column = ex::toColumn(boxes(2), {.separator = ex::gap(7)});
    auto win2 = host(column, QSize(300, 300));
    QCOMPARE(childrenOf(column)[1]->height(), 7);
    QCOMPARE(childrenOf(column)[2]->y(), 27);
  }

  // Two boxes 50 wide in a row 300 wide.
  void mainAxis_data() {
    QTest::addColumn<MainAxis>("main");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    // The free space is 300-100 = 200. spaceAround puts 50 on each side of each box, giving 50 and
    // 200. spaceEvenly puts 66.7 in each of 3 gaps, giving 67 and 183.
    QTest::newRow("start") << MainAxis::start << 0 << 50;
    QTest::newRow("end") << MainAxis::end << 200 << 250;
    QTest::newRow("center") << MainAxis::center << 100 << 150;
    QTest::newRow("spaceBetween") << MainAxis::spaceBetween << 0 << 250;
    QTest::newRow("spaceAround") << MainAxis::spaceAround << 50 << 200;
    QTest::newRow("spaceEvenly") << MainAxis::spaceEvenly << 67 << 183;
  }
  void mainAxis() {
    QFETCH(MainAxis, main);
    QFETCH(int, first);
    QFETCH(int, second);
    const QList<QWidget*> items = boxes(2);
    QWidget* row = ex::toRow(items, {.mainAxisAlignment = main});
    auto win = host(row, QSize(300, 40));
    // A one-pixel tolerance covers rounding, as in spaceEvenly.
    QVERIFY(qAbs(items[0]->x() - first) <= 1);
    QVERIFY(qAbs(items[1]->x() - second) <= 1);
  }

  void mainAxisMinHugsItsContent() {
    // The min-size row shrinks to 3*50 = 150. The column then places it at (400-150)/2 = 125.
    QWidget* row = ex::toRow(boxes(3), {.mainAxisSize = MainAxisSize::min});
    QWidget* column = ex::toColumn({row});
    auto win = host(column, QSize(400, 100));
    QCOMPARE(row->width(), 150);
    QCOMPARE(row->x(), 125);  // centred across the column
  }

  // A default row takes the full width of its column and starts its items at 0.
  void maxRowFillsItsColumn() {
    const QList<QWidget*> items = boxes(2);
    QWidget* row = ex::toRow(items);
    QWidget* column = ex::toColumn({row});
    auto win = host(column, QSize(400, 100));
    QCOMPARE(row->width(), 400);
    QCOMPARE(items[0]->x(), 0);
  }

  // A 20-high box in a row 100 high.
  void crossAxis_data() {
    QTest::addColumn<CrossAxis>("cross");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("height");
    QTest::newRow("start") << CrossAxis::start << 0 << 20;
    QTest::newRow("center") << CrossAxis::center << 40 << 20;
    QTest::newRow("end") << CrossAxis::end << 80 << 20;
    // center gives (100-20)/2 = 40 and end gives 100-20 = 80. stretch reaches 100 only because its
    // maximum height is unbounded.
    QTest::newRow("stretch") << CrossAxis::stretch << 0 << 100;
  }
  void crossAxis() {
    QFETCH(CrossAxis, cross);
    QFETCH(int, y);
    QFETCH(int, height);
    auto* item = new QWidget;
    item->setObjectName("item");
    item->setFixedWidth(30);
    item->setMinimumHeight(20);
    item->setMaximumHeight(cross == CrossAxis::stretch ? QWIDGETSIZE_MAX : 20);
    QWidget* row = ex::toRow({item}, {.crossAxisAlignment = cross});
    auto win = host(row, QSize(300, 100));
    QCOMPARE(item->y(), y);
    QCOMPARE(item->height(), height);
  }

  // The field takes the whole column width even though its sibling is narrow.
  void fieldsFillAColumn() {
    auto* field = new QLineEdit;
    field->setObjectName("field");
    QWidget* column = ex::toColumn({field, fixedBox("narrow", 40, 10)});
    auto win = host(column, QSize(320, 200));
    QCOMPARE(field->width(), 320);
  }

  // Fields and alignment wrappers would grow in a plain layout; in a row only
  // expanded widgets do.
  void onlyExpandedGrowsAlong() {
    for (bool expand : {false, true}) {
      auto* field = new QLineEdit;
      field->setObjectName("field");
      auto* text = new QLabel("text");
      text->setObjectName("text");
      QWidget* box = fixedBox("box", 50, 10);
      QWidget* aligned = ex::alignLeft(text);
      QWidget* row = ex::toRow({expand ? ex::expanded(field) : field, aligned, box});
      auto win = host(row, QSize(600, 40));
      QCOMPARE(aligned->width(), aligned->sizeHint().width());
      if (expand) {
        // The expanded field takes all the spare room, so the 50-wide box ends at the right edge:
        // 600-50 = 550.
        QCOMPARE(box->x(), 550);
      } else {
        QCOMPARE(field->width(), field->sizeHint().width());
        // Without expanding, the items pack from 0 at their hint widths.
        QCOMPARE(box->x(), field->width() + aligned->width());
      }
    }
  }

  // Weights 1 and 2 split 330-30 = 300 into 100 and 200. Minimum width 0 keeps the fixed 1 px
  // start from skewing the split.
  void expandedShares() {
    auto* a = fixedBox("a", 1, 1);
    auto* b = fixedBox("b", 1, 1);
    for (QWidget* w : {a, b}) {
      w->setMinimumSize(0, 10);
      w->setMaximumSize(QWIDGETSIZE_MAX, 10);
    }
    QWidget* row = ex::toRow({ex::expanded(a), ex::expanded(b, 2), fixedBox("c", 30, 10)});
    auto win = host(row, QSize(330, 20));
    QCOMPARE(a->width(), 100);
    QCOMPARE(b->width(), 200);
  }

  void fluentForms() {
    // Three boxes with two gap separators make five children.
    std::unique_ptr<QWidget> row(ExListWidget(boxes(3)).toRow({.separator = ex::gap(2)}));
    QCOMPARE(childrenOf(row.get()).size(), 5);
    auto* text = new QLabel("x");
    text->setObjectName("x");
    // Here left 3 takes the place of the horizontal 10 on the left only, which gives margins of 3,
    // 0, 10 and 0.
    QWidget* w = ExWidget(text).padding({.horizontal = 10, .left = 3}).tight().center();
    std::unique_ptr<QWidget> owner(w);
    // Padding wraps the text, so it now has a parent whose layout holds the margins.
    QVERIFY(text->parentWidget());
    QCOMPARE(text->parentWidget()->layout()->contentsMargins(), QMargins(3, 0, 10, 0));
  }
};

QTEST_MAIN(TestExList)
#include "tst_ex_list.moc"
