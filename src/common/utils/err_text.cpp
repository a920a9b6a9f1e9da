#include "common/utils/err_text.h"

namespace qor {

QString errText(const QString& what, qint64 code, const QString& msg) {
  return what + QStringLiteral(":(") + QString::number(code) + QLatin1Char(')') + msg;
}

QString errText(const QString& what, qint64 code, const std::string& msg) {
  return errText(what, code, QString::fromStdString(msg));
}

}  // namespace qor
