// Paging state: page numbers, the end of the data, generations and the busy flag.
#include "common/frame/pager.h"
#include "qorshop.pb.h"

#include <QtTest>

#include <string>
#include <vector>

using namespace qor;

class TstPager : public QObject {
  Q_OBJECT

 private slots:
  void pagesAdvanceOnCodeZeroReplies();
  void emptyPageStillAdvances();
  void endStopsLoadMoreUntilRefresh();
  void loadMoreIsNotAskedTwiceAtOnce();
  void staleRepliesAreDropped_data();
  void staleRepliesAreDropped();
  void refreshDuringLoadMoreDropsItsReply();
  void appendTakesAnyRange();
  void appendMovesRowsHandedOver();
  void badPageSizeFallsBack();
  void failedCallIsNoEnd();
};

void TstPager::pagesAdvanceOnCodeZeroReplies() {
  Pager<int> p(20);
  QCOMPARE(p.page(), 1);
  const quint64 g = p.refresh();
  QVERIFY(p.busy());
  QCOMPARE(p.page(), 1);
  QVERIFY(p.append(g, QList<int>{1, 2, 3}));
  QVERIFY(!p.busy());
  QCOMPARE(p.page(), 2);
  auto more = p.loadMore();
  QVERIFY(more);
  QCOMPARE(*more, g);
  QVERIFY(p.append(*more, QList<int>{4}));
  QCOMPARE(p.page(), 3);
  QCOMPARE(p.items(), (QList<int>{1, 2, 3, 4}));
  QCOMPARE(p.count(), 4);
  QVERIFY(!p.atEnd());
}

void TstPager::emptyPageStillAdvances() {
  // The end of the data is learnt only from a reply other than code 0.
  Pager<int> p;
  const quint64 g = p.refresh();
  QVERIFY(p.append(g, QList<int>{}));
  QCOMPARE(p.page(), 2);
  QVERIFY(!p.atEnd());
  QVERIFY(p.loadMore());
}

void TstPager::endStopsLoadMoreUntilRefresh() {
  Pager<int> p;
  quint64 g = p.refresh();
  QVERIFY(p.append(g, QList<int>{1, 2}));
  auto more = p.loadMore();
  QVERIFY(more);
  QVERIFY(p.end(*more));
  QVERIFY(p.atEnd());
  QVERIFY(!p.busy());
  QCOMPARE(p.items(), (QList<int>{1, 2}));  // the rows stay
  QCOMPARE(p.page(), 2);
  QVERIFY(!p.loadMore());                    // no further page after the end

  g = p.refresh();                           // a fresh load starts again
  QVERIFY(!p.atEnd());
  QCOMPARE(p.page(), 1);
  QVERIFY(p.items().isEmpty());
  QVERIFY(p.append(g, QList<int>{7}));
  QVERIFY(p.loadMore());
}

void TstPager::loadMoreIsNotAskedTwiceAtOnce() {
  Pager<int> p;
  const quint64 g = p.refresh();
  QVERIFY(!p.loadMore());  // the fresh load is under way
  QVERIFY(p.append(g, QList<int>{1}));
  auto first = p.loadMore();
  QVERIFY(first);
  QVERIFY(!p.loadMore());  // the first next page is under way
  QVERIFY(p.append(*first, QList<int>{2}));
  QVERIFY(p.loadMore());
}

void TstPager::staleRepliesAreDropped_data() {
  QTest::addColumn<bool>("codeZero");
  QTest::newRow("code 0 reply") << true;
  QTest::newRow("other code") << false;
}

void TstPager::staleRepliesAreDropped() {
  QFETCH(bool, codeZero);
  // Two keyword loads overlap: the first one's reply comes last.
  Pager<int> p;
  const quint64 first = p.refresh();
  const quint64 second = p.refresh();
  QVERIFY(second != first);
  QVERIFY(p.append(second, QList<int>{20, 21}));
  const bool taken = codeZero ? p.append(first, QList<int>{10}) : p.end(first);
  QVERIFY(!taken);
  QCOMPARE(p.items(), (QList<int>{20, 21}));
  QCOMPARE(p.page(), 2);
  QVERIFY(!p.atEnd());
  QVERIFY(!p.busy());
  // A reply that arrives twice counts once.
  QVERIFY(!p.append(second, QList<int>{22}));
  QCOMPARE(p.count(), 2);
}

