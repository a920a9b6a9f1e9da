#include "common/utils/err_text.h"

namespace qor {

QString errText(const QString& what, qint64 code, const QString& msg) {
  return what + QStringLiteral(":(") + QString::number(code) + QLatin1Char(')') + msg;
}

QString errMsg(const QString& what, const QString& msg) { return what + QLatin1Char(':') + msg; }

QString failText(const QString& what, const QString& reason) {
  return what + QLatin1Char(':') + (reason.isEmpty() ? QStringLiteral("网络错误") : reason);
}

}  // namespace qor
