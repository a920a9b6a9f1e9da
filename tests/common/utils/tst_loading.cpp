// The overlay's state machine on a scaled clock: what shows, in which order,
// and when input is blocked. Delays are checked as lower bounds only.
#include "common/utils/loading.h"

#include "support/testing.h"

#include <QtTest>

using namespace qor;
using Kind = LoadingState::Kind;

namespace {

constexpr double kScale = 0.1;  // 500 ms -> 50 ms, 2 s -> 200 ms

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
  void cleanup() { Loading::setView(nullptr); }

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
  // mode stays on, so input is free only while nothing shows, and the next
  // toast blocks again until a dismiss.
  void toastWithoutDismissHidesItself() {
    Loading::show();
    Loading::success();
    QTRY_COMPARE(rec.kinds(), (QList<Kind>{Kind::progress, Kind::success, Kind::none}));
    QVERIFY(rec.frames[2].at - rec.frames[1].at >= scaled(2000));
    QVERIFY(Loading::state().blocking);
    QVERIFY(!Loading::state().inputBlocked());
    Loading::toast("t");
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
