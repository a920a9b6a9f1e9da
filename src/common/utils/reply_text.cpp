#include "common/utils/reply_text.h"

namespace qor {

QString callText(const QString& what, int statusCode, const QString& error) {
  QString out = what + QStringLiteral(":网络错误(") + QString::number(statusCode) + QLatin1Char(')');
  if (!error.isEmpty()) out += error;
  return out;
}

}  // namespace qor
