// The paged list over a pager: building rows, asking for the next page once
// at the end, the end of the data, refresh, stale generations, empty state.
#include "common/frame/pager.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace qor;

namespace {

// What a screen's controller does: holds the pager, answers later.
struct FakeOwner {
  Pager<int> pager{20};
  int refreshes = 0;
  int loadMores = 0;
  std::optional<quint64> pending;

  void onRefresh() {
    ++refreshes;
    pending = pager.refresh();
  }
  void onLoadMore() {
    ++loadMores;
    if (auto g = pager.loadMore()) pending = g;
  }
  // A code-0 reply with `n` rows numbered on from the last.
  void reply(int n) {
    QList<int> rows;
    for (int i = 0; i < n; ++i) rows << int(pager.count()) + i;
    pager.append(*pending, rows);
  }
};

QWidget* fixedRow(int h) {
  auto* w = new QWidget;
  w->setFixedHeight(h);
  return w;
}

}  // namespace

class TstPagedList : public QObject {
  Q_OBJECT

 private slots:
  void buildsRowsAndAppends();
  void asksForMoreOnceAtTheEnd();
  void endStopsAskingUntilRefresh();
  void refreshByButtonAndF5_data();
  void refreshByButtonAndF5();
  void staleReplyLeavesTheList();
  void emptyState();
  void gridTiles();
  void byHand();
  void hiddenListAsksNothing();
};

void TstPagedList::buildsRowsAndAppends() {
  FakeOwner o;
  QList<int> built;
  PagedList list([&](int i) {
    built << i;
    return fixedRow(30);
  });
  list.setSpacing(8);
  list.resize(300, 400);
  list.show();
  o.onRefresh();
  o.reply(3);
  list.sync(o.pager);
  QCOMPARE(list.count(), 3);
  QCOMPARE(built, (QList<int>{0, 1, 2}));
  QCOMPARE(list.itemAt(1)->y() - list.itemAt(0)->y(), 38);  // 30 high, 8 apart
  QCOMPARE(list.itemAt(0)->width(), list.scrollArea()->viewport()->width());

  // More rows of the same generation: only the new ones are built.
  auto g = o.pager.loadMore();
  o.pending = g;
  o.reply(2);
  list.sync(o.pager);
  QCOMPARE(list.count(), 5);
  QCOMPARE(built, (QList<int>{0, 1, 2, 3, 4}));

  // A fresh load rebuilds from the top.
  built.clear();
  o.onRefresh();
  o.reply(1);
  list.sync(o.pager);
  QCOMPARE(list.count(), 1);
  QCOMPARE(built, (QList<int>{0}));
}

void TstPagedList::asksForMoreOnceAtTheEnd() {
  FakeOwner o;
  PagedList list([](int) { return fixedRow(50); });
  list.setOnLoadMore([&] { o.onLoadMore(); });
  list.resize(300, 200);
  list.show();
  o.onRefresh();
  o.reply(20);  // 1000 px of rows in a 200 px view
  list.sync(o.pager);
  QTest::qWait(20);
  QCOMPARE(o.loadMores, 0);  // the end is not in view

  QScrollBar* bar = list.scrollArea()->verticalScrollBar();
  bar->setValue(bar->maximum());
  QTRY_COMPARE(o.loadMores, 1);
  QVERIFY(list.isLoading());
  QCOMPARE(list.footer()->text(), QString::fromUtf8(PagedList::kLoadingText));
  // Scrolling about at the end while the page is under way asks nothing more.
  bar->setValue(bar->maximum() - 10);
  bar->setValue(bar->maximum());
  list.resize(300, 220);
  list.sync(o.pager);  // the owner rebuilds while still busy
  QTest::qWait(20);
  QCOMPARE(o.loadMores, 1);

  o.reply(20);
  list.sync(o.pager);
  QCOMPARE(list.count(), 40);
  QTest::qWait(20);
  QCOMPARE(o.loadMores, 1);  // the new end is out of view again
  QCOMPARE(list.footer()->text(), QString::fromUtf8(PagedList::kMoreText));
}

void TstPagedList::endStopsAskingUntilRefresh() {
  FakeOwner o;
  PagedList list([](int) { return fixedRow(20); });
  list.setOnLoadMore([&] { o.onLoadMore(); });
  list.setOnRefresh([&] { o.onRefresh(); });
  list.resize(300, 400);
  list.show();
  o.onRefresh();
  o.reply(3);  // short: the end is in view at once
  list.sync(o.pager);
  QTRY_COMPARE(o.loadMores, 1);
  o.pager.end(*o.pending);  // code 4: no more data
  list.sync(o.pager);
  QVERIFY(list.atEnd());
  QCOMPARE(list.footer()->text(), QString::fromUtf8(PagedList::kEndText));
  QCOMPARE(list.count(), 3);  // the rows stay
  QTest::qWait(20);
  QCOMPARE(o.loadMores, 1);

  QTest::mouseClick(list.refreshButton(), Qt::LeftButton);
  QCOMPARE(o.refreshes, 2);
  o.reply(3);
  list.sync(o.pager);
  QVERIFY(!list.atEnd());
  QTRY_COMPARE(o.loadMores, 2);  // loading more works again
}

