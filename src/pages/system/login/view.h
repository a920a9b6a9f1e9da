// The login screen, route "/login": the logo, the account and password fields,
// "忘记密码" and the sign-in button, in a 350 x 500 window.
#pragma once

#include <QWidget>

namespace qor {

class LoginController;

class LoginPage : public QWidget {
  Q_OBJECT
 public:
  explicit LoginPage(QWidget* parent = nullptr);

 private:
  static QWidget* _buildView(LoginController* c);
};

}  // namespace qor
