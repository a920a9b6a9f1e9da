// The invitation, "/add" of the member area: account, password twice,
// gender, nick, relation and note, saved by the app bar's save button.
#pragma once

#include <QWidget>

namespace qor {

class UserAddController;

class UserAddPage : public QWidget {
  Q_OBJECT
 public:
  explicit UserAddPage(QWidget* parent = nullptr);
  UserAddController* controller() const { return _c; }

 private:
  UserAddController* _c = nullptr;
};

}  // namespace qor
