// The paged list over a pager: building rows, asking for the next page once
// per gesture (a scroll that brings the footer into view, a tap on it) and
// never by itself, the footer's states, the end of the data, refresh, stale
// generations, empty and failed states, kept rows, rows built in slices.
#include "common/extension/ex_focus.h"
#include "common/extension/ex_widget.h"
#include "common/frame/pager.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"
#include "support/testing.h"

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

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

void tapFooter(PagedList& list) {
  QTest::mouseClick(list.footer(), Qt::LeftButton, {}, list.footer()->rect().center());
}

// Counts the style changes it is told of: one each time a parent it is
// placed in gives it the window's style sheet anew.
class StyledRow : public QWidget {
 public:
  int styleChanges = 0;

 protected:
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::StyleChange) ++styleChanges;
    QWidget::changeEvent(e);
  }
};

// Lets posted work (slices of rows, deferred checks) run.
void settle() { qor::test::drainEvents(); }

// Shows `list` `width` wide as the active window, loaded with a first page of
// `rows` rows from `o`; false when it never became active.
[[nodiscard]] bool showLoaded(PagedList& list, FakeOwner& o, int width, int rows) {
  list.setOnLoadMore([&o] { o.onLoadMore(); });
  list.resize(width, 300);
  list.show();
  QApplication::setActiveWindow(&list);
  if (!QTest::qWaitForWindowActive(&list)) return false;
  o.onRefresh();
  o.reply(rows);
  list.sync(o.pager);
  settle();
  return true;
}

// The rows of a test run for built and for painted rows alike.
void builtAndPainted() {
  QTest::addColumn<bool>("painted");
  QTest::newRow("built rows") << false;
  QTest::newRow("painted rows") << true;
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
  void shortListWaitsForATap();
  void replyNeverAsksByItself();
  void footerStates_data();
  void footerStates();
  void failedLoadSaysSo();
  void reloadKeepsRowsUntilItsReply();
  void updaterKeepsUnchangedRows();
  void hugePageIsBuiltInSlices();
  void rowsAheadComeLaterWhenAsked_data();
  void rowsAheadComeLaterWhenAsked();
  void failedNextPageIsAskedAgain_data();
  void failedNextPageIsAskedAgain();
  void tileFooterIsAFocusStop();
  void rowsAreBuiltOnceTheListIsInPlace();
  void arrowsMoveFocusRowByRow();
  void keysMoveFocusTileByTile_data();
  void keysMoveFocusTileByTile();
  void homeAndEndReachTheFirstAndLastRow();
  void footerRingGoesRoundItsText_data();
  void footerRingGoesRoundItsText();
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
  qor::test::drainEvents();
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
  qor::test::drainEvents();
  QCOMPARE(o.loadMores, 1);

  o.reply(20);
  list.sync(o.pager);
  QCOMPARE(list.count(), 40);
  qor::test::drainEvents();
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
  tapFooter(list);
  QCOMPARE(o.loadMores, 1);
  o.pager.end(*o.pending);  // code 4: no more data
  list.sync(o.pager);
  QVERIFY(list.atEnd());
  QCOMPARE(list.footer()->text(), QString::fromUtf8(PagedList::kEndText));
  QCOMPARE(list.count(), 3);  // the rows stay
  qor::test::drainEvents();
  QCOMPARE(o.loadMores, 1);

  QTest::mouseClick(list.refreshButton(), Qt::LeftButton);
  QCOMPARE(o.refreshes, 2);
  o.reply(3);
  list.sync(o.pager);
  QVERIFY(!list.atEnd());
  QCOMPARE(list.footer()->text(), QString::fromUtf8(PagedList::kMoreText));
  tapFooter(list);
  QCOMPARE(o.loadMores, 2);  // loading more works again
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
  qor::test::drainEvents();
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
  tapFooter(list);
  QCOMPARE(asks, 1);
  list.finishLoad(true);
  list.setCount(4);
  tapFooter(list);
  QCOMPARE(asks, 2);
  list.finishLoad(false);
  QVERIFY(list.atEnd());
  list.finishLoad(true);  // nothing asked: ignored
  QVERIFY(list.atEnd());
  qor::test::drainEvents();
  QCOMPARE(asks, 2);
  list.refresh();
  list.finishRefresh();
  QVERIFY(!list.atEnd());
  tapFooter(list);
  QCOMPARE(asks, 3);
}

