#include "common/api/channel.h"

#include "common/api/header.h"
#include "common/build_config.h"
#include "common/utils/trust_roots.h"

#include <QThreadPool>

#include <openssl/crypto.h>

#include <mutex>

namespace qor {
namespace {

// The channel lives until the process ends, and its threads go on working
// (a reconnect to a backend that went away starts a TLS handshake) while the
// exit handlers run. The TLS library's own exit handler would free its locks
// under them; the process ends without it, and the system takes back its
// memory. This has to be the library's first set-up, before the toolkit's
// network layer or gRPC starts it, so it runs as the program loads.
const bool kTlsKeptToTheEnd = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

const std::shared_ptr<ChannelSlot>& theSlot() {
  static const auto slot = std::make_shared<ChannelSlot>();
  return slot;
}

std::once_flag g_built;

// Builds the channel once; a second caller waits for the first.
void buildOnce() {
  std::call_once(g_built, [] {
    auto channel = Grpc::makeChannel(Grpc::target());
    // Resolving the host and setting up TLS (which parses the roots once
    // more) happen here too, not in the first call on the UI thread.
    channel->GetState(/*try_to_connect=*/true);
    theSlot()->set(std::move(channel));
  });
}

}  // namespace

std::string Grpc::target() {
  return std::string(build::kBackendHost) + ":" + std::to_string(build::kBackendPort);
}

std::string Grpc::rootCertificates() { return trust::pem(); }

std::shared_ptr<grpc::Channel> Grpc::makeChannel(const std::string& target) {
  grpc::SslCredentialsOptions ssl;
  ssl.pem_root_certs = rootCertificates();
  grpc::ChannelArguments args;
  // Calls are never retried.
  args.SetInt(GRPC_ARG_ENABLE_RETRIES, 0);
  return grpc::CreateCustomChannel(target, grpc::SslCredentials(ssl), args);
}

void Grpc::prepare() {
  static std::once_flag started;
  std::call_once(started, [] { QThreadPool::globalInstance()->start(buildOnce); });
}

std::shared_ptr<ChannelSlot> Grpc::slot() {
  prepare();
  return theSlot();
}

std::shared_ptr<grpc::Channel> Grpc::channel() {
  prepare();
  buildOnce();  // at once when the worker has not begun yet; else waits for it
  return theSlot()->wait();
}

CallOptions Grpc::opts() { return CallOptions{Header::meta()}; }

void Grpc::retry() {
  // Not built yet, the channel has nothing to wait out: its first
  // connection is being made.
  const auto& slot = theSlot();
  if (slot->isSet()) slot->reconnect(kRetryWait);
}

}  // namespace qor
