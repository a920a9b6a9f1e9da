/*
 * Resets one account's password in two steps. First the account is resolved to a user id, either
 * from the session when no account was given or through hasAcct. Then a code is sent, the typed
 * code is compared with it here, and the trimmed new password is saved hashed through setPasswd.
 * Sending and saving each run under an Action keyed by the user id, and a press that gets no run
 * from it is dropped. Countdown changes and step changes refresh the part kPart.
 */
#include "pages/user/passwd/controller.h"

#include "common/api/qorgate.h"
#include "common/frame/fault.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/i18n/translation.h"
#include "common/services/session.h"
#include "common/utils/encrypt.h"
#include "common/utils/err_text.h"
#include "common/utils/loading.h"
#include "common/utils/validator.h"
#include "pages/user/user_screen.h"

#include <QPointer>

namespace qor {
namespace {
// The same part name as the LoadState below and the page's PartSet entry, so update({kPart})
// reaches the page.
const QString kPart = QStringLiteral("my_passwd");
}

UserPwdController::UserPwdController(QString acct)
    // A phone number is looked up as its digits.
    : _acct(phoneDigits(acct).value_or(acct.trimmed())), _hasLogin(_acct.isEmpty()) {
  // Each second of the countdown refreshes the page, so the send button can show the seconds left.
  connect(&countdown, &Countdown::changed, this, [this] { update({kPart}); });
}

void UserPwdController::onReady() { (void)_initData(); }

void UserPwdController::onClose() {
  countdown.stop();
  _wipe();
}

void UserPwdController::_wipe() {
  // The code's characters are overwritten before the string is cleared.
  _pin.fill(QChar(0));
  _pin.clear();
  codeCtl.set(QString());
  pwdCtl.set(QString());
  pwd2Ctl.set(QString());
}

Task<> UserPwdController::_initData() {
  if (state.loading()) co_return;
  state.begin();
  if (_hasLogin) {
    // The logged-in user's own account; an id of 0 or below is no user.
    if (const Session* s = Registry::tryFind<Session>()) {
      const qint64 id = s->profile().id();
      if (id > 0) _uid = id;
      // The session's account replaces the empty one, so the page can show which account is being
      // reset.
      _acct = QString::fromStdString(s->profile().acct());
    }
    if (_uid) state.succeed();
    else state.fail(failText(trKey(QStringLiteral("err_database")), QStringLiteral("帐号未确认")));
    co_return;
  }
  quser::AcctReq req;
  req.set_acct(_acct.toStdString());
  QPointer<UserPwdController> self(this);
  auto r = co_await QorUser::to().hasAcct(req);
  if (!self) co_return;
  if (!r) {
    const QString why = failText(trKey(QStringLiteral("err_database")), r.status());
    Loading::error(why);
    state.fail(why);
    co_return;
  }
  if (r->code() == 0) {
    // A reply with code 0 but an id of 0 or below leaves _uid empty and fails like an unknown
    // account.
    if (r->id() > 0) _uid = r->id();
    if (_uid) state.succeed();
    else state.fail(failText(trKey(QStringLiteral("err_database")), QStringLiteral("帐号未确认")));
    co_return;
  }
  if (r->code() == 4) {
    Loading::toast(trKey(QStringLiteral("acct_no_regist")));
    state.fail(trKey(QStringLiteral("acct_no_regist")));
    // An unregistered account closes the screen after the toast.
    Nav::close(route);
    co_return;
  }
  Loading::error(trKey(QStringLiteral("err_database")));
  state.fail(errText(trKey(QStringLiteral("err_database")), *r));
}

Task<> UserPwdController::onSendPin() {
  // Nothing is sent while a countdown runs, after the code is verified, or before the account has
  // been shown.
  if (countdown.left() > 0 || verified || !state.shown()) co_return;
  Action::Run run = sendPin.start(key());
  if (!run) co_return;
  // Any typed code is cleared, since it belongs to an earlier send.
  codeCtl.set(QString());
  Loading::show();
  quser::CodeReq req;
  req.set_acct(_acct.toStdString());
  QPointer<UserPwdController> self(this);
  auto r = co_await QorUser::to().authCode(req);
  if (self) {
    if (!r) {
      // The code never left: say so, or the user waits for nothing.
      Loading::error(failText(trKey(QStringLiteral("err_server")), r.status()));
    } else if (r->code() != 0) {
      Loading::toast(trKey(QStringLiteral("err_server")));
    } else {
      Loading::success();
      _pin = QString::fromStdString(r->data());
      countdown.start(kCountdownSeconds);
      update({kPart});
    }
  }
  run.end();  // the reply shows: the overlay's fade is no part of the send
  co_await Loading::dismiss();
}

void UserPwdController::onChkPin() {
  // Exactly as typed: a blank more is another code.
  verified = !_pin.isEmpty() && codeCtl() == _pin;
  // The countdown stops whatever the outcome, so after a wrong code a new one can be sent at once.
  countdown.stop();
  update({kPart});
}

void UserPwdController::onLast() {
  if (!verified) return;
  // Going back throws the code away; step 1 needs a newly sent one.
  verified = false;
  countdown.stop();
  _pin.fill(QChar(0));
  _pin.clear();
  codeCtl.set(QString());
  update({kPart});
}

Task<> UserPwdController::onSetPwd() {
  if (!state.shown()) co_return;
  Action::Run run = savePwd.start(key());
  if (!run) co_return;
  const QString pwd = pwdCtl().trimmed();
  // Both fields are trimmed, so " abc123 " and "abc123" match and count as six characters.
  const QString again = pwd2Ctl().trimmed();
  if (pwd.isEmpty() || pwd != again) {
    Loading::toast(trKey(QStringLiteral("user_pwd_different")));
    faultAt(this, pwd.isEmpty() ? QStringLiteral("PwdNew") : QStringLiteral("PwdAgain"));
    co_return;
  }
  // With kMinPassword 6, "abc12" is refused and the new-password field is marked.
  if (pwd.size() < kMinPassword) {
    Loading::toast(trKey(QStringLiteral("validator_password"),
                         {{QStringLiteral("min"), QString::number(kMinPassword)}}));
    faultAt(this, QStringLiteral("PwdNew"));
    co_return;
  }
  Loading::show();
  const QString failed = trKey(QStringLiteral("com_save_failed"));
  if (!_uid) {
    // The account was never resolved: nobody's password may be set.
    Loading::error(failText(failed, QStringLiteral("帐号未确认")));
    run.end();
    co_await Loading::dismiss();
    co_return;
  }
  quser::SetPasswdReq req;
  req.set_id(*_uid);
  // Only the trimmed password's qorMd5 is sent, with the resolved user id.
  req.set_passwd(qorMd5(pwd).toStdString());
  QPointer<UserPwdController> self(this);
  auto r = co_await QorUser::to().setPasswd(req);
  if (self) {
    if (!r) {
      Loading::error(failText(failed, r.status()));
    } else if (r->code() != 0) {
      Loading::toast(trKey(QStringLiteral("err_server")));
    } else {
      Loading::toast(trKey(QStringLiteral("user_pwd_ok")));
      countdown.stop();
      // On success the code and typed fields are wiped before the screen closes.
      _wipe();
      Nav::close(route);
    }
  }
  run.end();  // the reply shows: the overlay's fade is no part of the save
  co_await Loading::dismiss();
}

}  // namespace qor