void TstPagedList::hiddenListAsksNothing() {
  int asks = 0;
  PagedList list([](int) { return fixedRow(20); });
  list.setOnLoadMore([&] { ++asks; });
  list.resize(300, 300);
  list.setCount(2);
  settle();
  QCOMPARE(asks, 0);
  list.show();  // showing the footer is no gesture
  settle();
  QCOMPARE(asks, 0);
}

// Rows that do not fill the view: no page is asked for until the footer,
// which offers "加载更多", is tapped; then once.
void TstPagedList::shortListWaitsForATap() {
  FakeOwner o;
  PagedList list([](int) { return fixedRow(20); });
  list.setOnLoadMore([&] { o.onLoadMore(); });
  list.resize(300, 400);
  list.show();
  QVERIFY(QTest::qWaitForWindowExposed(&list));
  o.onRefresh();
  o.reply(3);
  list.sync(o.pager);
  list.resize(300, 420);  // a resize is no gesture either
  settle();
  QCOMPARE(o.loadMores, 0);
  QVERIFY(!list.footer()->isHidden());
  QCOMPARE(list.footer()->text(), QString::fromUtf8(PagedList::kMoreText));
  tapFooter(list);
  tapFooter(list);  // a second tap while the page is under way
  QCOMPARE(o.loadMores, 1);
  QCOMPARE(list.footer()->text(), QString::fromUtf8(PagedList::kLoadingText));
}

// A reply that leaves the footer in view (a code-0 page without rows) does
// not ask again: the list would page for ever.
void TstPagedList::replyNeverAsksByItself() {
  FakeOwner o;
  PagedList list([](int) { return fixedRow(50); });
  list.setOnLoadMore([&] { o.onLoadMore(); });
  list.resize(300, 200);
  list.show();
  QVERIFY(QTest::qWaitForWindowExposed(&list));
  o.onRefresh();
  o.reply(20);
  list.sync(o.pager);
  QScrollBar* bar = list.scrollArea()->verticalScrollBar();
  bar->setValue(bar->maximum());
  QCOMPARE(o.loadMores, 1);
  for (int round = 0; round < 3; ++round) {
    o.reply(0);  // Code 0, no rows: a success, the page advances
    list.sync(o.pager);
    settle();
    QCOMPARE(o.loadMores, 1 + round);
    QCOMPARE(list.footer()->text(), QString::fromUtf8(PagedList::kMoreText));
    // Scrolling about while the footer stays in view asks nothing.
    bar->setValue(bar->maximum() - 5);
    bar->setValue(bar->maximum());
    settle();
    QCOMPARE(o.loadMores, 1 + round);
    tapFooter(list);
    QCOMPARE(o.loadMores, 2 + round);
  }
  QCOMPARE(o.pager.page(), 5);
  // Scrolling away and back is a gesture of its own.
  o.reply(0);
  list.sync(o.pager);
  bar->setValue(0);
  bar->setValue(bar->maximum());
  QCOMPARE(o.loadMores, 5);
}

// What the footer says after a next page's reply.
void TstPagedList::footerStates_data() {
  QTest::addColumn<QString>("reply");
  QTest::addColumn<QString>("footer");
  QTest::addColumn<int>("rows");
  QTest::newRow("code 0 with rows") << "rows" << QString::fromUtf8(PagedList::kMoreText) << 25;
  QTest::newRow("code 0 without rows") << "empty" << QString::fromUtf8(PagedList::kMoreText) << 20;
  QTest::newRow("code 4") << "end" << QString::fromUtf8(PagedList::kEndText) << 20;
  QTest::newRow("failed on its way")
      << "fail" << QStringLiteral("加载失败:连接不上，点击重试") << 20;
  QTest::newRow("under way") << "none" << QString::fromUtf8(PagedList::kLoadingText) << 20;
}

