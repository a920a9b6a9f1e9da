#include "common/utils/reply_text.h"

namespace qor {

QString replyText(const QString& what, qint64 code, const std::string& msg) {
  return what + QStringLiteral(":(") + QString::number(code) + QLatin1Char(')') +
         QString::fromStdString(msg);
}

QString codeText(const QString& what, qint64 code) {
  return what + QLatin1Char('(') + QString::number(code) + QLatin1Char(')');
}

QString msgText(const QString& what, const std::string& msg) {
  return what + QLatin1Char(':') + QString::fromStdString(msg);
}

QString callText(const QString& what, int statusCode, const QString& error) {
  QString out = what + QStringLiteral(":网络错误(") + QString::number(statusCode) + QLatin1Char(')');
  if (!error.isEmpty()) out += error;
  return out;
}

}  // namespace qor
