// The paged list with painted rows: no widget per row, rows drawn only when
// in view, a tap hands over the row's index, a part of a pager's rows, a
// sparse list that waits for a scroll before it asks for more, and the
// keyboard: Tab, the current row's ring, the moving keys, Enter and Space,
// and the footer as the last row.
#include "common/frame/pager.h"
#include "common/style/colors.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"
#include "support/testing.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <set>

using namespace qor;

namespace {

// A window with a field above a painted list of `rows` rows (36 high, 8
// apart) that records its taps and its asks for a next page; hovered rows are
// filled grey, others white.
struct KeyedList {
  QWidget window;
  QLineEdit* field = new QLineEdit;
  PagedList* list = new PagedList;
  Pager<int> pager{100};
  QList<int> taps;
  int asked = 0;

  explicit KeyedList(int rows) {
    auto* v = new QVBoxLayout(&window);
    v->addWidget(field);
    v->addWidget(list, 1);
    list->setSpacing(8);
    list->setRowPainter(
        36,
        [](QPainter& p, const QRect& r, int, bool hovered) {
          p.fillRect(r, hovered ? QColor(Qt::lightGray) : QColor(Qt::white));
        },
        [this](int i) { taps << i; });
    list->setOnLoadMore([this] { ++asked; });
    window.resize(400, 340);
    pager.append(pager.refresh(), QList<int>(rows));
    list->sync(pager);
  }
  bool show() {
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
  }
  QScrollBar* bar() const { return list->scrollArea()->verticalScrollBar(); }
  // Row `i` lies wholly inside the view.
  bool inView(int i) const {
    const QRect r = list->rowRect(i);
    return r.top() >= bar()->value() && r.bottom() < bar()->value() + list->scrollArea()->viewport()->height();
  }
  void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
};

}  // namespace