void TstPagedList::footerStates() {
  QFETCH(QString, reply);
  QFETCH(QString, footer);
  QFETCH(int, rows);
  FakeOwner o;
  PagedList list([](int) { return fixedRow(30); });
  list.setOnLoadMore([&] { o.onLoadMore(); });
  list.resize(300, 300);
  list.show();
  o.onRefresh();
  o.reply(20);
  list.sync(o.pager);
  QCOMPARE(list.footer()->text(), QString::fromUtf8(PagedList::kMoreText));
  tapFooter(list);
  QCOMPARE(o.loadMores, 1);
  list.sync(o.pager);  // the owner tells the list of its busy pager
  if (reply == "rows") o.reply(5);
  else if (reply == "empty") o.reply(0);
  else if (reply == "end") o.pager.end(*o.pending);
  else if (reply == "fail") o.pager.fail(*o.pending, QStringLiteral("连接不上"));
  list.sync(o.pager);
  QCOMPARE(list.footer()->text(), footer);
  QCOMPARE(list.count(), rows);
  QVERIFY(list.emptyLabel()->isHidden());
  settle();
  QCOMPARE(o.loadMores, 1);
}

// A first load that failed on its way is no empty result: "加载失败" with the
// cause, and "刷新" to try again; "暂无数据" only after a reply.
void TstPagedList::failedLoadSaysSo() {
  FakeOwner o;
  PagedList list([](int) { return fixedRow(30); });
  list.setOnRefresh([&] { o.onRefresh(); });
  list.setOnLoadMore([&] { o.onLoadMore(); });
  list.resize(300, 300);
  list.show();
  o.onRefresh();
  o.pager.fail(*o.pending, QStringLiteral("连接不上"));
  list.sync(o.pager);
  QVERIFY(!list.emptyLabel()->isHidden());
  QCOMPARE(list.emptyLabel()->text(), QStringLiteral("加载失败:连接不上"));
  QVERIFY(list.emptyRefreshButton()->isVisible());
  QCOMPARE(list.emptyRefreshButton()->text(), QStringLiteral("刷新"));
  QTest::mouseClick(list.emptyRefreshButton(), Qt::LeftButton);
  QCOMPARE(o.refreshes, 2);
  list.sync(o.pager);
  QCOMPARE(list.emptyLabel()->text(), QString::fromUtf8(PagedList::kLoadingText));
  QVERIFY(!list.emptyRefreshButton()->isVisible());
  o.pager.end(*o.pending);  // this time a reply without rows
  list.sync(o.pager);
  QCOMPARE(list.emptyLabel()->text(), QString::fromUtf8(PagedList::kEmptyText));
  QVERIFY(!list.emptyRefreshButton()->isVisible());
  // By hand as well.
  list.setFailure(QStringLiteral("超时"));
  QCOMPARE(list.emptyLabel()->text(), QStringLiteral("加载失败:超时"));
  list.setFailure({});
  QCOMPARE(list.emptyLabel()->text(), QString::fromUtf8(PagedList::kEmptyText));
}

// reload(): the rows stay, untouched, until the reply; then the new rows, or
// the empty list after a failure.
void TstPagedList::reloadKeepsRowsUntilItsReply() {
  FakeOwner o;
  int built = 0;
  PagedList list([&](int) {
    ++built;
    return fixedRow(30);
  });
  list.resize(300, 300);
  list.show();
  o.onRefresh();
  o.reply(4);
  list.sync(o.pager);
  QWidget* first = list.itemAt(0);
  built = 0;
  const quint64 a = o.pager.reload();
  list.sync(o.pager);
  const quint64 b = o.pager.reload();  // the next keystroke
  list.sync(o.pager);
  QVERIFY(!o.pager.append(a, QList<int>{9}));  // stale
  list.sync(o.pager);
  QCOMPARE(list.count(), 4);
  QCOMPARE(list.itemAt(0), first);
  QCOMPARE(built, 0);
  QVERIFY(list.isLoading());
  QVERIFY(o.pager.append(b, QList<int>{1, 2}));
  list.sync(o.pager);
  QCOMPARE(o.pager.items(), (QList<int>{1, 2}));
  QCOMPARE(list.count(), 2);
  QCOMPARE(built, 2);

  const quint64 c = o.pager.reload();
  list.sync(o.pager);
  QCOMPARE(list.count(), 2);
  o.pager.fail(c, QStringLiteral("连接不上"));
  list.sync(o.pager);
  QCOMPARE(list.count(), 0);
  QCOMPARE(list.emptyLabel()->text(), QStringLiteral("加载失败:连接不上"));
}