void TstPager::refreshDuringLoadMoreDropsItsReply() {
  Pager<int> p;
  quint64 g = p.refresh();
  QVERIFY(p.append(g, QList<int>{1, 2}));
  auto more = p.loadMore();
  QVERIFY(more);
  g = p.refresh();
  QVERIFY(!p.end(*more));         // the old next page ends nothing
  QVERIFY(!p.atEnd());
  QVERIFY(p.busy());              // the fresh load is still under way
  QVERIFY(p.append(g, QList<int>{5}));
  QCOMPARE(p.items(), (QList<int>{5}));
}

void TstPager::appendTakesAnyRange() {
  Pager<QString> p;
  const quint64 g = p.refresh();
  const std::vector<QString> rows{QStringLiteral("a"), QStringLiteral("b")};
  QVERIFY(p.append(g, rows));
  QCOMPARE(p.items(), (QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
}

// A reply's rows handed over as an rvalue are moved into the pager (a long
// reply costs no copy of its fields); rows given as an lvalue are copied and
// stay where they were.
void TstPager::appendMovesRowsHandedOver() {
  google::protobuf::RepeatedPtrField<qshop::ProdItem> reply;
  for (int i = 0; i < 3; ++i) {
    qshop::ProdItem* row = reply.Add();
    row->set_id(i + 1);
    row->set_alias("商品" + std::to_string(i));
  }
  Pager<qshop::ProdItem> p;
  const quint64 g = p.refresh();
  QVERIFY(p.append(g, reply));  // copied
  QCOMPARE(reply.Get(0).alias(), std::string("商品0"));
  auto more = p.loadMore();
  QVERIFY(more);
  QVERIFY(p.append(*more, std::move(reply)));  // moved
  QCOMPARE(p.count(), 6);
  for (int i = 0; i < 6; ++i) {
    QCOMPARE(p.items().at(i).id(), qint64(i % 3 + 1));
    QCOMPARE(p.items().at(i).alias(), "商品" + std::to_string(i % 3));
  }
  // What was moved out is left blank.
  QCOMPARE(reply.Get(0).alias(), std::string());
  QCOMPARE(reply.Get(2).id(), qint64(0));
}

void TstPager::badPageSizeFallsBack() {
  QCOMPARE(Pager<int>(0).pageSize(), 20);
  QCOMPARE(Pager<int>(-5).pageSize(), 20);
  QCOMPARE(Pager<int>(8).pageSize(), 8);
}

// A call that failed on its way ends the load with its cause but not the
// data: the rows stay, and the next loadMore() asks for the same page; a
// reply clears the cause.
void TstPager::failedCallIsNoEnd() {
  Pager<int> p(20);
  const quint64 g = p.refresh();
  QVERIFY(p.append(g, QList<int>{1, 2}));
  auto more = p.loadMore();
  QVERIFY(more);
  QVERIFY(p.fail(*more, QStringLiteral("连接不上")));
  QVERIFY(!p.busy());
  QVERIFY(!p.atEnd());
  QCOMPARE(p.failure(), QStringLiteral("连接不上"));
  QCOMPARE(p.items(), (QList<int>{1, 2}));
  QCOMPARE(p.page(), 2);
  QVERIFY(!p.fail(*more, QStringLiteral("again")));  // no longer asked for
  auto again = p.loadMore();
  QVERIFY(again);
  QCOMPARE(p.page(), 2);
  QVERIFY(p.failure().isEmpty());
  QVERIFY(p.append(*again, QList<int>{3}));
  QCOMPARE(p.page(), 3);
  // Without a reason it still reads as a failure.
  auto third = p.loadMore();
  QVERIFY(third);
  QVERIFY(p.fail(*third, {}));
  QVERIFY(!p.failure().isEmpty());
  // A fresh load that fails has no rows and no end either.
  const quint64 f = p.refresh();
  QVERIFY(p.fail(f, QStringLiteral("超时")));
  QVERIFY(p.isEmpty());
  QVERIFY(!p.atEnd());
  QCOMPARE(p.page(), 1);
}

QTEST_GUILESS_MAIN(TstPager)
#include "tst_pager.moc"
