// The call path: a client built on a channel with the call options awaits a
// unary call from the UI thread. Driven against a small in-process server that
// answers with chosen bytes or statuses.
#include "common/api/call.h"
#include "common/api/header.h"
#include "pb/qorcart_client.h"
#include "pb/qorcata_client.h"
#include "pb/qorshop_client.h"
#include "pb/qoruser_client.h"
#include "support/testing.h"

#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/grpcpp.h>
#include <grpcpp/support/server_callback.h>

#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace {

struct Answer {
  grpc::Status status = grpc::Status::OK;
  std::string bytes;
};

// A server whose every method answers what the test told it, and that records
// the metadata of the calls it receives.
class ScriptedServer {
 public:
  ScriptedServer() {
    grpc::ServerBuilder b;
    b.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &_port);
    b.RegisterCallbackGenericService(&_service);
    _server = b.BuildAndStart();
  }
  ~ScriptedServer() { _server->Shutdown(); }

  std::string target() const { return "127.0.0.1:" + std::to_string(_port); }
  void answer(const std::string& method, Answer a) {
    std::lock_guard l(_mu);
    _answers[method] = std::move(a);
  }
  std::multimap<std::string, std::string> lastMetadata() {
    std::lock_guard l(_mu);
    return _lastMeta;
  }
  std::string lastRequest() {
    std::lock_guard l(_mu);
    return _lastRequest;
  }

 private:
  class Reactor : public grpc::ServerBidiReactor<grpc::ByteBuffer, grpc::ByteBuffer> {
   public:
    Reactor(ScriptedServer* s, grpc::GenericCallbackServerContext* ctx) : _s(s), _ctx(ctx) {
      StartRead(&_in);
    }
    void OnReadDone(bool ok) override {
      if (!ok) {
        Finish(grpc::Status(grpc::StatusCode::INTERNAL, "no request"));
        return;
      }
      Answer a;
      {
        std::lock_guard l(_s->_mu);
        _s->_lastMeta.clear();
        for (const auto& [k, v] : _ctx->client_metadata())
          _s->_lastMeta.emplace(std::string(k.data(), k.size()), std::string(v.data(), v.size()));
        std::vector<grpc::Slice> slices;
        _in.Dump(&slices);
        _s->_lastRequest.clear();
        for (const auto& sl : slices) _s->_lastRequest.append(reinterpret_cast<const char*>(sl.begin()), sl.size());
        auto it = _s->_answers.find(_ctx->method());
        if (it != _s->_answers.end()) a = it->second;
        else a.status = grpc::Status(grpc::StatusCode::UNIMPLEMENTED, _ctx->method());
      }
      if (!a.status.ok()) {
        Finish(a.status);
        return;
      }
      grpc::Slice slice(a.bytes);
      _out = grpc::ByteBuffer(&slice, 1);
      StartWriteAndFinish(&_out, grpc::WriteOptions(), grpc::Status::OK);
    }
    void OnDone() override { delete this; }

   private:
    ScriptedServer* _s;
    grpc::GenericCallbackServerContext* _ctx;
    grpc::ByteBuffer _in, _out;
  };

  class Service : public grpc::CallbackGenericService {
   public:
    explicit Service(ScriptedServer* s) : _s(s) {}
    grpc::ServerBidiReactor<grpc::ByteBuffer, grpc::ByteBuffer>* CreateReactor(
        grpc::GenericCallbackServerContext* ctx) override {
      return new Reactor(_s, ctx);
    }

   private:
    ScriptedServer* _s;
  };

  Service _service{this};
  std::unique_ptr<grpc::Server> _server;
  int _port = 0;
  std::mutex _mu;
  std::map<std::string, Answer> _answers;
  std::multimap<std::string, std::string> _lastMeta;
  std::string _lastRequest;
};

std::shared_ptr<grpc::Channel> insecure(const std::string& target) {
  return grpc::CreateChannel(target, grpc::InsecureChannelCredentials());
}

qor::CallOptions optsOf(const qor::Meta& m) { return qor::CallOptions{m}; }

// `real` behind a reference whose last holder is told apart: `offThread`
// counts the times that last holder let go on a thread other than this one.
std::shared_ptr<grpc::Channel> watched(std::shared_ptr<grpc::Channel> real,
                                       std::shared_ptr<std::atomic<int>> offThread) {
  grpc::Channel* raw = real.get();
  return std::shared_ptr<grpc::Channel>(
      raw, [real = std::move(real), offThread, home = std::this_thread::get_id()](grpc::Channel*) mutable {
        if (std::this_thread::get_id() != home) ++*offThread;
        real.reset();
      });
}

}  // namespace

class TstCall : public QObject {
  Q_OBJECT
  std::unique_ptr<ScriptedServer> _srv;

 private slots:
  void initTestCase() { _srv = std::make_unique<ScriptedServer>(); }
  void cleanupTestCase() { _srv.reset(); }