// With an updater, rows it can show again are kept; the others are built.
void TstPagedList::updaterKeepsUnchangedRows() {
  FakeOwner o;
  QList<int> built;
  PagedList list([&](int i) {
    built << i;
    auto* w = fixedRow(30);
    w->setProperty("v", o.pager.items().at(i));
    return w;
  });
  list.setUpdater([&](QWidget* w, int i) { return w->property("v").toInt() == o.pager.items().at(i); });
  list.resize(300, 300);
  list.show();
  o.onRefresh();
  o.reply(6);
  list.sync(o.pager);
  QList<QWidget*> before;
  for (int i = 0; i < 6; ++i) before << list.itemAt(i);
  built.clear();
  o.pager.items().swapItemsAt(4, 5);  // a reorder
  list.sync(o.pager);
  QCOMPARE(built, (QList<int>{4, 5}));
  for (int i = 0; i < 4; ++i) QCOMPARE(list.itemAt(i), before[i]);
  QCOMPARE(list.itemAt(4)->property("v").toInt(), 5);
  // A fresh load with the same records keeps every row.
  built.clear();
  const auto g = o.pager.reload();
  o.pager.append(g, QList<int>{0, 1, 2, 3, 5, 4});
  list.sync(o.pager);
  QVERIFY(built.isEmpty());
  QCOMPARE(list.itemAt(0), before[0]);
}

// 100,000 rows in one reply: the list answers at once, builds the rows near
// the view, and more as the user scrolls; the footer shows once all are built.
void TstPagedList::hugePageIsBuiltInSlices() {
  FakeOwner o;
  PagedList list([](int) { return fixedRow(30); });
  list.setOnLoadMore([&] { o.onLoadMore(); });
  list.resize(300, 300);
  list.show();
  QVERIFY(QTest::qWaitForWindowExposed(&list));
  o.onRefresh();
  o.reply(100000);
  list.sync(o.pager);
  QCOMPARE(list.count(), 100000);
  settle();
  QVERIFY(list.builtCount() < 500);
  QVERIFY(list.footer()->isHidden());
  const int before = list.builtCount();
  QScrollBar* bar = list.scrollArea()->verticalScrollBar();
  bar->setValue(bar->maximum());
  settle();
  QVERIFY(list.builtCount() > before);
  QVERIFY(list.builtCount() < 1000);
  QCOMPARE(o.loadMores, 0);  // the end of the built rows is not the footer
}

// A list made anew at each tap builds at once only the rows its window can
// show, and those ahead of the view from the event loop; by default the
// first 60 rows are built at once whatever the view.
void TstPagedList::rowsAheadComeLaterWhenAsked_data() {
  QTest::addColumn<bool>("aheadLater");
  QTest::newRow("ahead later") << true;
  QTest::newRow("by default") << false;
}
void TstPagedList::rowsAheadComeLaterWhenAsked() {
  QFETCH(bool, aheadLater);
  PagedList list([](int) { return fixedRow(30); });
  list.setBuildAheadLater(aheadLater);
  list.setRefreshButtonVisible(false);
  list.setSpacing(8);
  list.resize(300, 380);
  list.show();
  QVERIFY(QTest::qWaitForWindowExposed(&list));
  list.setCount(1000);
  const int atOnce = list.builtCount();
  const int inWindow = 380 / 38 + 1;
  if (aheadLater) {
    QVERIFY2(atOnce >= inWindow && atOnce <= inWindow + 8, qPrintable(QString::number(atOnce)));
    QCOMPARE(list.itemAt(0)->y(), 0);
    // The view and two views below it, once the event loop has come round.
    QTRY_VERIFY(list.builtCount() >= 3 * inWindow - 3);
  } else {
    QVERIFY2(atOnce >= 60, qPrintable(QString::number(atOnce)));
  }
  settle();
  QVERIFY(list.builtCount() < 200);
}

// A next page that failed on its way is no end of the data: the footer says
// so, and a tap on it (or Enter on the painted footer row) asks for the same
// page again, once.
void TstPagedList::failedNextPageIsAskedAgain_data() { builtAndPainted(); }

