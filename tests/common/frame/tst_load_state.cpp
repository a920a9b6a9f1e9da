// A record's load as its screen shows it: phases, causes and what is told.
#include "common/frame/controller.h"
#include "common/frame/load_state.h"

#include <QSignalSpy>
#include <QtTest>

using namespace qor;
using Phase = LoadState::Phase;

// Registers Phase with the meta-type system so that QTest::addColumn<Phase> and QFETCH can carry
// it in data rows.
Q_DECLARE_METATYPE(LoadState::Phase)

class TstLoadState : public QObject {
  Q_OBJECT

 private slots:
  void phases_data();
  void phases();
  void everyCauseIsKept();
  void ownerPartsAreRebuilt();
};

// Each row's script is replayed by phases() on a fresh LoadState; e.g. "bsbf" begins, succeeds,
// begins a reload and fails, so the record was shown once and the phase ends stale rather than
// failed.
void TstLoadState::phases_data() {
  // A script of steps: b begin, s succeed, f fail, a addFailure, e finish, r reset.
  QTest::addColumn<QString>("script");
  QTest::addColumn<Phase>("phase");
  QTest::addColumn<bool>("everShown");
  QTest::newRow("fresh") << "" << Phase::none << false;
  QTest::newRow("first load under way") << "b" << Phase::loading << false;
  QTest::newRow("first load arrived") << "bs" << Phase::shown << true;
  QTest::newRow("first load failed") << "bf" << Phase::failed << false;
  QTest::newRow("retry after failure arrived") << "bfbs" << Phase::shown << true;
  QTest::newRow("reload under way") << "bsb" << Phase::loading << true;
  QTest::newRow("reload after a write failed") << "bsbf" << Phase::stale << true;
  // One addFailure during a reload that finish then closes counts as a failure of that load:
  // stale, because a success came before; the "be" row below, with no failure added, ends shown.
  QTest::newRow("one of several loads failed") << "bsbae" << Phase::stale << true;
  QTest::newRow("several loads, none failed") << "be" << Phase::shown << true;
  QTest::newRow("reset") << "bsr" << Phase::none << false;
}

void TstLoadState::phases() {
  QFETCH(QString, script);
  QFETCH(Phase, phase);
  QFETCH(bool, everShown);
  LoadState s;
  // Characters outside the script's alphabet match no case and are skipped.
  for (const QChar c : script) {
    switch (c.toLatin1()) {
      case 'b': s.begin(); break;
      case 's': s.succeed(); break;
      case 'f': s.fail(QStringLiteral("获取数据失败:(5)x")); break;
      case 'a': s.addFailure(QStringLiteral("获取标签失败:(5)x")); break;
      case 'e': s.finish(); break;
      case 'r': s.reset(); break;
    }
  }
  QCOMPARE(s.phase(), phase);
  QCOMPARE(s.everShown(), everShown);
  // shown() and failed() are derived from the phase: failed covers both failed and stale, and
  // causes are present exactly when the state counts as failed.
  QCOMPARE(s.shown(), phase == Phase::shown);
  QCOMPARE(s.failed(), phase == Phase::failed || phase == Phase::stale);
  QCOMPARE(s.causes().isEmpty(), !s.failed());
}

void TstLoadState::everyCauseIsKept() {
  LoadState s;
  s.begin();
  s.addFailure(QStringLiteral("获取分类数据失败:(5)busy"));
  s.addFailure(QStringLiteral("获取分类数据失败:(5)busy"));
  s.addFailure(QString());
  s.finish();
  // Two loads that failed with the same words are two causes; a cause
  // without words still says the load failed.
  QCOMPARE(s.causes().size(), 3);
  // The empty string given to addFailure is kept as a fixed message rather than as an empty cause.
  QCOMPARE(s.causes().at(2), QStringLiteral("获取数据失败"));
  // A new begin drops the causes left by the previous load.
  s.begin();
  QVERIFY(s.causes().isEmpty());
}

void TstLoadState::ownerPartsAreRebuilt() {
  Controller c;
  // The owner controller and the part names it is asked to rebuild whenever this state changes.
  LoadState s(&c, {QStringLiteral("prod_pub")});
  QSignalSpy rebuilt(&c, &Controller::updated);
  QSignalSpy changed(&s, &LoadState::changed);
  s.begin();
  s.fail(QStringLiteral("x"));
  // The begin and the fail each change the state, so at least two rebuilds; every changed signal
  // is paired with exactly one updated carrying the given part names.
  QVERIFY(rebuilt.count() >= 2);
  QCOMPARE(rebuilt.count(), changed.count());
  QCOMPARE(rebuilt.last().at(0).toStringList(), QStringList{QStringLiteral("prod_pub")});
}

QTEST_MAIN(TstLoadState)
#include "tst_load_state.moc"
