// The backend away long enough for the channel to wait out a long reconnect
// back-off, then back: the very first press of a control reaches it, whatever
// the control (a search, Enter in a field, a "刷新", a write), and does not
// fail at once with the cause of the outage.
#include "common/api/channel.h"
#include "common/components/shop/pub_item_widget.h"
#include "common/widgets/input_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_field.h"
#include "pages/hall/cata/controller.h"
#include "pages/system/main/nav.h"
#include "pages/system/shell_fixture.h"
#include "pages/window_steps.h"
#include "support/devhost.h"
#include "support/testing.h"

#include <QElapsedTimer>
#include <QLineEdit>

#include <chrono>

using namespace qor;

namespace {

const QString kRoot = QStringLiteral("13366472024");
// Long enough for the channel's own reconnect attempts to space out by
// several seconds.
constexpr int kAwayMs = 6000;

// Waits (blocking: nothing else is to be done meanwhile) until one of the
// channel's own reconnect attempts has just failed: its next attempt is then
// a whole back-off away, and until then it fails every call at once.
bool attemptJustFailed(grpc::Channel& ch) {
  const auto end = std::chrono::system_clock::now() + std::chrono::seconds(30);
  grpc_connectivity_state st = ch.GetState(false);
  while (std::chrono::system_clock::now() < end) {
    const grpc_connectivity_state was = st;
    if (!ch.WaitForStateChange(was, end)) return false;
    st = ch.GetState(false);
    if (was != GRPC_CHANNEL_TRANSIENT_FAILURE && st == GRPC_CHANNEL_TRANSIENT_FAILURE) return true;
  }
  return false;
}

enum class Press { search, enterInKeyword, dashRetry, dashF5, adToggle };

}  // namespace

Q_DECLARE_METATYPE(Press)

class ItstPressAfterOutage : public QObject, shelltest::WindowSteps {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;

  QWidget* window() const override { return shell.window(); }

  bool shows(const QString& name, int ms = 10000) {
    return QTest::qWaitFor([&] { return shownNamed(name) != nullptr; }, ms);
  }

  // Opens the screen of `press` as a person does, up to where the control is.
  bool open(Press p) {
    switch (p) {
      case Press::search:
      case Press::enterInKeyword:
        return area("申请管理") && QTest::qWaitFor([this] { return listShown(); }, 10000) &&
               shows("RequSearchButton");
      case Press::dashRetry:
      case Press::dashF5:
        // Opened while the backend is away: its load fails and says so.
        return area("经营指标") && shows("DashLoadRetry", 15000);
      case Press::adToggle:
        if (!area("发布管理") || !QTest::qWaitFor(
                                     [] {
                                       auto* c = Registry::tryFind<CataController>();
                                       return c && c->isReady() && !c->treeBusy();
                                     },
                                     10000))
          return false;
        return tapDestination("头条区") && QTest::qWaitFor([this] { return listShown(); }, 10000) &&
               shows("toggle");
    }
    return false;
  }

  // The one press.
  void pressOnce(Press p) {
    switch (p) {
      case Press::search:
        QTest::mouseClick(shownNamed("RequSearchButton"), Qt::LeftButton);
        break;
      case Press::enterInKeyword: {
        auto* key = qobject_cast<InputWidget*>(shownNamed("RequKeyword"));
        QVERIFY(key);
        QLineEdit* edit = key->field()->lineEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        break;
      }
      case Press::dashRetry:
        QTest::mouseClick(shownNamed("DashLoadRetry"), Qt::LeftButton);
        break;
      case Press::dashF5: {
        // F5 where the keyboard is: on the block's 刷新.
        QWidget* retry = shownNamed("DashLoadRetry");
        QVERIFY(retry);
        retry->setFocus();
        QTRY_VERIFY(retry->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        break;
      }
      case Press::adToggle:
        QTest::mouseClick(shownNamed("toggle"), Qt::LeftButton);
        break;
    }
  }

 private slots:
  void initTestCase() {
    QVERIFY(env.start());
    window()->resize(1600, 900);
  }
  void cleanupTestCase() { env.stop(); }

  void firstPressReachesTheBackend_data() {
    QTest::addColumn<Press>("press");
    QTest::addColumn<QString>("method");  // the call the press makes
    QTest::newRow("搜索") << Press::search << "/qcart.Requ/GetRequByShop";
    QTest::newRow("Enter in the keyword") << Press::enterInKeyword << "/qcart.Requ/GetRequByShop";
    QTest::newRow("the dashboard's 刷新") << Press::dashRetry << "/qcart.Dash/GetKPI";
    QTest::newRow("F5 on the dashboard's failure") << Press::dashF5 << "/qcart.Dash/GetKPI";
    QTest::newRow("a placement's 下线") << Press::adToggle << "/qcart.Dash/ActBan";
  }
  void firstPressReachesTheBackend() {
    QFETCH(Press, press);
    QFETCH(QString, method);
    QVERIFY(test::DevHost::start());
    auto& s = shell.fresh();
    QVERIFY(shelltest::enter(s, kRoot, 0, QStringLiteral("平台")));
    const bool openedAway = press == Press::dashRetry || press == Press::dashF5;
    if (!openedAway) QVERIFY(open(press));

    // The backend goes; one call finds it gone, and the channel then tries
    // again by itself, each time waiting longer.
    test::DevHost::stop();
    QElapsedTimer away;
    away.start();
    if (openedAway) {
      QVERIFY(open(press));
    } else {
      qcata::GetPrefixReq req;
      req.set_bucket("probe");
      QVERIFY(!test::await([](qcata::GetPrefixReq req) -> Task<Reply<qcata::GetPrefixResp>> {
                 co_return co_await QorMio::to().getPrefix(req);
               }(req)).ok());
    }
    QTest::qWait(int(std::max<qint64>(0, kAwayMs - away.elapsed())));
    // An attempt under way would find the backend back: it fails first.
    if (Grpc::channel()->GetState(false) != GRPC_CHANNEL_TRANSIENT_FAILURE)
      QVERIFY(attemptJustFailed(*Grpc::channel()));
    QVERIFY(test::DevHost::start());
    // What the press finds: a channel that would fail a call at once.
    QCOMPARE(Grpc::channel()->GetState(false), GRPC_CHANNEL_TRANSIENT_FAILURE);
    shell.displays.frames.clear();
    const int before = int(shelltest::calls(method).size());

    pressOnce(press);
    QTRY_VERIFY_WITH_TIMEOUT(shelltest::calls(method).size() > before, 10000);
    QCOMPARE(int(shelltest::calls(method).size()), before + 1);
    for (const QString& t : shell.toasts())
      QVERIFY2(!t.contains(QStringLiteral("无法连接服务器")), qPrintable(t));
  }
};

QTEST_MAIN(ItstPressAfterOutage)
#include "itst_press_after_outage.moc"
