// The paged list with painted rows: no widget per row, rows drawn only when
// in view, a tap hands over the row's index, a part of a pager's rows, and a
// sparse list that waits for a scroll before it asks for more.
#include "common/frame/pager.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <set>

using namespace qor;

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
    QTest::qWait(20);
    QCOMPARE(asked, 0);
    list.sync(pager, 100);
    QTest::qWait(20);
    QCOMPARE(asked, 0);
    list.scrollArea()->verticalScrollBar()->setValue(list.scrollArea()->verticalScrollBar()->maximum());
    QTRY_COMPARE(asked, 1);
  }
};

QTEST_MAIN(TstPagedListRows)
#include "tst_paged_list_rows.moc"
