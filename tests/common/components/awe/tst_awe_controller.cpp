// The editing rules of the topic and question editor, driven through the
// controller alone: topic ids and the protected main line, new items of each
// kind, moves, deletes, renumbering and the selection after every edit.
#include <QSignalSpy>
#include <QtTest>

#include "common/components/awe/awe_controller.h"
#include "common/utils/loading.h"

using namespace qor;

namespace {

// Builds a topic of the given id and kind. Each title becomes an item whose id is "x" plus its
// 1-based position, so a test can tell items the controller renumbered ("1", "2", ...) from ones
// it left untouched ("x1", "x2", ...).
TopicModel topic(const QString& id, TopicTp tp = TopicTp::branch, QStringList titles = {}) {
  TopicModel t;
  t.id = id;
  // TopicModel keeps the kind as a raw qint64, so the enum is cast here, and addItem compares item
  // kinds as qint64 too.
  t.tp = static_cast<qint64>(tp);
  int n = 0;
  for (const auto& title : titles) {
    AweModel a;
    a.id = QStringLiteral("x%1").arg(++n);  // not yet numbered
    a.title = title;
    t.awes << a;
  }
  return t;
}

// Topic ids in list order, compared as a whole QStringList so that a failing row prints the full
// order.
QStringList ids(const QList<TopicModel>& tops) {
  QStringList out;
  for (const auto& t : tops) out << t.id;
  return out;
}

// Item titles in order; read next to ids() over items, they show whether an edit only reordered
// the items or also renumbered them.
QStringList titles(const QList<AweModel>& awes) {
  QStringList out;
  for (const auto& a : awes) out << a.title;
  return out;
}

QStringList ids(const QList<AweModel>& awes) {
  QStringList out;
  for (const auto& a : awes) out << a.id;
  return out;
}

// A questionnaire with a main line holding items a, b, c (ids x1..x3).
void fillAbc(AweController& c) {
  // The empty branch "2" lets tests switch to a topic without items; setTops leaves topic 0 and
  // item 0 selected.
  c.setTops({topic("1", TopicTp::main, {"a", "b", "c"}), topic("2")});
}

}  // namespace

class TstAweController : public QObject {
  Q_OBJECT

 private slots:
  // Scales Loading's timing by 0.05 so that delayed states, such as the error QTRY_COMPARE waits
  // for in mainLineCannotBeDeleted, arrive well within the wait.
  void initTestCase() { Loading::setTimeScaleForTest(0.05); }
  // Every test starts from a reset Loading state, so an error left by one test cannot satisfy
  // another test's check.
  void init() { Loading::resetForTest(); }

