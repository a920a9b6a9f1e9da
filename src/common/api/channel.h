// The one gRPC channel of the process and the call options of every call.
#pragma once

#include "common/api/call.h"

#include <grpcpp/grpcpp.h>

#include <memory>
#include <string>

namespace qor {

class Grpc {
 public:
  // TLS channel to the backend host, created at first use and never replaced.
  static std::shared_ptr<grpc::Channel> channel();
  // The call options of every call: the metadata as last built.
  static CallOptions opts();

  // "host:port" of the backend.
  static std::string target();
  // Trusted roots: the operating system's, plus the build's extra root if any.
  static std::string rootCertificates();
  // A channel like channel() to another target (tests and benchmarks).
  static std::shared_ptr<grpc::Channel> makeChannel(const std::string& target);
};

}  // namespace qor