  void replyResumesOnUiThread() {
    quser::LoginResp resp;
    resp.set_code(0);
    resp.set_token("tok");
    resp.mutable_data()->set_id(2147483648LL);
    _srv->answer("/quser.User/Login", {grpc::Status::OK, resp.SerializeAsString()});

    quser::UserClient client(insecure(_srv->target()), {});
    QThread* resumedOn = nullptr;
    auto task = [&]() -> qor::Task<qor::Reply<quser::LoginResp>> {
      quser::LoginReq req;
      req.set_acct("13366472024");
      auto r = co_await client.login(req);
      resumedOn = QThread::currentThread();
      co_return r;
    };
    auto r = qor::test::await(task());
    QVERIFY(r.ok());
    QCOMPARE(r->code(), qint64(0));
    QCOMPARE(r->token(), std::string("tok"));
    QCOMPARE(r->data().id(), qint64(2147483648LL));
    QCOMPARE(resumedOn, QCoreApplication::instance()->thread());
  }

  // A call made while the channel is still being built is left with the
  // channel's slot; the UI thread goes on, and the call starts (on the thread
  // that sets the channel) and resumes on the UI thread once it is there.
  void callWaitsForAChannelStillBeingBuilt() {
    quser::GetUserResp resp;
    resp.set_code(0);
    resp.mutable_data()->set_nick("late");
    _srv->answer("/quser.User/GetUser", {grpc::Status::OK, resp.SerializeAsString()});

    auto slot = std::make_shared<qor::ChannelSlot>();
    quser::UserClient client(slot, {});
    bool done = false;
    QThread* resumedOn = nullptr;
    qor::Reply<quser::GetUserResp> reply;
    auto run = [&]() -> qor::Task<> {
      reply = co_await client.getUser(quser::IDReq());
      resumedOn = QThread::currentThread();
      done = true;
    };
    auto task = run();
    // The event loop runs on while the call waits.
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    QTRY_VERIFY(ticked);
    QVERIFY(!done);

    const auto channel = insecure(_srv->target());
    std::unique_ptr<QThread> builder(QThread::create([&] { slot->set(channel); }));
    builder->start();
    QVERIFY(builder->wait(5000));
    QTRY_VERIFY(done);
    QVERIFY(reply.ok());
    QCOMPARE(reply->data().nick(), std::string("late"));
    QCOMPARE(resumedOn, QCoreApplication::instance()->thread());
    QVERIFY(slot->isSet());
    QCOMPARE(slot->wait(), channel);
  }

  void channelThatCouldNotBeBuiltFailsTheCall() {
    auto slot = std::make_shared<qor::ChannelSlot>();
    quser::UserClient client(slot, {});
    auto task = [&]() -> qor::Task<qor::Reply<quser::GetUserResp>> {
      co_return co_await client.getUser(quser::IDReq());
    };
    QTimer::singleShot(0, [slot] { slot->set(nullptr); });
    const auto r = qor::test::await(task());
    QVERIFY(!r.ok());
    QCOMPARE(r.status().error_code(), grpc::StatusCode::UNAVAILABLE);
  }

  void codeNotZeroIsAReply() {
    qshop::GetShopsResp only4;
    only4.set_code(4);
    _srv->answer("/qshop.Shop/GetMyShop", {grpc::Status::OK, only4.SerializeAsString()});
    qshop::ShopClient client(insecure(_srv->target()), {});
    auto r = qor::test::await([&]() -> qor::Task<qor::Reply<qshop::GetShopsResp>> {
      co_return co_await client.getMyShop(qshop::KeyPageReq());
    }());
    QVERIFY(r.ok());
    QCOMPARE(r->code(), qint64(4));
    QCOMPARE(r->data_size(), 0);
  }

