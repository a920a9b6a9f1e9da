// The controller of the login screen ("/login"): the two fields, the sign-in
// and the link to the password reset.
#pragma once

#include "common/frame/action.h"
#include "common/frame/controller.h"
#include "common/frame/obs.h"
#include "common/frame/task.h"

#include <QString>
#include <grpcpp/support/status.h>

#include <functional>

namespace qor {

class LoginController : public Controller {
  Q_OBJECT
 public:
  // Text controllers of the account and the password fields.
  Obs<QString> acctCtl;
  Obs<QString> pwdCtl;
  // The sign-in under way: its button is off and a second press does nothing.
  Action signIn{this};
  // Validates both fields together, each showing its message; set by the view
  // (none: the form passes).
  std::function<bool()> validateForm;

  void onReady() override;

  // The sign-in button.
  Task<> onSignIn();
  // The "忘记密码" text.
  void onForgetPwd();
  // What a failed sign-in call shows: "登录失败:" and the cause, in the
  // words every screen uses for a failed call.
  static QString callFailureText(const grpc::Status& status);

  // The shared close handler: destroys the window, which ends the process.
  void onWindowClose();
};

}  // namespace qor