  // The rows pin the rule: the next id is one more than the highest id that reads as a whole
  // number, and with nothing usable it is "1". Empty, lettered, decimal, negative and overlong ids
  // never raise it; for example {"1", "7", "3"} gives 7 + 1 = "8".
  void nextTopicId_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("next");
    QTest::newRow("none") << QStringList{} << "1";
    QTest::newRow("main line") << QStringList{"1"} << "2";
    QTest::newRow("in order") << QStringList{"1", "2", "3"} << "4";
    QTest::newRow("highest in the middle") << QStringList{"1", "7", "3"} << "8";
    QTest::newRow("gap after a delete") << QStringList{"1", "3"} << "4";
    QTest::newRow("empty id skipped") << QStringList{"1", "", "3"} << "4";
    QTest::newRow("only empty") << QStringList{""} << "1";
    QTest::newRow("not numbers skipped") << QStringList{"1", "abc", "3a", "2.5"} << "2";
    QTest::newRow("only non-numeric") << QStringList{"主线"} << "1";
    QTest::newRow("negative") << QStringList{"-4"} << "1";
    // Twenty nines do not fit in a qint64, so only "2" counts and the result is "3".
    QTest::newRow("too long for a number") << QStringList{"2", "99999999999999999999"} << "3";
    // The largest qint64 leaves no room for one more, so it is skipped rather than overflowed, and
    // "1" alone gives "2".
    QTest::newRow("no room above the highest") << QStringList{"1", "9223372036854775807"} << "2";
  }
  // Checks the static rule, then the same rule through onAddTopic, which appends the new branch
  // last and selects it.
  void nextTopicId() {
    QFETCH(QStringList, existing);
    QFETCH(QString, next);
    QList<TopicModel> tops;
    for (const auto& id : existing) tops << topic(id);
    QCOMPARE(AweController::nextTopicId(tops), next);

    AweController c;
    c.setTops(tops);
    c.onAddTopic(TopicTp::branch);
    QCOMPARE(c.tops.last().id, next);
    QCOMPARE(c.topIndex, int(c.tops.size()) - 1);
  }

  void emptyListGetsMainLineThenBranches() {
    AweController c(QStringLiteral("prod_awe"));
    // Every edit emits updated with the controller's name as its only argument; the spy counts
    // those rebuilds.
    QSignalSpy spy(&c, &Controller::updated);
    QVERIFY(!c.hasMain());
    QVERIFY(c.awes().isEmpty());
    // With no topics, the derived accessors return empty or null instead of indexing an empty
    // list.
    QVERIFY(!c.topic());
    QVERIFY(!c.awe());

    c.onAddTopic(TopicTp::main);
    QCOMPARE(c.tops.size(), 1);
    // title() joins a kind label and the id; the first topic of an empty list gets id "1".
    QCOMPARE(c.tops[0].title(), QStringLiteral("主线#1"));
    QVERIFY(c.tops[0].awes.isEmpty());
    QVERIFY(!c.tops[0].filter);
    QVERIFY(c.hasMain());
    QCOMPARE(c.topIndex, 0);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.last().at(0).toStringList(), QStringList{"prod_awe"});

    // After an item goes into the main line, adding a branch selects the branch and resets
    // aweIndex to 0 even though the branch is empty, so index 0 there means no item.
    c.onAddAwe(AweTp::text);
    c.onAddTopic(TopicTp::branch);
    QCOMPARE(c.tops[1].title(), QStringLiteral("分支#2"));
    QCOMPARE(c.topIndex, 1);
    QCOMPARE(c.aweIndex, 0);
    QVERIFY(c.awes().isEmpty());
  }

  // The selection starts on topic "3" at index 2. Deleting "2" shifts it down to 1, deleting the
  // selected last topic moves it to the one before, and out-of-range positions change neither the
  // list nor the selection.
  void deleteTopic_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("selected");
    QTest::newRow("middle branch selects the next") << 1 << QStringList{"1", "3"} << 1;
    QTest::newRow("last branch selects the one before") << 2 << QStringList{"1", "2"} << 1;
    QTest::newRow("past the end: nothing") << 5 << QStringList{"1", "2", "3"} << 2;
    QTest::newRow("negative: nothing") << -1 << QStringList{"1", "2", "3"} << 2;
  }
  void deleteTopic() {
    QFETCH(int, position);
    QFETCH(QStringList, left);
    QFETCH(int, selected);
    AweController c;
    c.setTops({topic("1", TopicTp::main), topic("2", TopicTp::branch, {"a", "b"}),
               topic("3", TopicTp::branch, {"c"})});
    // Selecting the last topic and its first item shows where the selection lands in each row;
    // aweIndex stays 0 in all of them.
    c.onTapTopic(2);
    c.onTapAwe(0);
    c.onDelTopic(position);
    QCOMPARE(ids(c.tops), left);
    QCOMPARE(c.topIndex, selected);
    QCOMPARE(c.aweIndex, 0);
  }

  // Ids are not reused: after "2" is deleted the new branch takes the highest plus one, 4, rather
  // than the gap.
  void nextBranchAfterDeleteIsAboveTheHighest() {
    AweController c;
    c.setTops({topic("1", TopicTp::main), topic("2"), topic("3")});
    c.onDelTopic(1);
    c.onAddTopic(TopicTp::branch);
    QCOMPARE(ids(c.tops), (QStringList{"1", "3", "4"}));
  }

  void mainLineCannotBeDeleted() {
    AweController c;
    c.setTops({topic("1", TopicTp::main, {"a"}), topic("2")});
    c.onTapTopic(1);
    // The spy is attached after the tap, so it counts only what the refused delete would emit.
    QSignalSpy spy(&c, &Controller::updated);
    const auto before = c.tops;
    c.onDelTopic(0);
    QCOMPARE(c.tops, before);
    QCOMPARE(c.topIndex, 1);
    QCOMPARE(spy.size(), 0);
    // The refusal shows as a Loading error state rather than a signal; QTRY_COMPARE polls because
    // that state arrives after a delay.
    QTRY_COMPARE(int(Loading::state().kind), int(LoadingState::Kind::error));
    QCOMPARE(Loading::state().text, QStringLiteral("有且只一个主线, 不能删除"));
  }

  // tp carries the AweTp as an int, in the order of the row names, for the cast in addItem. A new
  // choice item starts with one option, and a new indicator starts with a unit and a range.
  void addItem_data() {
    QTest::addColumn<int>("tp");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("unit");   // "-" for none
    QTest::addColumn<QString>("range");  // "-" for none
    QTest::addColumn<QStringList>("opts");
    QTest::newRow("choice") << 0 << "新选择题"
                            << "-"
                            << "-" << QStringList{"是"};
    QTest::newRow("indicator") << 1 << "新指标题"
                               << "mL"
                               << "80-120" << QStringList{};
    QTest::newRow("text") << 2 << "新文本题"
                          << "-"
                          << "-" << QStringList{};
    QTest::newRow("picture") << 3 << "新图片题"
                             << "-"
                             << "-" << QStringList{};
  }
  void addItem() {
    QFETCH(int, tp);
    QFETCH(QString, title);
    QFETCH(QString, unit);
    QFETCH(QString, range);
    QFETCH(QStringList, opts);
    AweController c;
    c.onAddTopic(TopicTp::main);
    // A text item goes first, so the new one lands at index 1 and its id "2" shows that new items
    // are numbered by position.
    c.onAddAwe(AweTp::text);  // one before it
    c.onAddAwe(static_cast<AweTp>(tp));
    QCOMPARE(c.awes().size(), 2);
    QCOMPARE(c.aweIndex, 1);
    const AweModel* a = c.awe();
    QVERIFY(a);
    QCOMPARE(a->id, QStringLiteral("2"));
    QCOMPARE(a->tp, qint64(tp));
    QCOMPARE(a->title, title);
    QVERIFY(!a->data);
    QCOMPARE(a->unit.value_or("-"), unit);
    QCOMPARE(a->range.value_or("-"), range);
    QStringList ops;
    for (const auto& o : a->opts) {
      QCOMPARE(o.id, QString());  // numbered by the item editor's confirm
      QVERIFY(!o.ex);
      ops << o.op;
    }
    QCOMPARE(ops, opts);
  }

  // Without a topic there is nowhere to put the item, so the call changes nothing and emits
  // nothing.
  void addItemWithoutTopicDoesNothing() {
    AweController c;
    QSignalSpy spy(&c, &Controller::updated);
    c.onAddAwe(AweTp::choice);
    QVERIFY(c.tops.isEmpty());
    QVERIFY(c.awes().isEmpty());
    QCOMPARE(spy.size(), 0);
  }

  // A move swaps neighbours, the selection follows the moved item, all items are renumbered 1..n,
  // and one updated is emitted. Moves off either end or past the end change nothing, keep the x
  // ids and emit nothing.
  void move_data() {
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("itemIds");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("rebuilt");
    const QStringList numbered{"1", "2", "3"};
    const QStringList untouched{"x1", "x2", "x3"};
    // For example, "third up" swaps c with b to give a, c, b, and the selection follows c to index
    // 1.
    QTest::newRow("third up") << true << 2 << QStringList{"a", "c", "b"} << numbered << 1 << true;
    QTest::newRow("second up") << true << 1 << QStringList{"b", "a", "c"} << numbered << 0 << true;
    QTest::newRow("first down") << false << 0 << QStringList{"b", "a", "c"} << numbered << 1
                                << true;
    QTest::newRow("second down") << false << 1 << QStringList{"a", "c", "b"} << numbered << 2
                                 << true;
    QTest::newRow("first up: nothing")
        << true << 0 << QStringList{"a", "b", "c"} << untouched << 0 << false;
    QTest::newRow("last down: nothing")
        << false << 2 << QStringList{"a", "b", "c"} << untouched << 0 << false;
    QTest::newRow("past the end: nothing")
        << true << 3 << QStringList{"a", "b", "c"} << untouched << 0 << false;
  }
  void move() {
    QFETCH(bool, up);
    QFETCH(int, position);
    QFETCH(QStringList, order);
    QFETCH(QStringList, itemIds);
    QFETCH(int, selected);
    QFETCH(bool, rebuilt);
    AweController c;
    fillAbc(c);
    QSignalSpy spy(&c, &Controller::updated);
    up ? c.onUpAwe(position) : c.onDownAwe(position);
    QCOMPARE(titles(c.awes()), order);
    QCOMPARE(ids(c.awes()), itemIds);
    QCOMPARE(c.aweIndex, selected);
    QCOMPARE(spy.size(), rebuilt ? 1 : 0);
  }

  // After a delete the selection stays at the same position, clamped to the new last item. Any
  // real delete renumbers the remaining items, while deleting past the end keeps the x ids.
  void deleteItem_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("itemIds");
    QTest::addColumn<int>("selected");
    QTest::newRow("first") << QStringList{"a", "b", "c"} << 0 << QStringList{"b", "c"}
                           << QStringList{"1", "2"} << 0;
    QTest::newRow("middle") << QStringList{"a", "b", "c"} << 1 << QStringList{"a", "c"}
                            << QStringList{"1", "2"} << 1;
    QTest::newRow("last selects the new last")
        << QStringList{"a", "b", "c"} << 2 << QStringList{"a", "b"} << QStringList{"1", "2"} << 1;
    QTest::newRow("the only one") << QStringList{"a"} << 0 << QStringList{} << QStringList{} << 0;
    QTest::newRow("past the end: nothing")
        << QStringList{"a", "b"} << 2 << QStringList{"a", "b"} << QStringList{"x1", "x2"} << 0;
  }
  void deleteItem() {
    QFETCH(QStringList, items);
    QFETCH(int, position);
    QFETCH(QStringList, left);
    QFETCH(QStringList, itemIds);
    QFETCH(int, selected);
    AweController c;
    c.setTops({topic("1", TopicTp::main, items)});
    c.onDelAwe(position);
    QCOMPARE(titles(c.awes()), left);
    QCOMPARE(ids(c.awes()), itemIds);
    QCOMPARE(c.aweIndex, selected);
    // When items remain, the selection must point at an existing item, checked here by its title.
    if (left.isEmpty())
      QVERIFY(!c.awe());
    else
      QCOMPARE(c.awe()->title, left.at(selected));
  }

  // Selecting a topic always resets aweIndex to 0, whatever item was selected before.
  void selectingATopicSelectsItsFirstItem() {
    AweController c;
    fillAbc(c);
    c.onTapAwe(2);
    QCOMPARE(c.aweIndex, 2);
    c.onTapTopic(1);
    QCOMPARE(c.topIndex, 1);
    QCOMPARE(c.aweIndex, 0);
    QVERIFY(!c.awe());  // the branch has no item
    c.onTapTopic(0);
    QCOMPARE(c.awe()->title, QStringLiteral("a"));
  }

  // There are two topics and three items, so each of these taps is out of range and is refused
  // without a change or a signal.
  void selectionOutOfRangeIsRefused() {
    AweController c;
    fillAbc(c);
    c.onTapAwe(1);
    QSignalSpy spy(&c, &Controller::updated);
    c.onTapAwe(3);
    c.onTapAwe(-1);
    c.onTapTopic(2);
    c.onTapTopic(-1);
    QCOMPARE(c.topIndex, 0);
    QCOMPARE(c.aweIndex, 1);
    QCOMPARE(spy.size(), 0);
  }

  // Indexes set beyond the lists make every derived accessor return empty or null, and each edit
  // below leaves the items as they were.
  void derivedValuesSurviveAStaleSelection() {
    AweController c;
    fillAbc(c);
    c.topIndex = 7;  // a host that replaced the list without resetting
    c.aweIndex = 9;
    QVERIFY(!c.topic());
    QVERIFY(c.awes().isEmpty());
    QVERIFY(!c.awe());
    c.onAddAwe(AweTp::choice);
    c.onDelAwe(0);
    c.onUpAwe(1);
    c.onDoneAwe(AweModel{});
    QCOMPARE(titles(c.tops[0].awes), (QStringList{"a", "b", "c"}));
    // Handing the same list back through setTops is how a host recovers: both indexes return to 0.
    c.setTops(c.tops);
    QCOMPARE(c.topIndex, 0);
    QCOMPARE(c.aweIndex, 0);
  }

  // onDoneAwe replaces the item at the current selection with the given copy and emits exactly one
  // updated.
  void doneStoresTheItemAtTheSelection() {
    AweController c;
    fillAbc(c);
    c.onTapAwe(1);
    AweModel edited = *c.awe();
    edited.title = QStringLiteral("身高");
    QSignalSpy spy(&c, &Controller::updated);
    c.onDoneAwe(edited);
    QCOMPARE(titles(c.awes()), (QStringList{"a", "身高", "c"}));
    QCOMPARE(spy.size(), 1);
  }

  void sourceFollowsTheItemAndGoesWithIt() {
    AweController c;
    fillAbc(c);
    // aweSource(topic, item) gives a callable that looks the item up on each call instead of
    // keeping a pointer, so writes through it land in the controller's list.
    AweSource third = c.aweSource(0, 2);
    QCOMPARE(third()->title, QStringLiteral("c"));
    third()->title = QStringLiteral("C");
    QCOMPARE(c.tops[0].awes[2].title, QStringLiteral("C"));
    // The list grows (and may move in memory): the source looks the item up again.
    for (int i = 0; i < 100; ++i) c.onAddAwe(AweTp::text);
    QCOMPARE(third()->title, QStringLiteral("C"));
    // Once the topics are cleared, the same source returns null.
    c.setTops({});
    QVERIFY(!third());
    AweSource orphan;
    {
      AweController gone;
      fillAbc(gone);
      orphan = gone.aweSource(0, 0);
    }
    // The source outlived its controller and returns null instead of a dangling pointer.
    QVERIFY(!orphan());
  }
};

// No widgets are involved, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TstAweController)
#include "tst_awe_controller.moc"
