// Date formatting on QDateTime.
//
//   label->setText(ExDateTime::toDateString(QDateTime::currentDateTime()));  // "2024-05-31"
#pragma once

#include <QDateTime>
#include <QString>

namespace qor {

class ExDateTime {
 public:
  // "yyyy-MM-dd" in the date-time's own time zone; "" for an invalid one.
  static QString toDateString(const QDateTime& dt);
};

}  // namespace qor
