#include "common/api/call.h"

#include <QCoreApplication>

#include <grpcpp/channel.h>
#include <grpcpp/completion_queue.h>

#include <thread>

namespace qor::callgate {
namespace {

struct Gate {
  std::mutex mu;
  QCoreApplication* app = nullptr;
};

// Never destroyed: calls may still finish while static objects go.
Gate& gate() {
  static Gate* g = new Gate;
  return *g;
}

void close() {
  Gate& g = gate();
  std::lock_guard lock(g.mu);
  g.app = nullptr;
}

}  // namespace

void open() {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  Gate& g = gate();
  std::lock_guard lock(g.mu);
  if (g.app == app) return;
  g.app = app;
  // Post routines run first thing in the application's destructor.
  qAddPostRoutine(close);
}

bool post(std::function<void()> fn) {
  Gate& g = gate();
  std::lock_guard lock(g.mu);
  if (!g.app) return false;
  // Posted under the lock, so that close() cannot pass in between.
  QMetaObject::invokeMethod(g.app, std::move(fn), Qt::QueuedConnection);
  return true;
}

}  // namespace qor::callgate

namespace qor {
namespace {

// Tells of changes of a channel's state. One thread waits on one queue for
// every watch; both are made at the first watch and kept to the end of the
// process.
class StateWatch {
 public:
  static StateWatch& instance() {
    static StateWatch* w = new StateWatch;
    return *w;
  }

  // `fn` runs on the watch's thread once the state of `channel` is no longer
  // `seen`, or at `deadline`, whichever comes first.
  void watch(const std::shared_ptr<grpc::Channel>& channel, grpc_connectivity_state seen,
             std::chrono::system_clock::time_point deadline, std::function<void()> fn) {
    // The watch holds the channel until it has been told.
    auto* w = new Watch{channel, std::move(fn)};
    channel->NotifyOnStateChange(seen, deadline, &_queue, w);
  }

 private:
  struct Watch {
    std::shared_ptr<grpc::Channel> channel;
    std::function<void()> fn;
  };

  StateWatch() {
    std::thread([this] {
      void* tag = nullptr;
      bool changed = false;
      while (_queue.Next(&tag, &changed)) {
        const std::unique_ptr<Watch> w(static_cast<Watch*>(tag));
        w->fn();
      }
    }).detach();
  }

  grpc::CompletionQueue _queue;
};

}  // namespace

void ChannelSlot::whenReady(Start start) {
  std::shared_ptr<grpc::Channel> channel;
  {
    std::lock_guard lock(_mu);
    if (!_set || _reconnecting) {
      _waiting.push_back(std::move(start));
      return;
    }
    channel = _channel;
  }
  if (channel && channel->GetState(/*try_to_connect=*/false) == GRPC_CHANNEL_TRANSIENT_FAILURE)
    reconnect(kReconnectWait);
  {
    // Looked at once more under the lock: a reconnect that is over by now
    // has already sent on what waited, and this call goes out itself.
    std::lock_guard lock(_mu);
    if (_reconnecting) {
      _waiting.push_back(std::move(start));
      return;
    }
  }
  start(_stub);
}

void ChannelSlot::reconnect(std::chrono::milliseconds bound) {
  std::shared_ptr<grpc::Channel> channel;
  {
    std::lock_guard lock(_mu);
    if (!_set || !_channel || _reconnecting) return;
    channel = _channel;
  }
  grpc::experimental::ChannelResetConnectionBackoff(channel.get());
  const grpc_connectivity_state state = channel->GetState(/*try_to_connect=*/true);
  // Idle or connecting, a call waits for the connection by itself; ready,
  // it goes out. Only a failing channel fails calls at once.
  if (state != GRPC_CHANNEL_TRANSIENT_FAILURE) return;
  {
    std::lock_guard lock(_mu);
    if (_reconnecting) return;
    _reconnecting = true;
  }
  // Any change ends the wait: ready, the calls go out on the new connection;
  // connecting, the channel holds them itself until it knows.
  StateWatch::instance().watch(channel, state, std::chrono::system_clock::now() + bound,
                               [self = shared_from_this()] { self->_reconnected(); });
}

void ChannelSlot::_reconnected() {
  std::vector<Start> waiting;
  std::shared_ptr<grpc::GenericStub> stub;
  {
    std::lock_guard lock(_mu);
    _reconnecting = false;
    waiting.swap(_waiting);
    stub = _stub;
  }
  for (auto& start : waiting) start(stub);
}

}  // namespace qor
