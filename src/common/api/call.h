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

#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/grpcpp.h>
#include <grpcpp/support/proto_buffer_reader.h>
#include <grpcpp/support/proto_buffer_writer.h>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qor {

// Whether gRPC accepts `v` as the value of a text header: printable ASCII
// only. Anything else would make the library abort the process.
inline bool isHeaderValue(const std::string& v) {
  for (unsigned char c : v)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

// The metadata and options a client attaches to each of its calls.
struct CallOptions {
  std::vector<std::pair<std::string, std::string>> metadata;
};

// Result of a call: a decoded reply, or the status of the failed call.
template <class Resp>
class Reply {
 public:
  // An empty result counts as a failed call.
  Reply() : _status(grpc::StatusCode::UNKNOWN, "no reply") {}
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

// One unary call on the wire. The request is encoded here and the reply decoded
// here, so that a reply that does not decode is reported as a failed call
// (the typed callback stubs would hand it over as an OK status).
template <class Req, class Resp>
class UnaryCall {
 public:
  UnaryCall(std::shared_ptr<grpc::GenericStub> stub, std::string method, const CallOptions& opts,
            const Req& req)
      : _st(std::make_shared<State>()), _stub(std::move(stub)), _method(std::move(method)) {
    bool own = false;
    _st->encoded = grpc::SerializationTraits<Req>::Serialize(req, &_st->req, &own);
    // A header value gRPC would refuse fails this call instead of the process.
    for (const auto& [k, v] : opts.metadata) {
      if (!isHeaderValue(v)) {
        _st->encoded = grpc::Status(grpc::StatusCode::INVALID_ARGUMENT,
                                    "header " + k + " cannot be sent");
        break;
      }
    }
    if (_st->encoded.ok())
      for (const auto& [k, v] : opts.metadata) _st->ctx.AddMetadata(k, v);
  }

  bool await_ready() const noexcept { return false; }

  void await_suspend(std::coroutine_handle<> h) {
    _st->handle = h;
    auto st = _st;
    auto resume = [st](grpc::Status status) {
      st->status = std::move(status);
      auto* app = QCoreApplication::instance();
      if (!app) return;  // shutting down: nobody is left to resume
      // The callback runs on a gRPC thread (or inline); resuming always goes
      // through the event loop of the application thread.
      QMetaObject::invokeMethod(
          app, [st] { st->handle.resume(); }, Qt::QueuedConnection);
    };
    if (!st->encoded.ok()) {
      resume(st->encoded);
      return;
    }
    _stub->UnaryCall(&st->ctx, _method, grpc::StubOptions(), &st->req, &st->resp, resume);
  }

  Reply<Resp> await_resume() {
    if (!_st->status.ok()) return Reply<Resp>(_st->status);
    Resp out;
    grpc::Status decoded = grpc::SerializationTraits<Resp>::Deserialize(&_st->resp, &out);
    if (!decoded.ok())
      return Reply<Resp>(grpc::Status(grpc::StatusCode::INTERNAL, "reply does not decode"));
    return Reply<Resp>(std::move(out));
  }

 private:
  struct State {
    grpc::ClientContext ctx;
    grpc::ByteBuffer req;
    grpc::ByteBuffer resp;
    grpc::Status encoded;
    grpc::Status status;
    std::coroutine_handle<> handle;
  };
  std::shared_ptr<State> _st;
  std::shared_ptr<grpc::GenericStub> _stub;
  std::string _method;
};

// Base of the service clients (ShopClient, ...): the channel and the call
// options the client was built with, and nothing else.
template <class Service>
class ClientBase {
 public:
  ClientBase(std::shared_ptr<grpc::Channel> channel, CallOptions opts)
      : _stub(std::make_shared<grpc::GenericStub>(std::move(channel))), _opts(std::move(opts)) {}

  const CallOptions& options() const { return _opts; }

  // "/package.Service/Method"
  static std::string path(const char* method) {
    return std::string("/") + Service::service_full_name() + "/" + method;
  }

 protected:
  template <class Req, class Resp>
  UnaryCall<Req, Resp> call(const char* method, const Req& req) const {
    return UnaryCall<Req, Resp>(_stub, path(method), _opts, req);
  }

  std::shared_ptr<grpc::GenericStub> _stub;
  CallOptions _opts;
};

}  // namespace qor

// One client operation per method: `name(req)` returns an awaitable call.
#define QOR_RPC(name, Method, Req, Resp)                    \
  ::qor::UnaryCall<Req, Resp> name(const Req& req) const {  \
    return call<Req, Resp>(#Method, req);                   \
  }