void TstPagedList::failedNextPageIsAskedAgain() {
  QFETCH(bool, painted);
  FakeOwner o;
  PagedList list([](int) { return fixedRow(30); });
  if (painted) list.setRowPainter(30, [](QPainter&, const QRect&, int, bool) {});
  list.setOnLoadMore([&] { o.onLoadMore(); });
  list.resize(300, 300);
  list.show();
  QApplication::setActiveWindow(&list);
  o.onRefresh();
  o.reply(20);
  list.sync(o.pager);
  auto ask = [&] {
    if (!painted) {
      tapFooter(list);
      return;
    }
    list.setFocus();
    list.setCurrentRow(list.count());  // the footer's row
    QTest::keyClick(&list, Qt::Key_Return);
  };
  ask();
  QCOMPARE(o.loadMores, 1);
  QCOMPARE(o.pager.page(), 2);
  list.sync(o.pager);
  o.pager.fail(*o.pending, QStringLiteral("连接不上"));
  list.sync(o.pager);
  QVERIFY(!o.pager.atEnd());
  QCOMPARE(list.footer()->text(), QStringLiteral("加载失败:连接不上，点击重试"));
  QVERIFY(list.footer()->isVisible());
  QCOMPARE(list.count(), 20);
  settle();
  QCOMPARE(o.loadMores, 1);  // nothing asked by itself
  ask();
  QCOMPARE(o.loadMores, 2);
  QVERIFY(o.pager.busy());
  QCOMPARE(o.pager.page(), 2);  // the page that failed, again
  list.sync(o.pager);
  QCOMPARE(list.footer()->text(), QString::fromUtf8(PagedList::kLoadingText));
  o.reply(5);
  list.sync(o.pager);
  QCOMPARE(list.count(), 25);
  QCOMPARE(list.footer()->text(), QString::fromUtf8(PagedList::kMoreText));
}

// Below tiles (built rows) the footer is a focus stop while it may ask for
// more: Enter and Space on it ask for the next page; at the end it is no stop.
void TstPagedList::tileFooterIsAFocusStop() {
  FakeOwner o;
  PagedList list([](int) { return new QWidget; });
  list.setGrid(PagedGrid{.maxTileWidth = 100, .aspectRatio = 1.0});
  QVERIFY(showLoaded(list, o, 420, 20));
  TextWidget* footer = list.footer();
  QCOMPARE(footer->text(), QString::fromUtf8(PagedList::kMoreText));
  QVERIFY(ex::tabStops(&list).contains(footer));
  footer->setFocus(Qt::TabFocusReason);
  QVERIFY(footer->hasFocus());
  QCOMPARE(o.loadMores, 0);  // focus alone asks nothing
  QTest::keyClick(footer, Qt::Key_Return);
  QCOMPARE(o.loadMores, 1);
  list.sync(o.pager);
  QTest::keyClick(footer, Qt::Key_Space);
  QCOMPARE(o.loadMores, 1);  // one page at a time
  o.reply(20);
  list.sync(o.pager);
  QTest::keyClick(footer, Qt::Key_Space);
  QCOMPARE(o.loadMores, 2);
  list.sync(o.pager);
  o.pager.end(*o.pending);
  list.sync(o.pager);
  QCOMPARE(footer->text(), QString::fromUtf8(PagedList::kEndText));
  QVERIFY(!ex::tabStops(&list).contains(footer));
}

