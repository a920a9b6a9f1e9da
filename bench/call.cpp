// One unary call through the console's call path (client from the accessor
// shape, metadata, awaited from the UI thread) against the same call through a
// bare generated stub on the same channel. Loopback, in-process server.
// Leaves out: TLS (both sides share one insecure channel, so the ratio is the
// call path's own cost; TLS would add the same to both).
//
//   bench_call [calls]      prints the mean time of each and their ratio
#include "common/api/call.h"
#include "common/api/header.h"
#include "pb/qoruser_client.h"
#include "qoruser.grpc.pb.h"
#include "stats.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <qcoro/qcorotask.h>

#include <grpcpp/grpcpp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

class UserService final : public quser::User::Service {
  grpc::Status GetUser(grpc::ServerContext*, const quser::IDReq* req,
                       quser::GetUserResp* resp) override {
    resp->set_code(0);
    auto* p = resp->mutable_data();
    p->set_id(req->id());
    p->set_nick("demo");
    p->set_acct("13366472024");
    p->set_info(R"({"name":"x","birth":0,"idtp":0,"lictp":0})");
    return grpc::Status::OK;
  }
};

using Clock = std::chrono::steady_clock;

double consolePath(const std::shared_ptr<grpc::Channel>& ch, int n) {
  auto run = [&]() -> qor::Task<double> {
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
      quser::UserClient client(ch, qor::CallOptions{qor::Header::meta()});
      quser::IDReq req;
      req.set_id(i);
      auto r = co_await client.getUser(req);
      if (!r || r->data().id() != i) std::fprintf(stderr, "bad reply\n");
    }
    co_return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n;
  };
  return QCoro::waitFor(run());
}

double bareStub(const std::shared_ptr<grpc::Channel>& ch, int n) {
  auto stub = quser::User::NewStub(ch);
  const auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) {
    grpc::ClientContext ctx;
    for (const auto& [k, v] : qor::Header::meta()) ctx.AddMetadata(k, v);
    quser::IDReq req;
    req.set_id(i);
    quser::GetUserResp resp;
    grpc::Status s = stub->GetUser(&ctx, req, &resp);
    if (!s.ok() || resp.data().id() != i) std::fprintf(stderr, "bad reply\n");
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n;
}

// The generated stub's callback API, the caller blocked until the callback.
double bareCallbackStub(const std::shared_ptr<grpc::Channel>& ch, int n) {
  auto stub = quser::User::NewStub(ch);
  const auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) {
    grpc::ClientContext ctx;
    for (const auto& [k, v] : qor::Header::meta()) ctx.AddMetadata(k, v);
    quser::IDReq req;
    req.set_id(i);
    quser::GetUserResp resp;
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
    grpc::Status status;
    stub->async()->GetUser(&ctx, &req, &resp, [&](grpc::Status s) {
      std::lock_guard l(mu);
      status = std::move(s);
      done = true;
      cv.notify_one();
    });
    std::unique_lock l(mu);
    cv.wait(l, [&] { return done; });
    if (!status.ok() || resp.data().id() != i) std::fprintf(stderr, "bad reply\n");
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n;
}

using bench::median;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;

  UserService service;
  int port = 0;
  grpc::ServerBuilder b;
  b.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
  b.RegisterService(&service);
  auto server = b.BuildAndStart();
  auto ch = grpc::CreateChannel("127.0.0.1:" + std::to_string(port), grpc::InsecureChannelCredentials());
  QCoro::waitFor(qor::Header::instance().init(7, "token"));

  // Warm up the connection, then alternate short rounds so that drift (the
  // host's clock, its other work) hits both alike; each round's ratio is
  // taken against the bare stub's round beside it.
  consolePath(ch, 200);
  bareStub(ch, 200);
  bareCallbackStub(ch, 200);
  constexpr int kRounds = 31;
  const int perRound = std::max(20, n / kRounds);
  std::vector<double> console, bare, sync, ratios;
  for (int round = 0; round < kRounds; ++round) {
    console.push_back(consolePath(ch, perRound));
    bare.push_back(bareCallbackStub(ch, perRound));
    sync.push_back(bareStub(ch, perRound));
    ratios.push_back(console.back() / bare.back());
  }
  const double c = median(console), s = median(bare), y = median(sync);
  std::printf("console call path:          %.1f us/call (median of %d rounds of %d calls)\n", c, kRounds, perRound);
  std::printf("bare stub, callback API:    %.1f us/call\n", s);
  std::printf("bare stub, blocking API:    %.1f us/call (for reference)\n", y);
  std::printf("ratio console / bare stub:  %.3f, median of the rounds' ratios %.3f (target <= 1.05)\n", c / s,
              median(ratios));
  server->Shutdown();
  return 0;
}
