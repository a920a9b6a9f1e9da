#include "common/api/channel.h"

#include "common/api/header.h"
#include "common/build_config.h"

#include <QSslCertificate>
#include <QSslConfiguration>

namespace qor {

std::string Grpc::target() {
  return std::string(build::kBackendHost) + ":" + std::to_string(build::kBackendPort);
}

std::string Grpc::rootCertificates() {
  std::string pem;
  const auto system = QSslConfiguration::systemCaCertificates();
  for (const QSslCertificate& c : system) pem += c.toPem().toStdString();
  pem += build::kTrustPem;
  return pem;
}

std::shared_ptr<grpc::Channel> Grpc::makeChannel(const std::string& target) {
  grpc::SslCredentialsOptions ssl;
  ssl.pem_root_certs = rootCertificates();
  grpc::ChannelArguments args;
  // Calls are never retried.
  args.SetInt(GRPC_ARG_ENABLE_RETRIES, 0);
  return grpc::CreateCustomChannel(target, grpc::SslCredentials(ssl), args);
}

std::shared_ptr<grpc::Channel> Grpc::channel() {
  static const std::shared_ptr<grpc::Channel> ch = makeChannel(target());
  return ch;
}

CallOptions Grpc::opts() { return CallOptions{Header::meta()}; }

}  // namespace qor
