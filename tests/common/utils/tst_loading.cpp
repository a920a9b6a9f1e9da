// The overlay's state machine on a scaled clock: what shows, in which order,
// and when input is blocked. Delays are checked as lower bounds only.
#include "common/utils/loading.h"

#include "support/testing.h"

#include <QtTest>

using namespace qor;
using Kind = LoadingState::Kind;

namespace {

constexpr double kScale = 0.1;  // 500 ms -> 50 ms, 2 s -> 200 ms
constexpr int kHold = 600;      // the hold of the tests that ask for it (not scaled)

struct Frame {
  Kind kind;
  QString text;
  bool blocking;
  qint64 at;  // ms since the test's start
};

class Recorder : public LoadingView {
 public:
  QElapsedTimer clock;
  QList<Frame> frames;
  void render(const LoadingState& s) override {
    frames << Frame{s.kind, s.text, s.blocking, clock.elapsed()};
  }
  QList<Kind> kinds() const {
    QList<Kind> out;
    for (const auto& f : frames) out << f.kind;
    return out;
  }
};

qint64 scaled(int ms) { return qint64(ms * kScale); }

}  // namespace

class TstLoading : public QObject {
  Q_OBJECT
  Recorder rec;

 private slots:
  void initTestCase() { Loading::setTimeScaleForTest(kScale); }
  void init() {
    Loading::resetForTest();
    rec.frames.clear();
    Loading::setView(&rec);
    rec.frames.clear();
    rec.clock.start();
  }
  void cleanup() {
    Loading::setView(nullptr);
    Loading::setHoldForTest(0);
    Loading::setStyle();
  }

  void defaultStyle() {
    const LoadingStyle s;
    QCOMPARE(s.displayMs, 2000);
    QCOMPARE(s.indicatorSize, 35);
    QCOMPARE(s.lineWidth, 2.0);
    QCOMPARE(s.radius, 10.0);
    QCOMPARE(s.background, QColor(0, 0, 0, 178));
    QCOMPARE(s.foreground, QColor(Qt::white));
  }

