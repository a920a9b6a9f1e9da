#include "common/utils/err_text.h"

#include <grpcpp/support/status.h>

namespace qor {

QString errText(const QString& prefix, qint64 code, const QString& msg) {
  return prefix + QStringLiteral(":(") + QString::number(code) + QLatin1Char(')') + msg;
}

QString codeText(const QString& prefix, qint64 code) {
  return prefix + QLatin1Char('(') + QString::number(code) + QLatin1Char(')');
}

QString failText(const QString& prefix, const QString& why) {
  return prefix + QLatin1Char(':') + (why.isEmpty() ? QStringLiteral("网络错误") : why);
}

QString failCause(const grpc::Status& status) {
  return QString::fromStdString(status.error_message());
}

QString failText(const QString& prefix, const grpc::Status& status) {
  return failText(prefix, failCause(status));
}

QString errMsg(const QString& prefix, const QString& msg) { return prefix + QLatin1Char(':') + msg; }

}  // namespace qor