class TstPagedListRows : public QObject {
  Q_OBJECT
 private slots:
  void paintsOnlyRowsInView() {
    Pager<int> pager(100);
    std::set<int> painted;
    QList<int> taps;
    PagedList list;
    list.setSpacing(8);
    list.setRowPainter(
        36, [&](QPainter&, const QRect&, int i, bool) { painted.insert(i); }, [&](int i) { taps << i; });
    list.resize(400, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const auto gen = pager.refresh();
    QList<int> rows(5000);
    pager.append(gen, rows);
    list.sync(pager);
    QCOMPARE(list.count(), 5000);
    QVERIFY(list.isPainted());
    QVERIFY(!list.itemAt(0));
    QVERIFY(list.scrollArea()->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() < 5);
    list.repaint();
    QCoreApplication::processEvents();
    QVERIFY(!painted.empty());
    QVERIFY(*painted.rbegin() < 20);  // only what the view shows
    QCOMPARE(list.rowRect(2), QRect(0, 2 * 44, list.rowRect(2).width(), 36));
    QTest::mouseClick(list.scrollArea()->widget(), Qt::LeftButton, {}, list.rowRect(3).center());
    QCOMPARE(taps, QList<int>{3});
    // The gap between rows is no row.
    QTest::mouseClick(list.scrollArea()->widget(), Qt::LeftButton, {},
                      QPoint(10, list.rowRect(3).bottom() + 4));
    QCOMPARE(taps, QList<int>{3});
  }

  // A part of the pager's rows: its own count, the pager's state.
  void showsAPartOfThePager() {
    Pager<int> pager(100);
    PagedList list;
    list.setRowPainter(30, [](QPainter&, const QRect&, int, bool) {});
    const auto gen = pager.refresh();
    list.sync(pager, 0);
    QVERIFY(list.isLoading());
    pager.append(gen, QList<int>(100));
    list.sync(pager, 7);
    QCOMPARE(list.count(), 7);
    QVERIFY(!list.isLoading());
    pager.end(*pager.loadMore());
    list.sync(pager, 7);
    QVERIFY(list.atEnd());
    // After the end the pager still looks once more when asked to.
    QVERIFY(!pager.loadMore());
    const auto again = pager.loadAgain();
    QVERIFY(again);
    QVERIFY(pager.append(*again, QList<int>(3)));
    QVERIFY(!pager.atEnd());
    QCOMPARE(pager.count(), 103);
  }

  // A sparse list asks for more only once it is scrolled to its end.
  void sparseListWaits() {
    Pager<int> pager(100);
    int asked = 0;
    PagedList list;
    list.setRowPainter(30, [](QPainter&, const QRect&, int, bool) {});
    list.setOnLoadMore([&] { ++asked; });
    list.resize(400, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    pager.append(pager.refresh(), QList<int>(100));
    list.sync(pager, 2);
    qor::test::drainEvents();
    QCOMPARE(asked, 0);
    list.sync(pager, 100);
    qor::test::drainEvents();
    QCOMPARE(asked, 0);
    list.scrollArea()->verticalScrollBar()->setValue(list.scrollArea()->verticalScrollBar()->maximum());
    QTRY_COMPARE(asked, 1);
  }
  // Tab from the field above reaches the list, which rings its first row in view.
  void tabReachesTheList() {
    KeyedList t(100);
    QVERIFY(t.show());
    t.bar()->setValue(t.list->rowRect(10).top());
    t.field->setFocus();
    t.key(Qt::Key_Tab);
    QVERIFY(t.list->hasFocus());
    QCOMPARE(t.list->currentRow(), 10);
    // A list with no rows has no row to ring.
    KeyedList none(0);
    QVERIFY(none.show());
    none.list->setFocus(Qt::TabFocusReason);
    QCOMPARE(none.list->currentRow(), -1);
    none.key(Qt::Key_Down);
    none.key(Qt::Key_Return);
    QCOMPARE(none.list->currentRow(), -1);
    QVERIFY(none.taps.isEmpty());
  }

  // The moving keys, from row 0 of 100 rows (the view shows about 7 of them).
  void keysMoveTheCurrentRow_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("row");
    const int page = -1;  // stands for one view of rows
    QTest::newRow("down") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2;
    QTest::newRow("down then up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 1;
    QTest::newRow("up at the top stays") << QList<int>{Qt::Key_Up} << 0;
    QTest::newRow("page down") << QList<int>{Qt::Key_PageDown} << page;
    QTest::newRow("page down and up") << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp} << page;
    QTest::newRow("home after moving") << QList<int>{Qt::Key_PageDown, Qt::Key_Down, Qt::Key_Home} << 0;
    QTest::newRow("end: the footer") << QList<int>{Qt::Key_End} << 100;
    QTest::newRow("end, up: the last row") << QList<int>{Qt::Key_End, Qt::Key_Up} << 99;
    QTest::newRow("down at the footer stays") << QList<int>{Qt::Key_End, Qt::Key_Down} << 100;
  }
  void keysMoveTheCurrentRow() {
    QFETCH(QList<int>, keys);
    QFETCH(int, row);
    KeyedList t(100);
    QVERIFY(t.show());
    t.list->setFocus(Qt::TabFocusReason);
    QCOMPARE(t.list->currentRow(), 0);
    const int perView = t.list->scrollArea()->viewport()->height() / 44;
    QVERIFY(perView > 2 && perView < 20);
    if (row < 0) row = perView;
    for (int k : keys) t.key(Qt::Key(k));
    QCOMPARE(t.list->currentRow(), row);
    // The current row (or the footer) has been scrolled into view.
    if (row < 100) {
      QVERIFY2(t.inView(row), qPrintable(QString("row %1 at scroll %2").arg(row).arg(t.bar()->value())));
    } else {
      QCOMPARE(t.bar()->value(), t.bar()->maximum());
    }
    QVERIFY(t.taps.isEmpty());
    QCOMPARE(t.asked, 0);  // moving onto the footer asks for nothing
  }

  // Enter and Space tap the current row, as a click does; a held key taps once.
  void enterAndSpaceTapTheCurrentRow_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
  }
  void enterAndSpaceTapTheCurrentRow() {
    QFETCH(int, key);
    KeyedList t(100);
    QVERIFY(t.show());
    t.list->setFocus(Qt::TabFocusReason);
    t.key(Qt::Key_Down);
    t.key(Qt::Key_Down);
    t.key(Qt::Key(key));
    QCOMPARE(t.taps, QList<int>{2});
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(t.list, &repeat);
    QCOMPARE(t.taps, QList<int>{2});
    // A click moves the current row to the row clicked.
    QTest::mouseClick(t.list->scrollArea()->widget(), Qt::LeftButton, {}, t.list->rowRect(4).center());
    QCOMPARE(t.list->currentRow(), 4);
    QVERIFY(t.list->hasFocus());
    QCOMPARE(t.taps.last(), 4);
  }

  // The footer: reached by the keyboard it asks nothing; Enter on it asks for
  // the next page once, and the rows that come keep the keyboard there.
  void enterOnTheFooterAsksForTheNextPage() {
    KeyedList t(100);
    QVERIFY(t.show());
    t.list->setFocus(Qt::TabFocusReason);
    t.key(Qt::Key_End);
    QCOMPARE(t.list->currentRow(), 100);
    qor::test::drainEvents();
    QCOMPARE(t.asked, 0);
    t.key(Qt::Key_Return);
    QCOMPARE(t.asked, 1);
    QVERIFY(t.taps.isEmpty());
    t.key(Qt::Key_Return);  // under way: no second ask
    QCOMPARE(t.asked, 1);
    // The next page arrives: the keyboard is on its first row, nothing more is asked.
    const auto gen = t.pager.loadMore();
    QVERIFY(gen);
    t.pager.append(*gen, QList<int>(100));
    t.list->sync(t.pager);
    QCOMPARE(t.list->currentRow(), 100);
    qor::test::drainEvents();
    QCOMPARE(t.asked, 1);
    t.key(Qt::Key_Return);
    QCOMPARE(t.taps, QList<int>{100});
    // At the end of the data the footer is no row: End stops at the last row.
    t.pager.end(*t.pager.loadMore());
    t.list->sync(t.pager);
    t.key(Qt::Key_End);
    QCOMPARE(t.list->currentRow(), 199);
    t.key(Qt::Key_Down);
    QCOMPARE(t.list->currentRow(), 199);
  }