  void texts_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("show default") << "show" << "" << int(Kind::progress) << "Loading...";
    QTest::newRow("show text") << "show" << "保存中" << int(Kind::progress) << "保存中";
    QTest::newRow("success default") << "success" << "" << int(Kind::success) << "Success";
    QTest::newRow("success text") << "success" << "保存成功" << int(Kind::success) << "保存成功";
    QTest::newRow("error") << "error" << "保存失败:(3)" << int(Kind::error) << "保存失败:(3)";
    QTest::newRow("toast") << "toast" << "没有访问权限" << int(Kind::toast) << "没有访问权限";
  }
  void texts() {
    QFETCH(QString, call);
    QFETCH(QString, arg);
    QFETCH(int, kind);
    QFETCH(QString, shown);
    if (call == "show") Loading::show(arg);
    else if (call == "success") Loading::success(arg);
    else if (call == "error") Loading::error(arg);
    else Loading::toast(arg);
    QTRY_VERIFY(Loading::state().visible());
    QCOMPARE(int(Loading::state().kind), kind);
    QCOMPARE(Loading::state().text, shown);
  }

  void showBlocksAtOnce() {
    Loading::show();
    QCOMPARE(Loading::state().kind, Kind::progress);
    QVERIFY(Loading::state().blocking);
    QVERIFY(Loading::state().inputBlocked());
    QCOMPARE(rec.frames.size(), 1);
  }

  // The typical save: the toast shows from 0.5 s to 2 s, then all is hidden
  // and input is free.
  void successThenDismiss() {
    Loading::show();
    Loading::success();
    auto done = Loading::dismiss();
    QVERIFY(!done.isReady());
    test::await(std::move(done));
    QCOMPARE(rec.kinds(), (QList<Kind>{Kind::progress, Kind::success, Kind::none}));
    QVERIFY(rec.frames[1].blocking);
    QVERIFY(rec.frames[1].at >= scaled(500));
    QVERIFY(rec.frames[2].at >= scaled(2000));
    QVERIFY(!rec.frames[2].blocking);
    QVERIFY(!Loading::state().visible());
    QVERIFY(!Loading::state().inputBlocked());
  }

  void errorThenDismiss() {
    Loading::show();
    Loading::error("x");
    test::await(Loading::dismiss());
    QCOMPARE(rec.kinds(), (QList<Kind>{Kind::progress, Kind::error, Kind::none}));
    QVERIFY(rec.frames[1].at >= scaled(500));
  }

  void dismissWithoutShow() {
    test::await(Loading::dismiss());
    QCOMPARE(rec.kinds(), QList<Kind>{Kind::none});
    QVERIFY(rec.frames[0].at >= scaled(2000));
    QVERIFY(!Loading::state().blocking);
  }

  // Without a dismiss, the toast hides itself 2 s after it showed; blocking
  // mode stays on until a dismiss, but only a progress blocks input: the
  // toasts that say how a call ended let it through.
  void toastWithoutDismissHidesItself() {
    Loading::show();
    QVERIFY(Loading::state().inputBlocked());
    Loading::success();
    QTRY_COMPARE(rec.kinds(), (QList<Kind>{Kind::progress, Kind::success, Kind::none}));
    QVERIFY(rec.frames[2].at - rec.frames[1].at >= scaled(2000));
    QVERIFY(Loading::state().blocking);
    QVERIFY(!Loading::state().inputBlocked());
    Loading::toast("t");
    QVERIFY(!Loading::state().inputBlocked());
    Loading::show();
    QVERIFY(Loading::state().inputBlocked());
    test::await(Loading::dismiss());
    QVERIFY(!Loading::state().blocking);
  }

  void plainToastDoesNotBlock() {
    Loading::toast("hello");
    QVERIFY(Loading::state().visible());
    QVERIFY(!Loading::state().inputBlocked());
    QTRY_VERIFY(!Loading::state().visible());
    QVERIFY(rec.frames.last().at >= scaled(2000));
  }

  // A toast's own hiding spares whatever replaced it.
  void replacedToastDoesNotHideItsSuccessor() {
    Loading::toast("first");
    QTest::qWait(int(scaled(1000)));
    Loading::show("second");
    QTest::qWait(int(scaled(1500)));  // past the first toast's 2 s
    QCOMPARE(Loading::state().kind, Kind::progress);
    QCOMPARE(Loading::state().text, QString("second"));
  }

  // No show holds the window longer than the hold: blocking ends, the
  // progress gives way to a note that goes by itself, and the answer that
  // comes later still shows, without blocking, until its dismiss.
  void holdGivesTheWindowBack() {
    Loading::setHoldForTest(kHold);
    Loading::show("保存...");
    QVERIFY(Loading::state().inputBlocked());
    QTRY_VERIFY(!Loading::state().blocking);
    QVERIFY(rec.clock.elapsed() >= kHold);
    QCOMPARE(Loading::state().kind, Kind::toast);
    QCOMPARE(Loading::state().text, Loading::stillWaitingText());
    QVERIFY(!Loading::state().inputBlocked());
    QTRY_VERIFY(!Loading::state().visible());
    // The late answer.
    Loading::error("保存失败:x");
    QTRY_COMPARE(Loading::state().kind, Kind::error);
    QVERIFY(!Loading::state().inputBlocked());
    test::await(Loading::dismiss());
    QVERIFY(!Loading::state().visible());
    // (The error's own hiding and the dismiss both end with nothing shown.)
    QCOMPARE(rec.kinds().mid(0, 4), (QList<Kind>{Kind::progress, Kind::toast, Kind::none, Kind::error}));
    QCOMPARE(rec.kinds().last(), Kind::none);
    for (const auto& f : rec.frames.mid(1)) QVERIFY(!f.blocking);
  }

  // An answer within the hold: the toast it asked for blocks until its
  // dismiss as ever, and the hold changes nothing. A toast already shown when
  // the hold ends stays, no longer blocking.
  void holdSparesWhatCameInTime_data() {
    QTest::addColumn<QString>("then");
    QTest::newRow("dismissed") << "dismiss";
    QTest::newRow("shown anew") << "show";
    QTest::newRow("progress hidden") << "hide";
    QTest::newRow("a toast, no dismiss") << "toast";
  }
  void holdSparesWhatCameInTime() {
    QFETCH(QString, then);
    Loading::setHoldForTest(kHold);
    if (then == "toast") {
      // A toast that still shows when the hold ends: a short hold, a long toast.
      Loading::setHoldForTest(scaled(500));
      LoadingStyle longer = Loading::style();
      longer.displayMs = 20000;
      Loading::setStyle(longer);
    }
    Loading::show("first");
    if (then == "dismiss") {
      Loading::success();
      test::await(Loading::dismiss());  // 200 ms on the scaled clock: within the hold
      QVERIFY(!Loading::state().visible());
      QTRY_COMPARE(Loading::pendingForTest(), 0);  // the hold has run
      QVERIFY(!Loading::state().visible());
      QVERIFY(!Loading::state().blocking);
    } else if (then == "show") {
      // The second show holds twice as long: the first hold ends within it.
      Loading::setHoldForTest(2 * kHold);
      Loading::show("second");
      QCOMPARE(Loading::pendingForTest(), 2);
      QTRY_COMPARE(Loading::pendingForTest(), 1);  // the first show's hold has run
      QCOMPARE(Loading::state().kind, Kind::progress);
      QCOMPARE(Loading::state().text, QString("second"));
      QVERIFY(Loading::state().inputBlocked());
      QTRY_VERIFY_WITH_TIMEOUT(!Loading::state().blocking, 4 * kHold);
      QCOMPARE(Loading::state().text, Loading::stillWaitingText());
    } else if (then == "hide") {
      Loading::hideProgress();
      QTRY_COMPARE(Loading::pendingForTest(), 0);  // the hold has run
      QVERIFY(!Loading::state().visible());
      QVERIFY(!Loading::state().blocking);
      QCOMPARE(rec.kinds(), (QList<Kind>{Kind::progress, Kind::none}));
    } else {
      Loading::toast("told");
      // The toast says how it ended: input goes through from now on.
      QVERIFY(Loading::state().blocking);
      QVERIFY(!Loading::state().inputBlocked());
      QTRY_VERIFY(!Loading::state().blocking);
      QCOMPARE(Loading::state().text, QString("told"));
      QVERIFY(!Loading::state().inputBlocked());
    }
  }

  // A save whose fade is still running when the next one starts: the first
  // dismissal leaves the second save's progress up, blocking, and the second
  // dismissal takes it away.
  void earlierDismissSparesALaterProgress() {
    Loading::show();
    Loading::success();
    auto first = Loading::dismiss();
    // The first save's toast shows, its fade still running: the next save.
    QTRY_COMPARE(Loading::state().kind, Kind::success);
    QVERIFY(!first.isReady());
    Loading::show(QStringLiteral("保存..."));
    test::await(std::move(first));
    QCOMPARE(Loading::state().kind, Kind::progress);
    QCOMPARE(Loading::state().text, QStringLiteral("保存..."));
    QVERIFY(Loading::state().inputBlocked());
    test::await(Loading::dismiss());
    QVERIFY(!Loading::state().visible());
    QVERIFY(!Loading::state().inputBlocked());
  }

  // Nothing cancels a delay: a success asked for after the dismissal still shows.
  void successAfterDismissStillShows() {
    Loading::show();
    auto done = Loading::dismiss();
    QTest::qWait(int(scaled(1800)));
    Loading::success();
    test::await(std::move(done));
    QTRY_COMPARE(Loading::state().kind, Kind::success);
    QVERIFY(!Loading::state().inputBlocked());  // blocking ended with the dismissal
  }
};

QTEST_GUILESS_MAIN(TstLoading)
#include "tst_loading.moc"
