// The controller of the password reset ("/passwd"): step 1 sends a
// verification code to the account and checks what the user types against
// it, step 2 takes the new password.
//
// The protocol gives the server no way to check the code, so it is compared
// here. The code lives only as long as the screen needs it: it is wiped on
// "上一步", after saving and when the screen closes, and it is never logged.
#pragma once

#include "common/frame/action.h"
#include "common/frame/controller.h"
#include "common/frame/load_state.h"
#include "common/frame/obs.h"
#include "common/frame/task.h"
#include "pages/user/passwd/countdown.h"

#include <QString>

#include <optional>

namespace qor {

class UserPwdController : public Controller {
  Q_OBJECT
 public:
  static constexpr int kCountdownSeconds = 60;
  static constexpr int kMinPassword = 6;

  // `acct`: the route argument "acct" ("" when there is none).
  explicit UserPwdController(QString acct = {});

  const QString& acct() const { return _acct; }
  // Opened without an account: the logged-in user's own is used.
  bool hasLogin() const { return _hasLogin; }
  // The account's user id, once resolved (never 0 or below).
  std::optional<qint64> uid() const { return _uid; }

  Obs<QString> codeCtl;
  Obs<QString> pwdCtl;
  Obs<QString> pwd2Ctl;
  bool verified = false;
  Countdown countdown;
  // A code has been received and not yet wiped.
  bool hasCode() const { return !_pin.isEmpty(); }

  // The route this screen was opened as (closed after saving).
  QString route;

  void onReady() override;
  void onClose() override;

  Task<> _initData();
  Task<> onSendPin();
  void onChkPin();
  void onLast();
  Task<> onSetPwd();

  // The account's resolution: until it is shown no code is sent and no
  // password saved; a failed one is said in the page, with "刷新".
  LoadState state{this, {QStringLiteral("my_passwd")}};
  // Sending a code and saving the password of the account (keyed by its
  // user id), each from the press until the screen shows the reply.
  Action sendPin{this, {}, QStringLiteral("user.pin")};
  Action savePwd{this, {}, QStringLiteral("user.passwd")};
  // The key of both: the account's user id (0 until resolved).
  qint64 key() const { return _uid.value_or(0); }
  // A code or a new password is typed and not saved yet.
  bool hasUnsavedEdits() const override {
    return !codeCtl().isEmpty() || !pwdCtl().isEmpty() || !pwd2Ctl().isEmpty();
  }

 private:
  // Tests read the expected code through this; nothing else can.
  friend struct UserPwdTestAccess;
  void _wipe();

  QString _acct;
  bool _hasLogin = false;
  std::optional<qint64> _uid;
  QString _pin;
};

}  // namespace qor