void TstPagedList::refreshByButtonAndF5_data() {
  QTest::addColumn<bool>("key");
  QTest::newRow("button") << false;
  QTest::newRow("F5") << true;
}

void TstPagedList::refreshByButtonAndF5() {
  QFETCH(bool, key);
  int refreshes = 0;
  PagedList list([](int) { return fixedRow(50); });
  list.setOnRefresh([&] { ++refreshes; });
  list.resize(300, 200);
  list.show();
  list.setCount(20);
  QScrollBar* bar = list.scrollArea()->verticalScrollBar();
  bar->setValue(300);
  QCOMPARE(list.refreshButton()->text(), QStringLiteral("刷新"));
  QCOMPARE(list.refreshButton()->objectName(), QStringLiteral("refresh"));
  if (key) QTest::keyClick(list.scrollArea(), Qt::Key_F5);
  else QTest::mouseClick(list.refreshButton(), Qt::LeftButton);
  QCOMPARE(refreshes, 1);
  QCOMPARE(bar->value(), 0);  // back to the top
}

void TstPagedList::staleReplyLeavesTheList() {
  // Two keyword loads overlap; the first one's reply comes last.
  FakeOwner o;
  PagedList list([&](int i) {
    auto* t = new TextWidget(QString::number(o.pager.items().at(i)), TextStyle::of(12));
    return t;
  });
  list.resize(300, 300);
  list.show();
  const quint64 first = o.pager.refresh();
  const quint64 second = o.pager.refresh();
  o.pager.append(second, QList<int>{7, 8});
  list.sync(o.pager);
  QVERIFY(!o.pager.append(first, QList<int>{1, 2, 3}));
  list.sync(o.pager);
  QCOMPARE(list.count(), 2);
  QCOMPARE(qobject_cast<TextWidget*>(list.itemAt(0))->text(), QStringLiteral("7"));
}

void TstPagedList::emptyState() {
  FakeOwner o;
  PagedList list([](int) { return fixedRow(20); });
  list.setOnLoadMore([&] { o.onLoadMore(); });
  list.setEmptyText(QStringLiteral("无申请单"));
  list.resize(300, 300);
  list.show();
  o.onRefresh();
  list.sync(o.pager);
  QVERIFY(!list.emptyLabel()->isHidden());
  QCOMPARE(list.emptyLabel()->text(), QString::fromUtf8(PagedList::kLoadingText));
  o.pager.end(*o.pending);  // code 4 on a fresh load: nothing found
  list.sync(o.pager);
  QCOMPARE(list.emptyLabel()->text(), QStringLiteral("无申请单"));
  QVERIFY(list.footer()->isHidden());
  // A fresh load with an empty first page (code 0) does not ask for page 2.
  o.onRefresh();
  o.reply(0);
  list.sync(o.pager);
  QTest::qWait(20);
  QCOMPARE(o.loadMores, 0);
  QCOMPARE(list.emptyLabel()->text(), QStringLiteral("无申请单"));
}

void TstPagedList::gridTiles() {
  PagedList list([](int) { return new QWidget; });
  list.setGrid(PagedGrid{.maxTileWidth = 220, .aspectRatio = 0.75, .mainSpacing = 10,
                         .crossSpacing = 8});
  list.resize(700, 600);
  list.show();
  list.setCount(7);
  const int vw = list.scrollArea()->viewport()->width();
  const int cols = int(std::ceil(double(vw) / (220 + 8)));
  QCOMPARE(list.itemAt(1)->y(), list.itemAt(0)->y());
  QCOMPARE(list.itemAt(cols)->x(), list.itemAt(0)->x());
  QVERIFY(list.itemAt(cols)->y() > list.itemAt(0)->y());
  const QWidget* t = list.itemAt(0);
  QVERIFY(t->width() <= 220);
  QVERIFY(qAbs(t->height() - t->width() / 0.75) <= 1.0);
  QCOMPARE(list.itemAt(cols)->y() - t->y(), t->height() + 10);
  QCOMPARE(list.itemAt(1)->x() - t->x(), t->width() + 8);
}

void TstPagedList::byHand() {
  int asks = 0;
  PagedList list([](int) { return fixedRow(20); });
  list.setOnLoadMore([&] { ++asks; });
  list.setOnRefresh([] {});
  list.resize(300, 300);
  list.show();
  list.setCount(2);
  QTRY_COMPARE(asks, 1);
  list.finishLoad(true);
  list.setCount(4);
  QTRY_COMPARE(asks, 2);
  list.finishLoad(false);
  QVERIFY(list.atEnd());
  list.finishLoad(true);  // nothing asked: ignored
  QVERIFY(list.atEnd());
  QTest::qWait(20);
  QCOMPARE(asks, 2);
  list.refresh();
  list.finishRefresh();
  QVERIFY(!list.atEnd());
  QTRY_COMPARE(asks, 3);
}

void TstPagedList::hiddenListAsksNothing() {
  int asks = 0;
  PagedList list([](int) { return fixedRow(20); });
  list.setOnLoadMore([&] { ++asks; });
  list.resize(300, 300);
  list.setCount(2);
  QTest::qWait(20);
  QCOMPARE(asks, 0);
  list.show();
  QTRY_COMPARE(asks, 1);
}

QTEST_MAIN(TstPagedList)
#include "tst_paged_list.moc"
