// The member health-card screen ("/card"): one health card of a member, read
// from the argument "id" of the navigator route that opened it.
#pragma once

#include <QWidget>

namespace qor {

class UserCardPage : public QWidget {
  Q_OBJECT
 public:
  explicit UserCardPage(QWidget* parent = nullptr);
};

}  // namespace qor
