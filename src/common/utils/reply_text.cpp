/*
 * Builds the texts of refused and failed calls; each std::string overload converts its text as
 * UTF-8 and hands it to its QString twin.
 */
#include "common/utils/reply_text.h"

namespace qor {

QString replyError(const QString& prefix, qint64 code, const QString& msg) {
  // Prefix "E", code 5 and msg "x" give "E:(5)x".
  return prefix + QStringLiteral(":(") + QString::number(code) + QLatin1Char(')') + msg;
}

QString replyError(const QString& prefix, qint64 code, const std::string& msg) {
  return replyError(prefix, code, QString::fromStdString(msg));
}

QString failText(const QString& prefix, const QString& text) {
  return prefix + QLatin1Char(':') + text;
}

QString failText(const QString& prefix, const std::string& text) {
  return failText(prefix, QString::fromStdString(text));
}

}  // namespace qor
