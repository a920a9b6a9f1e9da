// One answered question item: its title and the answer, in the application
// detail and on the member's health cards. An item without an answer shows
// nothing. Display only.
//
//   new AweShowWidget(item);   // "身高: [170] cm"
#pragma once

#include <QWidget>

#include "common/models/hd/hd_awe.h"

namespace qor {

class AweShowWidget : public QWidget {
  Q_OBJECT
 public:
  explicit AweShowWidget(const AweModel& awe, QWidget* parent = nullptr);

  // The plain text form of an answer: "[", the elements separated by ", ",
  // "]"; texts as they are, objects as "{key: value}".
  static QString answerText(const nlohmann::ordered_json& data);
  // The line shown for an answered item of kinds 0 to 2; for a picture item
  // the title and ":"; "" when nothing is shown.
  static QString lineText(const AweModel& awe);
  // The stored names of the pictures of a picture item's answer.
  static QStringList pictureFiles(const AweModel& awe);
};

}  // namespace qor
