// A save whose call fails on its way, as a user meets it: with the dev
// backend stopped, and with a listener in its place that accepts and closes
// each connection or never answers. The error names the cause in Chinese,
// the overlay lets go and the edited template stays as it was typed.
#include "ai_fixture.h"
#include "common/api/channel.h"
#include "pages/ai/check/controller.h"
#include "pages/ai/check/view.h"
#include "support/devhost.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

using namespace qor;

namespace {

const QString kPrefix = QStringLiteral("服务器开小差儿了:");

// Stands where the dev backend listened: closes what it accepts, or holds it
// without a word.
class Stand : public QObject {
 public:
  explicit Stand(bool close) : _close(close) {
    _server.listen(QHostAddress::LocalHost, quint16(build_port()));
    connect(&_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (QTcpSocket* s = _server.nextPendingConnection()) {
        ++accepted;
        if (_close) {
          s->close();
          s->deleteLater();
        } else {
          s->setParent(this);
        }
      }
    });
  }
  bool listening() const { return _server.isListening(); }
  int accepted = 0;

 private:
  static int build_port() {
    const std::string target = Grpc::target();
    return std::stoi(target.substr(target.rfind(':') + 1));
  }
  bool _close;
  QTcpServer _server;
};

// The channel retries a failed connection only after its back-off; until
// then every call fails at once with the last attempt's error. Waits until
// the channel is at the stand: its next call meets the stand.
bool reaches(Stand& stand) {
  const auto channel = Grpc::channel();
  QElapsedTimer t;
  t.start();
  while (stand.accepted == 0 && t.elapsed() < 30000) {
    channel->GetState(/*try_to_connect=*/true);
    QTest::qWait(50);
  }
  return stand.accepted > 0;
}

// Whether a call now fails for want of a listener, waiting (bounded) for the
// channel's back-off to end in a new attempt.
bool refusedNow() {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 30000) {
    quser::KeyPageReq req;
    req.set_tp(2);
    auto r = test::await([](quser::KeyPageReq q) -> Task<Reply<quser::GetCardsResp>> {
      co_return co_await QorCard::to().getCards(q);
    }(req));
    if (!r && r.status().error_message().find("Connection refused") != std::string::npos) return true;
    QTest::qWait(200);
  }
  return false;
}

}  // namespace

class ItstFailedCalls : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  std::unique_ptr<AiCheckPage> page;
  QString typedBody;

  AiCheckController* c() const { return page ? page->controller() : nullptr; }

  // Saves as a person does and waits for the error; true when it came, the
  // overlay let go and the template kept what was typed.
  bool saveFails(int timeoutMs) {
    const int before = int(shell.errors().size());
    QTest::mouseClick(page->findChild<QWidget*>("AiCheckSave"), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return shell.errors().size() > before; }, timeoutMs)) return false;
    if (!QTest::qWaitFor([] { return shelltest::Shell::quiet(); }, 5000)) return false;
    return c()->tops.size() == 1 && c()->tplIndex == 0 &&
           QString::fromStdString(c()->tpls.at(0).body()) == typedBody;
  }
  QString lastError() const { return shell.errors().isEmpty() ? QString() : shell.errors().last(); }

 private slots:
  void initTestCase() {
    QVERIFY(env.start());
    auto& s = shell.fresh();
    QVERIFY(shelltest::enter(s, "13366472024", 0, "平台"));
    for (const auto& t : aitest::cards(2)) QVERIFY(aitest::delCard(t.id()));
    QVERIFY(aitest::addCard(2, 0, "入职体检问卷", "") > 0);
    page = std::make_unique<AiCheckPage>();
    page->resize(1400, 800);
    page->show();
    QTRY_VERIFY(c() && !c()->tpls.isEmpty());
    c()->onAddTopic(TopicTp::main);
    test::await(c()->onSave());
    QTRY_COMPARE(shell.successes(), QStringList{"成功保存"});
    typedBody = QString::fromStdString(c()->tpls.at(0).body());
    QVERIFY(!typedBody.isEmpty());
  }
  void cleanupTestCase() {
    page.reset();
    env.stop();
  }

  // gRPC gives up on a connection that never answers after some 20 s; the
  // overlay holds input meanwhile (calls have no deadline of their own).
  void listenerNeverAnswers() {
    // The backend goes; its open connection with it, and the channel waits
    // for the next call to connect again.
    test::DevHost::stop();
    QTRY_VERIFY(Grpc::channel()->GetState(false) != GRPC_CHANNEL_READY);
    Stand stand(/*close=*/false);
    QVERIFY(stand.listening());
    const int before = int(shell.errors().size());
    QTest::mouseClick(page->findChild<QWidget*>("AiCheckSave"), Qt::LeftButton);
    QTest::qWait(1000);
    QVERIFY2(int(shell.errors().size()) == before, qPrintable(lastError()));
    QVERIFY(Loading::state().blocking);
    QVERIFY(stand.accepted > 0);
    QVERIFY(QTest::qWaitFor([&] { return shell.errors().size() > before; }, 45000));
    QTRY_VERIFY(shelltest::Shell::quiet());
    const QString shown = lastError();
    QVERIFY2(shown.startsWith(kPrefix + "无法连接服务器，请稍后重试（"), qPrintable(shown));
    QVERIFY2(shown.contains("Handshake read failed"), qPrintable(shown));
    QCOMPARE(QString::fromStdString(c()->tpls.at(0).body()), typedBody);
  }
  void listenerClosesEachConnection() {
    Stand stand(/*close=*/true);
    QVERIFY(stand.listening());
    QVERIFY(reaches(stand));
    QVERIFY(saveFails(10000));
    const QString shown = lastError();
    QVERIFY2(shown.startsWith(kPrefix + "服务器断开了连接，请稍后重试（"), qPrintable(shown));
  }

  // Nobody listens where the backend was.
  void backendStopped() {
    // Until the channel has tried the empty port, calls fail with the last
    // stand's error.
    QVERIFY(refusedNow());
    QVERIFY(saveFails(10000));
    const QString shown = lastError();
    QVERIFY2(shown.startsWith(kPrefix + "无法连接服务器，请稍后重试（"), qPrintable(shown));
    QVERIFY2(shown.contains("Connection refused"), qPrintable(shown));
  }

};

QTEST_MAIN(ItstFailedCalls)
#include "itst_failed_calls.moc"
