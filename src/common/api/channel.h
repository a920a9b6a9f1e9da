// The one gRPC channel of the process and the call options of every call.
//
// The channel and its trusted roots are built on a worker, started by
// prepare() at start-up (or by the first client): a call made before it is
// there waits for it without blocking the UI thread (ChannelSlot).
#pragma once

#include "common/api/call.h"

#include <grpcpp/grpcpp.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace qor {

class Grpc {
 public:
  // Starts building the channel on a worker; later calls do nothing.
  static void prepare();
  // The channel as the clients take it: set once it is built.
  static std::shared_ptr<ChannelSlot> slot();
  // TLS channel to the backend host, created once and never replaced. Waits
  // for the build (or builds it here): not for the UI thread.
  static std::shared_ptr<grpc::Channel> channel();
  // The call options of every call: the metadata as last built.
  static CallOptions opts();
  // Every call does this by itself when it finds the channel failing (see
  // ChannelSlot::whenReady): the channel stops waiting out its reconnect
  // back-off and connects now, and the calls made meanwhile wait a moment for
  // that connection instead of failing with the old cause. So the first press
  // after the backend came back reaches it, whatever the control. Asking for
  // it here as well does no harm. Never blocks; nothing before the channel is
  // built.
  static void retry();
  // How long calls wait at most for that connection.
  static constexpr std::chrono::milliseconds kRetryWait = ChannelSlot::kReconnectWait;

  // "host:port" of the backend.
  static std::string target();
  // Trusted roots: the operating system's, plus the build's extra root if any.
  static std::string rootCertificates();
  // A channel like channel() to another target (tests and benchmarks).
  static std::shared_ptr<grpc::Channel> makeChannel(const std::string& target);
};

}  // namespace qor
