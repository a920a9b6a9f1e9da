// Actions: one run at a time per record, the guard held by the record and not
// by the screen, and the screens of a record told when another's run ends.
#include "common/frame/action.h"
#include "common/frame/controller.h"
#include "common/frame/load_state.h"
#include "common/extension/ex_action.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <optional>

using namespace qor;

class TstAction : public QObject {
  Q_OBJECT

 private slots:
  void oneRunPerKey_data();
  void oneRunPerKey();
  void kindIsSharedAcrossScreens();
  void runOutlivesItsScreen();
  void otherScreensAreToldWhenARunEnds();
  void actionsWithoutKindAreTheirOwn();
  void movedRunEndsOnce();
  void controlFollowsActionAndLoad_data();
  void controlFollowsActionAndLoad();
};

// A run for kWhole conflicts with any record, and any record conflicts with kWhole. Only two
// different records may run side by side.
void TstAction::oneRunPerKey_data() {
  QTest::addColumn<qint64>("first");
  QTest::addColumn<qint64>("second");
  QTest::addColumn<bool>("refused");
  QTest::newRow("same record") << qint64(7) << qint64(7) << true;
  QTest::newRow("another record") << qint64(7) << qint64(8) << false;
  QTest::newRow("whole, then a record") << Action::kWhole << qint64(8) << true;
  QTest::newRow("a record, then whole") << qint64(7) << Action::kWhole << true;
  QTest::newRow("whole twice") << Action::kWhole << Action::kWhole << true;
}

void TstAction::oneRunPerKey() {
  QFETCH(qint64, first);
  QFETCH(qint64, second);
  QFETCH(bool, refused);
  Action a;
  Action::Run r1 = a.start(first);
  QVERIFY(r1);
  {
    // r2 lives in its own scope, so an accepted second run ends at the brace and the checks below
    // see r1 alone.
    Action::Run r2 = a.start(second);
    QCOMPARE(!r2, refused);
  }
  QVERIFY(a.running(first));
  // end() frees the key at once, so the second key that was refused before is accepted afterwards.
  r1.end();
  QVERIFY(!a.running(first));
  QVERIFY(!a.running());
  QVERIFY(a.start(second));
}

void TstAction::kindIsSharedAcrossScreens() {
  // Actions with the same kind string share one set of running keys even as separate objects; a
  // different kind has its own set.
  Action onList(nullptr, {}, QStringLiteral("test.approve"));
  Action onDetail(nullptr, {}, QStringLiteral("test.approve"));
  Action other(nullptr, {}, QStringLiteral("test.ship"));
  const Action::Run run = onList.start(42);
  QVERIFY(run);
  QVERIFY(onDetail.running(42));
  QVERIFY(!onDetail.start(42));
  QVERIFY(onDetail.start(43));
  QVERIFY(!other.running(42));
  QVERIFY(other.start(42));
}

void TstAction::runOutlivesItsScreen() {
  const QString kind = QStringLiteral("test.outlives");
  std::optional<Action::Run> pending;
  {
    // The controller is destroyed at the closing brace while pending still holds the run. The
    // guard stays in force for any Action of that kind until the run itself ends.
    auto first = std::make_unique<Controller>();
    Action act(first.get(), {QStringLiteral("part")}, kind);
    pending = act.start(5);
    QVERIFY(*pending);
  }  // the screen closes while the write is unanswered
  Action reopened(nullptr, {}, kind);
  QVERIFY(reopened.running(5));
  QVERIFY(!reopened.start(5));
  pending.reset();  // the reply came
  QVERIFY(!reopened.running(5));
  QVERIFY(reopened.start(5));
}

void TstAction::otherScreensAreToldWhenARunEnds() {
  const QString kind = QStringLiteral("test.told");
  Controller detail;
  Action mine(&detail, {QStringLiteral("info")}, kind);
  Action theirs(nullptr, {}, kind);
  // The spies record the controller's rebuild of part "info" and the endedElsewhere signals of
  // both Actions.
  QSignalSpy rebuilt(&detail, &Controller::updated);
  QSignalSpy mineElsewhere(&mine, &Action::endedElsewhere);
  QSignalSpy theirsElsewhere(&theirs, &Action::endedElsewhere);
  {
    // The run of theirs starts and ends within this scope.
    const Action::Run run = theirs.start(9);
  }
  QCOMPARE(rebuilt.count(), 2);  // started and ended
  QCOMPARE(rebuilt.last().at(0).toStringList(), QStringList{QStringLiteral("info")});
  // Only the other Action of the same kind is told, and it gets the record, 9. The Action that ran
  // is not told.
  QCOMPARE(mineElsewhere.count(), 1);
  QCOMPARE(mineElsewhere.at(0).at(0).toLongLong(), 9);
  QCOMPARE(theirsElsewhere.count(), 0);
  {
    const Action::Run run = mine.start(9);
  }
  QCOMPARE(mineElsewhere.count(), 1);
  QCOMPARE(theirsElsewhere.count(), 1);
}

void TstAction::actionsWithoutKindAreTheirOwn() {
  // With no kind, two Actions share nothing, so each may run the same record at once.
  Action a;
  Action b;
  const Action::Run run = a.start(1);
  QVERIFY(!b.running(1));
  QVERIFY(b.start(1));
}

void TstAction::movedRunEndsOnce() {
  Action a(nullptr, {}, QStringLiteral("test.moved"));
  Action other(nullptr, {}, QStringLiteral("test.moved"));
  QSignalSpy ended(&other, &Action::endedElsewhere);
  Action::Run held;
  {
    Action::Run r = a.start(3);
    // Moving hands the single live run to held. The moved-from r then ends nothing when it is
    // destroyed.
    held = std::move(r);
  }
  QVERIFY(a.running(3));
  QCOMPARE(ended.count(), 0);
  held.end();
  // A second end() does nothing, so endedElsewhere is still emitted only once.
  held.end();
  QCOMPARE(ended.count(), 1);
  QVERIFY(!a.running(3));
}

void TstAction::controlFollowsActionAndLoad_data() {
  QTest::addColumn<int>("step");
  QTest::addColumn<bool>("enabled");
  // 0 nothing loaded, 1 loading, 2 shown, 3 shown and running, 4 reload after
  // the write failed (stale), 5 refreshed and shown again.
  QTest::newRow("never loaded") << 0 << false;
  QTest::newRow("loading") << 1 << false;
  QTest::newRow("shown") << 2 << true;
  QTest::newRow("running") << 3 << false;
  QTest::newRow("stale after a failed reload") << 4 << false;
  QTest::newRow("shown again") << 5 << true;
}

void TstAction::controlFollowsActionAndLoad() {
  QFETCH(int, step);
  QFETCH(bool, enabled);
  Action act;
  LoadState state;
  QPushButton button;
  // The button is enabled only while the load state shows data and no run of act is in progress.
  ex::offWhileRunning(&button, act, state);
  std::optional<Action::Run> run;
  // The steps build on each other. Step 3, for example, begins and succeeds a load and then starts
  // a run.
  const auto stepTo = [&](int s) {
    if (s >= 1) state.begin();
    if (s >= 2) state.succeed();
    if (s >= 3) run = act.start();
    if (s >= 4) {
      state.begin();
      state.fail(QStringLiteral("获取数据失败:(5)gone"));
      // In step 4 the run is released, so the button stays off only because the reload failed.
      run.reset();
    }
    if (s >= 5) {
      state.begin();
      state.succeed();
    }
  };
  stepTo(step);
  QCOMPARE(button.isEnabled(), enabled);
}

QTEST_MAIN(TstAction)
#include "tst_action.moc"
