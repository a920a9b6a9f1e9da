// The password reset, route "/passwd": the account, the verification code
// with its send button and countdown, then the new password twice.
#pragma once

#include <QWidget>

namespace qor {

class UserPwdController;

class UserPwdPage : public QWidget {
  Q_OBJECT
 public:
  explicit UserPwdPage(QWidget* parent = nullptr);
  UserPwdController* controller() const { return _c; }
  // The send button's text: "发送" below 1, else the seconds and "s".
  static QString sendText(int countdown);

 private:
  UserPwdController* _c = nullptr;
};

}  // namespace qor