// Built rows: Up and Down move focus to the row below or above, to the same
// control of it, and the view follows; the scroll area never takes them to
// scroll away from focus. Below the last row is the footer, and moving onto
// it asks for nothing.
void TstPagedList::arrowsMoveFocusRowByRow() {
  FakeOwner o;
  PagedList list([](int i) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("Row"));
    row->setFixedHeight(50);
    ex::tapOn(row, [] {});
    auto* act = new QToolButton(row);
    act->setObjectName(QStringLiteral("Act"));
    act->setText(QString::number(i));
    act->move(200, 10);
    return row;
  });
  list.setSpacing(8);
  QVERIFY(showLoaded(list, o, 400, 20));
  QCOMPARE(list.builtCount(), 20);
  QScrollBar* bar = list.scrollArea()->verticalScrollBar();
  auto inView = [&](QWidget* w) {
    const QRect r(w->mapTo(list.scrollArea()->widget(), QPoint(0, 0)), w->size());
    return r.top() >= bar->value() && r.bottom() < bar->value() + list.scrollArea()->viewport()->height();
  };
  auto key = [](Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget(), k);
    settle();
  };
  auto rowOf = [&](QWidget* w) {
    for (int i = 0; i < list.builtCount(); ++i)
      if (list.itemAt(i) == w || list.itemAt(i)->isAncestorOf(w)) return i;
    return -1;
  };
  list.itemAt(0)->setFocus(Qt::TabFocusReason);
  for (int i = 1; i <= 9; ++i) {
    key(Qt::Key_Down);
    QVERIFY2(QApplication::focusWidget() == list.itemAt(i),
             qPrintable(QString("row %1: focus on row %2").arg(i).arg(rowOf(QApplication::focusWidget()))));
    QVERIFY2(inView(list.itemAt(i)), qPrintable(QString("row %1").arg(i)));
  }
  key(Qt::Key_Up);
  QCOMPARE(QApplication::focusWidget(), list.itemAt(8));
  // A control of a row: the same control of the next row.
  list.itemAt(3)->findChild<QToolButton*>("Act")->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Down);
  QCOMPARE(QApplication::focusWidget(), list.itemAt(4)->findChild<QToolButton*>("Act"));
  QVERIFY(inView(list.itemAt(4)));
  // At the top, Up leaves focus where it is.
  list.itemAt(0)->setFocus(Qt::TabFocusReason);
  const int scrolled = bar->value();
  key(Qt::Key_Up);
  QCOMPARE(QApplication::focusWidget(), list.itemAt(0));
  QCOMPARE(bar->value(), scrolled);
  // Past the last row: the footer, in view, and no page asked for.
  list.itemAt(19)->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Down);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list.footer()));
  QVERIFY(inView(list.footer()));
  QCOMPARE(o.loadMores, 0);
  key(Qt::Key_Up);
  QCOMPARE(QApplication::focusWidget(), list.itemAt(19));
}

// Tiles: Left and Right move by tile (on into the next line), Up and Down by
// line, Home and End to the first tile and the last (built first when it is
// far below the view), and the view follows. Places are (line, column);
// line -1 is the last tile, -2 the footer.
void TstPagedList::keysMoveFocusTileByTile_data() {
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<QPoint>("to");
  using K = QList<int>;
  const int last = -2000;  // the last column of a full line
  QTest::newRow("right") << QPoint(0, 0) << K{Qt::Key_Right} << QPoint(0, 1);
  QTest::newRow("right, right, left") << QPoint(0, 0) << K{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << QPoint(0, 1);
  QTest::newRow("left at the first stays") << QPoint(0, 0) << K{Qt::Key_Left} << QPoint(0, 0);
  QTest::newRow("right at a line's end: the next line") << QPoint(0, last) << K{Qt::Key_Right} << QPoint(1, 0);
  QTest::newRow("left at a line's start: the line above") << QPoint(2, 0) << K{Qt::Key_Left} << QPoint(1, last);
  QTest::newRow("down") << QPoint(0, 1) << K{Qt::Key_Down} << QPoint(1, 1);
  QTest::newRow("down, down, up") << QPoint(0, 2) << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << QPoint(1, 2);
  QTest::newRow("up at the top stays") << QPoint(0, 1) << K{Qt::Key_Up} << QPoint(0, 1);
  QTest::newRow("home") << QPoint(3, 2) << K{Qt::Key_Home} << QPoint(0, 0);
  QTest::newRow("end, far below the view") << QPoint(0, 1) << K{Qt::Key_End} << QPoint(-1, 0);
  QTest::newRow("end, home") << QPoint(0, 1) << K{Qt::Key_End, Qt::Key_Home} << QPoint(0, 0);
  QTest::newRow("end, up") << QPoint(0, 0) << K{Qt::Key_End, Qt::Key_Up} << QPoint(39, 1);
  QTest::newRow("down into a shorter last line: its last tile") << QPoint(39, last) << K{Qt::Key_Down} << QPoint(-1, 0);
  QTest::newRow("down from the last line: the footer") << QPoint(-1, 0) << K{Qt::Key_Down} << QPoint(-2, 0);
  QTest::newRow("right at the last tile stays") << QPoint(-1, 0) << K{Qt::Key_Right} << QPoint(-1, 0);
  QTest::newRow("up from the footer: the last tile") << QPoint(-1, 0) << K{Qt::Key_Down, Qt::Key_Up} << QPoint(-1, 0);
}

void TstPagedList::keysMoveFocusTileByTile() {
  QFETCH(QPoint, from);
  QFETCH(QList<int>, keys);
  QFETCH(QPoint, to);
  FakeOwner o;
  PagedList list([](int i) {
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("Tile%1").arg(i));
    tile->setFocusPolicy(Qt::TabFocus);
    return tile;
  });
  list.setGrid(PagedGrid{.maxTileWidth = 100, .aspectRatio = 1.0});
  QVERIFY(showLoaded(list, o, 420, 4));
  int cols = 0;
  while (cols < list.builtCount() && list.itemAt(cols)->y() == list.itemAt(0)->y()) ++cols;
  QVERIFY2(cols >= 3 && cols < 4 + 1, qPrintable(QString::number(cols)));
  // 40 full lines and a last of two: far more than the rows built at first.
  const int n = 40 * cols + 2;
  o.onRefresh();
  o.reply(n);
  list.sync(o.pager);
  settle();
  QVERIFY2(list.builtCount() < n, qPrintable(QString::number(list.builtCount())));
  auto index = [&](QPoint p) {
    if (p.x() == -1) return n - 1;
    if (p.x() == -2) return -2;
    return p.x() * cols + (p.y() == -2000 ? cols - 1 : p.y());
  };
  QScrollBar* bar = list.scrollArea()->verticalScrollBar();
  const int start = index(from);
  if (start >= list.builtCount()) {
    list.itemAt(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    settle();
  }
  list.itemAt(start)->setFocus(Qt::TabFocusReason);
  for (int k : keys) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
    settle();
  }
  QWidget* expected = index(to) == -2 ? static_cast<QWidget*>(list.footer()) : list.itemAt(index(to));
  QVERIFY2(expected, qPrintable(QString("tile %1 of %2 not built").arg(index(to)).arg(n)));
  QWidget* focus = QApplication::focusWidget();
  QVERIFY2(focus == expected, qPrintable(QString("focus on %1, not %2").arg(focus ? focus->objectName() : "none",
                                                                          expected->objectName())));
  // The tile is scrolled into view.
  const QRect r(expected->mapTo(list.scrollArea()->widget(), QPoint(0, 0)), expected->size());
  QVERIFY2(r.top() >= bar->value() && r.bottom() < bar->value() + list.scrollArea()->viewport()->height(),
           qPrintable(QString("tile at %1, view at %2").arg(r.top()).arg(bar->value())));
  QCOMPARE(o.loadMores, 0);  // moving asks for no page
}

