// The health-card screen, "/card": one health card of a member. The member
// area, the applications area and the top-level route table open it with
// the argument "id"; without one it asks for card 0.
#pragma once

#include <QWidget>

namespace qor {

class UserCardController;

class UserCardPage : public QWidget {
  Q_OBJECT
 public:
  explicit UserCardPage(QWidget* parent = nullptr);
  UserCardController* controller() const { return _c; }

 private:
  static QWidget* _buildBody(UserCardController* c);

  UserCardController* _c = nullptr;
};

}  // namespace qor
