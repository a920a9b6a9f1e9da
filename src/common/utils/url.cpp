/*
 * Builds backend URLs from the build's host and port, leaving the port out when it is 443, HTTPS's
 * default.
 */
#include "common/utils/url.h"

#include "common/build_config.h"

namespace qor {

QString backendOrigin() {
  QString origin = QStringLiteral("https://") + QString::fromLatin1(build::kBackendHost);
  if (build::kBackendPort != 443) origin += QLatin1Char(':') + QString::number(build::kBackendPort);
  return origin;
}

QString backendUrl(const QString& path) { return backendOrigin() + path; }

}  // namespace qor
