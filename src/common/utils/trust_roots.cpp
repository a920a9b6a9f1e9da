#include "common/utils/trust_roots.h"

#include "common/build_config.h"

#include <QSslConfiguration>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <mutex>

namespace qor::trust {
namespace {

struct Roots {
  QList<QSslCertificate> certificates;
  std::string pem;
};

std::atomic<bool> g_ready{false};

const Roots& roots() {
  static Roots r;
  static std::once_flag once;
  std::call_once(once, [] {
    r.certificates = QSslConfiguration::systemCaCertificates();
    for (const QSslCertificate& c : std::as_const(r.certificates)) r.pem += c.toPem().toStdString();
    const QByteArray own(build::kTrustPem);
    r.certificates += QSslCertificate::fromData(own, QSsl::Pem);
    r.pem += own.toStdString();
    g_ready = true;
  });
  return r;
}

}  // namespace

bool isReady() { return g_ready; }

QFuture<void> ready() {
  if (g_ready) return QtFuture::makeReadyFuture();
  return QtConcurrent::run([] { roots(); });
}

const QList<QSslCertificate>& certificates() { return roots().certificates; }
const std::string& pem() { return roots().pem; }

}  // namespace qor::trust