// Built rows: Home and End go to the first row and the last (built first when
// it is far below), to the same control of it, and the view follows.
void TstPagedList::homeAndEndReachTheFirstAndLastRow() {
  FakeOwner o;
  PagedList list([](int i) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("Row%1").arg(i));
    row->setFixedHeight(50);
    auto* act = new QToolButton(row);
    act->setObjectName(QStringLiteral("Act"));
    act->setText(QString::number(i));
    act->move(200, 10);
    return row;
  });
  list.setSpacing(8);
  QVERIFY(showLoaded(list, o, 400, 500));
  QVERIFY(list.builtCount() < 500);
  QScrollBar* bar = list.scrollArea()->verticalScrollBar();
  auto inView = [&](QWidget* w) {
    const QRect r(w->mapTo(list.scrollArea()->widget(), QPoint(0, 0)), w->size());
    return r.top() >= bar->value() && r.bottom() < bar->value() + list.scrollArea()->viewport()->height();
  };
  auto act = [&](int i) { return list.itemAt(i) ? list.itemAt(i)->findChild<QToolButton*>("Act") : nullptr; };
  act(3)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  settle();
  QCOMPARE(list.builtCount(), 500);
  QCOMPARE(QApplication::focusWidget(), act(499));
  QVERIFY(inView(list.itemAt(499)));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  QCOMPARE(QApplication::focusWidget(), act(498));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
  settle();
  QCOMPARE(QApplication::focusWidget(), act(0));
  QVERIFY(inView(list.itemAt(0)));
  QCOMPARE(o.loadMores, 0);
}

// The footer's focus ring goes round its whole text, in painted and built
// lists alike (built: at the end of the data, the footer kept focus): no
// line of the ring crosses the text.
void TstPagedList::footerRingGoesRoundItsText_data() { builtAndPainted(); }

