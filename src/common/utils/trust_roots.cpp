/*
 * Gathers the system's root certificates and the build's own PEM, once per process, both as a
 * certificate list and as one PEM string. ready() runs that gathering on the worker pool.
 * certificates() and pem() do it on the calling thread if it has not happened yet.
 */
#include "common/utils/trust_roots.h"

#include "common/build_config.h"
#include "common/utils/workers.h"

#include <QSslConfiguration>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <mutex>
#include <optional>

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
    // Set last, so isReady() turns true only after both fields are filled.
    g_ready = true;
  });
  return r;
}

}  // namespace

bool isReady() { return g_ready; }

QFuture<void> ready() {
  if (g_ready) return QtFuture::makeReadyFuture();
  // One read for every caller: a job each would fill the workers with jobs
  // that only wait for the first.
  static std::mutex lock;
  static std::optional<QFuture<void>> read;
  std::lock_guard guard(lock);
  // Later callers get this same future back until they see g_ready true.
  if (!read) read = QtConcurrent::run(workers(), [] { roots(); });
  return *read;
}

const QList<QSslCertificate>& certificates() { return roots().certificates; }
const std::string& pem() { return roots().pem; }

}  // namespace qor::trust
