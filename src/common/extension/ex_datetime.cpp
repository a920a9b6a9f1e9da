/*
 * Turns a QDateTime into its calendar date as fixed-pattern text, or an empty string when it is
 * invalid.
 */
#include "common/extension/ex_datetime.h"

namespace qor {

QString ExDateTime::toDateString(const QDateTime& dt) {
  if (!dt.isValid()) return QString();
  return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace qor