  void failuresAreNotReplies_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("status UNAVAILABLE") << 0;
    QTest::newRow("reply that does not decode") << 1;
    QTest::newRow("nobody listening") << 2;
  }
  void failuresAreNotReplies() {
    QFETCH(int, kind);
    std::string target = _srv->target();
    if (kind == 0) {
      _srv->answer("/qcart.Requ/GetRequ", {grpc::Status(grpc::StatusCode::UNAVAILABLE, "down"), {}});
    } else if (kind == 1) {
      // A length-delimited field 3 whose length runs past the end.
      _srv->answer("/qcart.Requ/GetRequ", {grpc::Status::OK, std::string("\x08\x00\x1a\x7f\x01", 5)});
    } else {
      target = "127.0.0.1:1";  // nothing listens there
    }
    qcart::RequClient client(insecure(target), {});
    auto r = qor::test::await([&]() -> qor::Task<qor::Reply<qcart::GetRequResp>> {
      qcart::IDReq req;
      req.set_id(1);
      co_return co_await client.getRequ(req);
    }());
    QVERIFY(!r.ok());
    QVERIFY(!r.status().ok());
  }

  void everyCallCarriesTheBuiltMetadata() {
    _srv->answer("/quser.User/GetUser", {grpc::Status::OK, quser::GetUserResp().SerializeAsString()});
    qor::WindowsInfo dev{10, 22631, 1, "Windows 10 Pro"};
    const qor::Meta meta = qor::Header::build(77, "tok-77", 1700000000123456LL, 42, dev);

    auto call = [&] {
      quser::UserClient client(insecure(_srv->target()), optsOf(meta));
      auto r = qor::test::await([&]() -> qor::Task<qor::Reply<quser::GetUserResp>> {
        co_return co_await client.getUser(quser::IDReq());
      }());
      if (!r.ok()) return std::multimap<std::string, std::string>();
      return _srv->lastMetadata();
    };
    const auto first = call();
    QVERIFY(!first.empty());
    for (const auto& [k, v] : meta) {
      QVERIFY2(first.count(k) == 1, k.c_str());
      QCOMPARE(first.find(k)->second, v);
    }
    QCOMPARE(first.find("gateway-nonce")->second, std::string("42"));
    QCOMPARE(first.find("gateway-devicename")->second, std::string("Windows 11 Pro"));
    // Two calls with the same build carry identical timestamp, nonce and signature.
    const auto second = call();
    for (const char* k : {"gateway-timestamp", "gateway-nonce", "gateway-signature"})
      QCOMPARE(second.find(k)->second, first.find(k)->second);
  }

  // A header value gRPC would refuse (a stored token with a non-ASCII byte)
  // fails the call; it must never reach gRPC, which would abort the process.
  void unsendableHeaderFailsTheCall() {
    _srv->answer("/quser.User/GetUser", {grpc::Status::OK, quser::GetUserResp().SerializeAsString()});
    const qor::Meta meta =
        qor::Header::build(77, QString::fromUtf8("hä.eyJ1aWQiOjc3fQ.sig"), 1, 42, qor::WindowsInfo{});
    quser::UserClient client(insecure(_srv->target()), optsOf(meta));
    auto r = qor::test::await([&]() -> qor::Task<qor::Reply<quser::GetUserResp>> {
      co_return co_await client.getUser(quser::IDReq());
    }());
    QVERIFY(!r.ok());
    QCOMPARE(r.status().error_code(), grpc::StatusCode::INVALID_ARGUMENT);
  }

  // A call holds its channel until it is over, and lets go of it on the UI
  // thread, whoever else held it went first: taking a channel down on gRPC's
  // own callback thread destroys the completion queue under that thread
  // (the process aborts once it was the last channel). Replies, failures
  // and refusals alike; many rounds, since the order of the last two holders
  // is a race.
  void callLetsGoOfItsChannelOnTheUiThread_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("reply") << 0;
    QTest::newRow("status") << 1;
    QTest::newRow("nobody listening") << 2;
  }
  void callLetsGoOfItsChannelOnTheUiThread() {
    QFETCH(int, kind);
    _srv->answer("/quser.User/GetUser",
                 kind == 1 ? Answer{grpc::Status(grpc::StatusCode::UNAVAILABLE, "down"), {}}
                           : Answer{grpc::Status::OK, quser::GetUserResp().SerializeAsString()});
    const std::string target = kind == 2 ? "127.0.0.1:1" : _srv->target();
    auto offThread = std::make_shared<std::atomic<int>>(0);
    for (int round = 0; round < 100; ++round) {
      std::weak_ptr<grpc::Channel> gone;
      {
        auto channel = watched(insecure(target), offThread);
        gone = channel;
        auto client = std::make_unique<quser::UserClient>(std::move(channel), qor::CallOptions{});
        auto r = qor::test::await([](std::unique_ptr<quser::UserClient> c)
                                      -> qor::Task<qor::Reply<quser::GetUserResp>> {
          // The client (and so the test's hold on the channel) goes as soon
          // as the call is made: the call alone keeps the channel.
          auto call = c->getUser(quser::IDReq());
          c.reset();
          co_return co_await call;
        }(std::move(client)));
        QCOMPARE(r.ok(), kind == 0);
      }
      // The gRPC thread that ran the call's end may still be on its way out.
      QTRY_VERIFY(gone.expired());
    }
    QCOMPARE(offThread->load(), 0);
  }

  void unsetRequestFieldsStayOffTheWire() {
    _srv->answer("/qcata.Cata/GetAd", {grpc::Status::OK, qcata::GetAdResp().SerializeAsString()});
    qcata::CataClient client(insecure(_srv->target()), {});
    qcata::AdReq req;
    req.set_tp(2);
    req.set_cid(10);
    req.set_otp(4);
    req.set_ban(1);
    req.set_page(1);
    auto r = qor::test::await([&]() -> qor::Task<qor::Reply<qcata::GetAdResp>> {
      co_return co_await client.getAd(req);
    }());
    QVERIFY(r.ok());
    qcata::AdReq seen;
    QVERIFY(seen.ParseFromString(_srv->lastRequest()));
    QVERIFY(!seen.has_pagesize());
    QVERIFY(seen.has_page());
    QCOMPARE(seen.cid(), qint64(10));
  }
};

QTEST_GUILESS_MAIN(TstCall)
#include "tst_call.moc"