  // Fewer rows keep the keyboard's row inside them.
  void rowsChangingKeepTheCurrentRowInside() {
    KeyedList t(3);
    QVERIFY(t.show());
    t.list->setFocus(Qt::TabFocusReason);
    t.key(Qt::Key_Down);
    t.key(Qt::Key_Down);
    t.list->sync(t.pager, 1);
    QCOMPARE(t.list->currentRow(), 1);  // the footer, below the one row left
    t.key(Qt::Key_Up);
    t.key(Qt::Key_Return);
    QCOMPARE(t.taps, QList<int>{0});
  }

  // The rows made anew by a fresh load (emptied, then the reply): the
  // keyboard goes back to the row of the record it stood on, wherever that
  // stands now and scrolled into view, or, when the record has left, to the
  // row now at its place.
  void freshLoadReturnsToTheRecord_data() {
    QTest::addColumn<QList<int>>("ids");  // the records after the load
    QTest::addColumn<int>("expected");
    QList<int> moved;  // 700 (row 7 before) now at row 2
    for (int i : {10, 20, 700, 30}) moved << i;
    QTest::newRow("moved up") << moved << 2;
    QList<int> down;
    for (int i = 0; i < 60; ++i) down << (i == 50 ? 700 : 1000 + i);
    QTest::newRow("moved down, below the view") << down << 50;
    QList<int> gone;
    for (int i = 0; i < 20; ++i) gone << 1000 + i;
    QTest::newRow("gone: the row at its place") << gone << 7;
    QTest::newRow("gone, fewer rows: the last") << QList<int>{1, 2, 3} << 2;
  }
  void freshLoadReturnsToTheRecord() {
    QFETCH(QList<int>, ids);
    QFETCH(int, expected);
    KeyedList t(0);
    QList<int> before;
    for (int i = 0; i < 40; ++i) before << i * 100;
    t.pager.append(t.pager.refresh(), before);
    t.list->setRowKey([&t](int i) { return QString::number(t.pager.items().at(i)); });
    t.list->sync(t.pager);
    QVERIFY(t.show());
    t.list->setFocus(Qt::TabFocusReason);
    t.list->setCurrentRow(7);
    const quint64 gen = t.pager.refresh();
    t.list->sync(t.pager);  // no rows while the load is under way
    t.pager.append(gen, ids);
    t.list->sync(t.pager);
    QCOMPARE(t.list->currentRow(), expected);
    QVERIFY(t.inView(expected));
    t.key(Qt::Key_Return);
    QCOMPARE(t.taps, QList<int>{expected});
  }

  // "刷新" (F5) is the user's own fresh load: back to the top, the
  // keyboard's row too.
  void refreshGoesBackToTheTop() {
    KeyedList t(40);
    t.list->setRowKey([](int i) { return QString::number(i); });
    t.list->setOnRefresh([&t] { t.pager.refresh(); });
    QVERIFY(t.show());
    t.list->setFocus(Qt::TabFocusReason);
    t.list->setCurrentRow(20);
    t.key(Qt::Key_F5);
    t.list->sync(t.pager);
    t.pager.append(t.pager.generation(), QList<int>(40));
    t.list->sync(t.pager);
    QCOMPARE(t.list->currentRow(), 0);
    QCOMPARE(t.bar()->value(), 0);
  }

  // The current row wears a ring in the primary colour while the list has
  // focus; a hovered row only its fill.
  void currentRowIsRingedUnlikeHover() {
    KeyedList t(20);
    QVERIFY(t.show());
    QWidget* body = t.list->scrollArea()->widget();
    auto edge = [&](int row) {
      const QRect r = t.list->rowRect(row);
      return body->grab().toImage().pixelColor(r.left() + 1, r.center().y());
    };
    t.list->setFocus(Qt::TabFocusReason);
    t.key(Qt::Key_Down);
    QCOMPARE(edge(1), AppColors::primary());
    QCOMPARE(edge(2), QColor(Qt::white));
    QTest::mouseMove(body, t.list->rowRect(3).center());
    QTRY_COMPARE(edge(3), QColor(Qt::lightGray));
    QCOMPARE(edge(1), AppColors::primary());
    t.field->setFocus();
    QCOMPARE(edge(1), QColor(Qt::white));
  }
};

QTEST_MAIN(TstPagedListRows)
#include "tst_paged_list_rows.moc"
