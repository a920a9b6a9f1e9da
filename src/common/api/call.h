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

#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <functional>
#include <mutex>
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

// Where finished calls hand their result to the application thread. A call
// may finish on a gRPC thread at any moment, also while the application is
// being destroyed; the gate closes at the start of that and from then on
// refuses every hand-over, so nothing is ever posted to a dying application.
namespace callgate {
// Opens the gate for the current application (UI thread; cheap when open).
void open();
// Queues `fn` on the application thread; false (and `fn` dropped) once the
// application is going or gone.
bool post(std::function<void()> fn);
}  // namespace callgate

// The metadata and options a client attaches to each of its calls.
struct CallOptions {
  std::vector<std::pair<std::string, std::string>> metadata;
};

// A channel that may still be being built on a worker. A call that needs it
// before it is there leaves its start behind, and the builder starts it (on
// the builder's thread) once the channel is set; nobody blocks.
class ChannelSlot : public std::enable_shared_from_this<ChannelSlot> {
 public:
  // Given the channel's one stub (null: there is no channel).
  using Start = std::function<void(const std::shared_ptr<grpc::GenericStub>&)>;

  ChannelSlot() = default;
  explicit ChannelSlot(std::shared_ptr<grpc::Channel> channel)
      : _channel(std::move(channel)),
        _stub(_channel ? std::make_shared<grpc::GenericStub>(_channel) : nullptr),
        _set(true) {}

  // Sets the channel once (null: it could not be built) and runs what waited.
  void set(std::shared_ptr<grpc::Channel> channel) {
    std::vector<Start> waiting;
    {
      std::lock_guard lock(_mu);
      if (_set) return;
      _channel = std::move(channel);
      if (_channel) _stub = std::make_shared<grpc::GenericStub>(_channel);
      _set = true;
      waiting.swap(_waiting);
    }
    _cv.notify_all();
    for (auto& start : waiting) start(_stub);
  }

  // Runs `start` with the channel's stub: here and now when it is set and
  // not failing, else from set() or once a reconnect is over. A call that
  // finds the channel failing (it waits out its reconnect back-off, and would
  // fail at once with the old cause) starts the reconnect first: a call made
  // just after the backend came back reaches it.
  void whenReady(Start start);

  // The channel's reconnect back-off is reset, so that it connects again now
  // rather than when its back-off ends. From now until it has left its
  // failure, or `bound` has passed, calls wait for it (without blocking
  // anyone) and then go out. Nothing while the channel is not built yet, or
  // a reconnect is under way.
  void reconnect(std::chrono::milliseconds bound);

  // How long calls wait at most for the connection of a reconnect.
  static constexpr std::chrono::milliseconds kReconnectWait{3000};

  bool isSet() const {
    std::lock_guard lock(_mu);
    return _set;
  }

  // The channel, waiting for it when it is still being built.
  std::shared_ptr<grpc::Channel> wait() const {
    std::unique_lock lock(_mu);
    _cv.wait(lock, [this] { return _set; });
    return _channel;
  }

 private:
  mutable std::mutex _mu;
  mutable std::condition_variable _cv;
  std::shared_ptr<grpc::Channel> _channel;
  std::shared_ptr<grpc::GenericStub> _stub;  // made once: calls share it
  bool _set = false;
  bool _reconnecting = false;
  std::vector<Start> _waiting;

  // The reconnect is over: the calls that waited for it go out.
  void _reconnected();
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
// here (on the thread where the call finished), so that a reply that does not
// decode is reported as a failed call (the typed callback stubs would hand it
// over as an OK status).
template <class Req, class Resp>
class UnaryCall {
 public:
  UnaryCall(std::shared_ptr<ChannelSlot> slot, std::string method, const CallOptions& opts,
            const Req& req)
      : _st(std::make_shared<State>()), _slot(std::move(slot)) {
    _st->method = std::move(method);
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
    callgate::open();
    auto resume = [st](grpc::Status status) mutable {
      st->status = std::move(status);
      // Decoded here, off the application thread: a large reply takes a while.
      if (st->status.ok()) {
        Resp out;
        if (grpc::SerializationTraits<Resp>::Deserialize(&st->resp, &out).ok())
          st->out = std::move(out);
        else
          st->status = grpc::Status(grpc::StatusCode::INTERNAL, "reply does not decode");
      }
      // The callback runs on a gRPC thread (or inline); resuming always goes
      // through the event loop of the application thread. The state holds
      // the context and the stub, and so the channel: its last reference
      // must never go on this thread, since a channel taken down on its own
      // callback thread destroys the completion queue that thread still
      // runs. So the callback's reference is handed over whole, and it is
      // let go on the application thread. Shutting down: nobody is left to
      // resume, the coroutine stays suspended and the state is kept to the
      // end of the process.
      auto* held = new std::shared_ptr<State>(std::move(st));
      callgate::post([held] {
        const std::unique_ptr<std::shared_ptr<State>> own(held);
        (*own)->handle.resume();
      });
    };
    if (!st->encoded.ok()) {
      resume(st->encoded);
      return;
    }
    // Started where the channel becomes known: here when it is built, else on
    // the worker that builds it.
    _slot->whenReady([st, resume](const std::shared_ptr<grpc::GenericStub>& stub) mutable {
      if (!stub) {
        resume(grpc::Status(grpc::StatusCode::UNAVAILABLE, "no channel"));
        return;
      }
      st->stub = stub;
      st->stub->UnaryCall(&st->ctx, st->method, grpc::StubOptions(), &st->req, &st->resp, resume);
    });
  }

  Reply<Resp> await_resume() {
    if (!_st->status.ok() || !_st->out) return Reply<Resp>(_st->status);
    return Reply<Resp>(std::move(*_st->out));
  }

 private:
  struct State {
    grpc::ClientContext ctx;
    grpc::ByteBuffer req;
    grpc::ByteBuffer resp;
    std::optional<Resp> out;  // the reply, decoded where the call finished
    grpc::Status encoded;
    grpc::Status status;
    std::coroutine_handle<> handle;
    std::string method;
    std::shared_ptr<grpc::GenericStub> stub;
  };
  std::shared_ptr<State> _st;
  std::shared_ptr<ChannelSlot> _slot;
};

// Base of the service clients (ShopClient, ...): the channel and the call
// options the client was built with, and nothing else.
template <class Service>
class ClientBase {
 public:
  ClientBase(std::shared_ptr<grpc::Channel> channel, CallOptions opts)
      : _slot(std::make_shared<ChannelSlot>(std::move(channel))), _opts(std::move(opts)) {}
  // On a channel that may still be being built: calls wait for it without blocking.
  ClientBase(std::shared_ptr<ChannelSlot> slot, CallOptions opts)
      : _slot(std::move(slot)), _opts(std::move(opts)) {}

  const CallOptions& options() const { return _opts; }

  // "/package.Service/Method"
  static std::string path(const char* method) {
    return std::string("/") + Service::service_full_name() + "/" + method;
  }

 protected:
  template <class Req, class Resp>
  UnaryCall<Req, Resp> call(const char* method, const Req& req) const {
    return UnaryCall<Req, Resp>(_slot, path(method), _opts, req);
  }

  std::shared_ptr<ChannelSlot> _slot;
  CallOptions _opts;
};

}  // namespace qor

// One client operation per method: `name(req)` returns an awaitable call.
#define QOR_RPC(name, Method, Req, Resp)                    \
  ::qor::UnaryCall<Req, Resp> name(const Req& req) const {  \
    return call<Req, Resp>(#Method, req);                   \
  }