void TstPagedList::footerRingGoesRoundItsText() {
  QFETCH(bool, painted);
  FakeOwner o;
  PagedList list([](int) { return fixedRow(30); });
  if (painted)
    list.setRowPainter(30, [](QPainter& p, const QRect& r, int, bool) { p.fillRect(r, Qt::white); });
  QVERIFY(showLoaded(list, o, 400, 2));
  TextWidget* footer = list.footer();
  QVERIFY(footer->isVisible());
  QWidget* body = list.scrollArea()->widget();
  const QRect around = footer->geometry().adjusted(-6, -6, 6, 6);
  if (painted) {
    list.setFocus(Qt::TabFocusReason);
    list.setCurrentRow(list.count());
    QCOMPARE(list.currentRow(), list.count());
  } else {
    footer->setFocus(Qt::TabFocusReason);
    // The last page: the footer keeps focus and says so.
    o.onLoadMore();
    o.pager.end(*o.pending);
    list.sync(o.pager);
    QCOMPARE(footer->text(), QString::fromUtf8(PagedList::kEndText));
    QVERIFY(footer->hasFocus());
  }
  settle();
  const QImage on = body->grab(around).toImage();
  body->setFocusPolicy(Qt::StrongFocus);
  body->setFocus(Qt::OtherFocusReason);  // the ring goes, the text stays
  settle();
  const QImage off = body->grab(around).toImage();
  QCOMPARE(on.size(), off.size());
  // The text's ink: what differs, in the footer's box, from its ground
  // without the ring; the ring: what the ring changes around it.
  const QRect box = footer->geometry().translated(-around.topLeft());
  const QRgb ground = off.pixel(box.topLeft());
  QRect ink, ring;
  for (int y = 0; y < off.height(); ++y)
    for (int x = 0; x < off.width(); ++x) {
      if (box.contains(x, y) && off.pixel(x, y) != ground) ink |= QRect(x, y, 1, 1);
      if (on.pixel(x, y) != off.pixel(x, y)) ring |= QRect(x, y, 1, 1);
    }
  QVERIFY(!ink.isEmpty());
  QVERIFY(!ring.isEmpty());
  QVERIFY2(ring.adjusted(1, 1, -1, -1).contains(ink),
           qPrintable(QString("ring %1,%2 %3x%4 around text %5,%6 %7x%8")
                          .arg(ring.x()).arg(ring.y()).arg(ring.width()).arg(ring.height())
                          .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
  for (int y = ink.top(); y <= ink.bottom(); ++y)
    for (int x = ink.left(); x <= ink.right(); ++x)
      QVERIFY2(on.pixel(x, y) == off.pixel(x, y),
               qPrintable(QString("the ring crosses the text at %1,%2").arg(x).arg(y)));
}

QTEST_MAIN(TstPagedList)
// A screen makes its list first and wraps it afterwards (margins, a panel,
// a column). Under the application's style sheet each wrap styles again
// all that its child holds, so the rows are built once the list is shown in
// its place, and are styled once.
void TstPagedList::rowsAreBuiltOnceTheListIsInPlace() {
  const QString sheet = qApp->styleSheet();
  qApp->setStyleSheet(QStringLiteral("QWidget { color: #202020; }"));
  QList<StyledRow*> rows;
  auto* list = new PagedList([&](int) {
    auto* w = new StyledRow;
    w->setFixedHeight(30);
    rows << w;
    return w;
  });
  list->setCount(5);
  QCOMPARE(list->count(), 5);
  QCOMPARE(list->builtCount(), 0);  // nothing to see yet
  QWidget* inner = list;
  for (int level = 0; level < 6; ++level) {
    auto* wrap = new QWidget;
    auto* lay = new QVBoxLayout(wrap);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(inner);
    inner = wrap;
  }
  std::unique_ptr<QWidget> top(inner);
  top->resize(300, 400);
  top->show();
  QCOMPARE(list->builtCount(), 5);  // shown with the list, not a turn later
  for (StyledRow* r : rows) {
    QVERIFY(r->isVisible());
    QVERIFY2(r->styleChanges <= 1, qPrintable(QString::number(r->styleChanges)));
  }
  top.reset();
  qApp->setStyleSheet(sheet);
}

#include "tst_paged_list.moc"
