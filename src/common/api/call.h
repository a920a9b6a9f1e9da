// Awaiting a unary gRPC call from the UI thread.
//
//   auto r = co_await QorUser::to().login(req);
//   if (!r) { ... r.status() says why the call failed ... }
//   else if (r->code() != 0) { ... the server refused ... }
//
// The call is started with the gRPC callback API; its completion is posted back
// to the Qt event loop of the application thread, where the awaiting coroutine
// resumes. A failed call (no connection, TLS failure, non-OK status, a reply
// that does not decode) never yields a reply object.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>

#include <grpcpp/grpcpp.h>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qor {

// The metadata and options a client attaches to each of its calls.
struct CallOptions {
  std::vector<std::pair<std::string, std::string>> metadata;
};

// Result of a call: a decoded reply, or the status of the failed call.
template <class Resp>
class Reply {
 public:
  explicit Reply(Resp resp) : _resp(std::move(resp)) {}
  explicit Reply(grpc::Status status) : _status(std::move(status)) {}

  bool ok() const { return _resp.has_value(); }
  explicit operator bool() const { return ok(); }

  Resp& operator*() { return *_resp; }
  const Resp& operator*() const { return *_resp; }
  Resp* operator->() { return &*_resp; }
  const Resp* operator->() const { return &*_resp; }

  // OK for a reply; the failure otherwise.
  const grpc::Status& status() const { return _status; }
  QString errorText() const {
    return QString::fromStdString(_status.error_message());
  }

 private:
  std::optional<Resp> _resp;
  grpc::Status _status;
};

// Starts one unary call: (context, request, response, done-callback).
template <class Req, class Resp>
using UnaryStarter = std::function<void(grpc::ClientContext*, const Req*, Resp*,
                                        std::function<void(grpc::Status)>)>;

template <class Req, class Resp>
class UnaryCall {
 public:
  UnaryCall(const CallOptions& opts, Req req, UnaryStarter<Req, Resp> start)
      : _st(std::make_shared<State>()), _start(std::move(start)) {
    _st->req = std::move(req);
    for (const auto& [k, v] : opts.metadata) _st->ctx.AddMetadata(k, v);
  }

  bool await_ready() const noexcept { return false; }

  void await_suspend(std::coroutine_handle<> h) {
    _st->handle = h;
    auto st = _st;
    // The callback runs on a gRPC thread (or inline); resuming always goes
    // through the event loop of the application thread.
    _start(&st->ctx, &st->req, &st->resp, [st](grpc::Status status) {
      st->status = std::move(status);
      auto* app = QCoreApplication::instance();
      if (!app) return;  // shutting down: nobody is left to resume
      QMetaObject::invokeMethod(
          app, [st] { st->handle.resume(); }, Qt::QueuedConnection);
    });
  }

  Reply<Resp> await_resume() {
    if (!_st->status.ok()) return Reply<Resp>(_st->status);
    return Reply<Resp>(std::move(_st->resp));
  }

 private:
  struct State {
    grpc::ClientContext ctx;
    Req req;
    Resp resp;
    grpc::Status status;
    std::coroutine_handle<> handle;
  };
  std::shared_ptr<State> _st;
  UnaryStarter<Req, Resp> _start;
};

// Base of the generated-stub wrappers (ShopClient, ...): the channel and the
// call options the client was built with, and nothing else.
template <class Service>
class ClientBase {
 public:
  using Stub = typename Service::Stub;
  ClientBase(std::shared_ptr<grpc::Channel> channel, CallOptions opts)
      : _stub(std::shared_ptr<Stub>(Service::NewStub(std::move(channel)))),
        _opts(std::move(opts)) {}

  const CallOptions& options() const { return _opts; }

 protected:
  std::shared_ptr<Stub> _stub;
  CallOptions _opts;
};

}  // namespace qor

// One client operation per method: `name(req)` returns an awaitable call.
#define QOR_RPC(name, Method, Req, Resp)                                         \
  ::qor::UnaryCall<Req, Resp> name(const Req& req) const {                       \
    auto stub = _stub;                                                           \
    return ::qor::UnaryCall<Req, Resp>(                                          \
        _opts, req,                                                              \
        [stub](::grpc::ClientContext* c, const Req* q, Resp* r,                  \
               std::function<void(::grpc::Status)> done) {                       \
          stub->async()->Method(c, q, r, std::move(done));                       \
        });                                                                      \
  }
