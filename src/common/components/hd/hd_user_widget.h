// The person block of an answered questionnaire: relation, nick with gender
// and age, phone, legal name, identity document and address, one titled row
// each. Display only.
//
//   new HDUserWidget(due.user.value_or(HDUserModel{}));
#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include "common/models/hd/hd_user.h"

namespace qor {

class HDUserWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kValueWidth = 300;

  explicit HDUserWidget(const HDUserModel& user, QWidget* parent = nullptr);

  // The rows shown, title and value, in order; the age is counted at `today`.
  static QList<QPair<QString, QString>> rows(const HDUserModel& user,
                                             const QDate& today = QDate::currentDate());
  // 0 "身份证", 1 "护照", 2 "其他"; "" for other values.
  static QString idTypeLabel(qint64 idtp);
};

}  // namespace qor
