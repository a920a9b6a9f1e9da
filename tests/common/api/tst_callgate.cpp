// Finished calls hand their result to the application thread; a call that
// finishes while the application is being destroyed must not touch it. Each
// test builds and destroys its own application.
#include "common/api/call.h"
#include "common/frame/task.h"
#include "pb/qoruser_client.h"

#include <QThread>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

int g_argc = 1;
char g_arg0[] = "tst_callgate";
char* g_argv[] = {g_arg0, nullptr};

// Accepts connections and drops each after `holdMs`, the way a backend that
// is going away does.
class DroppingListener {
 public:
  explicit DroppingListener(int holdMs) : _holdMs(holdMs) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(_fd, 16);
    socklen_t len = sizeof a;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len);
    _port = ntohs(a.sin_port);
    _thread = std::thread([this] {
      for (;;) {
        const int c = ::accept(_fd, nullptr, nullptr);
        if (c < 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(_holdMs));
        ::close(c);
      }
    });
  }
  ~DroppingListener() {
    ::shutdown(_fd, SHUT_RDWR);
    ::close(_fd);
    _thread.join();
  }
  int port() const { return _port; }

 private:
  int _holdMs;
  int _fd = -1;
  int _port = 0;
  std::thread _thread;
};

}  // namespace

class TstCallGate : public QObject {
  Q_OBJECT
 private slots:
  // A hand-over from another thread runs on the application thread.
  void runsOnTheApplicationThread() {
    auto app = std::make_unique<QCoreApplication>(g_argc, g_argv);
    qor::callgate::open();
    QThread* ranOn = nullptr;
    std::thread worker([&] {
      QVERIFY(qor::callgate::post([&] { ranOn = QThread::currentThread(); }));
    });
    worker.join();
    QTRY_VERIFY(ranOn != nullptr);
    QCOMPARE(ranOn, app->thread());
  }

  // A worker keeps handing results over while the application is destroyed:
  // nothing crashes, every hand-over after the destruction is refused, and
  // what was refused or never run is released.
  void refusedWhileTheApplicationGoes() {
    for (int round = 0; round < 30; ++round) {
      auto* app = new QCoreApplication(g_argc, g_argv);
      qor::callgate::open();
      auto payload = std::make_shared<int>(round);
      std::weak_ptr<int> watch = payload;
      std::atomic<bool> gone{false};
      std::atomic<bool> refusedAfter{true};
      std::thread worker([payload = std::move(payload), &gone, &refusedAfter] {
        for (int i = 0; i < 20000; ++i) {
          const bool was = gone.load();
          const bool posted = qor::callgate::post([payload] { (void)*payload; });
          if (was && posted) refusedAfter = false;
          if (was && i > 100) break;
        }
      });
      std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 5)));
      delete app;
      gone = true;
      worker.join();
      QVERIFY(refusedAfter);
      QVERIFY(!qor::callgate::post([] {}));
      QVERIFY(watch.expired());
    }
  }

  // A call whose connection drops after its application is gone finishes on
  // a gRPC thread and resumes nobody.
  void callFinishingAfterTheApplication() {
    DroppingListener backend(300);
    auto channel = grpc::CreateChannel("127.0.0.1:" + std::to_string(backend.port()),
                                       grpc::InsecureChannelCredentials());
    quser::UserClient client(channel, qor::CallOptions{});
    bool resumed = false;
    {
      QCoreApplication app(g_argc, g_argv);
      auto task = [&]() -> qor::Task<> {
        quser::IDReq req;
        req.set_id(1);
        (void)co_await client.getUser(req);
        resumed = true;
      };
      (void)task();
      QTest::qWait(50);
    }
    // The drop comes now, with no application left.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    QVERIFY(!resumed);
    QVERIFY(!qor::callgate::post([] {}));
  }
};

QTEST_APPLESS_MAIN(TstCallGate)
#include "tst_callgate.moc"
