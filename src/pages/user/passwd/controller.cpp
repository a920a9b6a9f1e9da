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
#include "pages/user/user_screen.h"

#include <QPointer>

namespace qor {
namespace {
const QString kPart = QStringLiteral("my_passwd");
}

UserPwdController::UserPwdController(QString acct)
    : _acct(std::move(acct)), _hasLogin(_acct.isEmpty()) {
  connect(&countdown, &Countdown::changed, this, [this] { update({kPart}); });
}

void UserPwdController::onReady() { (void)_initData(); }

void UserPwdController::onClose() {
  countdown.stop();
  _wipe();
}

void UserPwdController::_wipe() {
  _pin.fill(QChar(0));
  _pin.clear();
  codeCtl.set(QString());
  pwdCtl.set(QString());
  pwd2Ctl.set(QString());
}

Task<> UserPwdController::_initData() {
  if (_hasLogin) {
    // The logged-in user's own account; an id of 0 or below is no user.
    if (const Session* s = Registry::tryFind<Session>()) {
      const qint64 id = s->profile().id();
      if (id > 0) _uid = id;
      _acct = QString::fromStdString(s->profile().acct());
    }
    update({kPart});
    co_return;
  }
  quser::AcctReq req;
  req.set_acct(_acct.toStdString());
  QPointer<UserPwdController> self(this);
  auto r = co_await QorUser::to().hasAcct(req);
  if (!self) co_return;
  if (!r) {
    Loading::error(failText(trKey(QStringLiteral("err_database")), r.status()));
    co_return;
  }
  if (r->code() == 0) {
    if (r->id() > 0) _uid = r->id();
    update({kPart});
    co_return;
  }
  if (r->code() == 4) {
    Loading::toast(trKey(QStringLiteral("acct_no_regist")));
    Nav::close(route);
    co_return;
  }
  Loading::error(trKey(QStringLiteral("err_database")));
}

Task<> UserPwdController::onSendPin() {
  if (_busy || countdown.left() > 0 || verified) co_return;
  _busy = true;
  codeCtl.set(QString());
  Loading::show();
  quser::CodeReq req;
  req.set_acct(_acct.toStdString());
  QPointer<UserPwdController> self(this);
  auto r = co_await QorUser::to().authCode(req);
  if (self) {
    _busy = false;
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
  co_await Loading::dismiss();
}

void UserPwdController::onChkPin() {
  // Exactly as typed: a blank more is another code.
  verified = !_pin.isEmpty() && codeCtl() == _pin;
  countdown.stop();
  update({kPart});
}

void UserPwdController::onLast() {
  if (!verified) return;
  verified = false;
  countdown.stop();
  _pin.fill(QChar(0));
  _pin.clear();
  codeCtl.set(QString());
  update({kPart});
}

Task<> UserPwdController::onSetPwd() {
  if (_busy) co_return;
  const QString pwd = pwdCtl().trimmed();
  const QString again = pwd2Ctl().trimmed();
  if (pwd.isEmpty() || pwd != again) {
    Loading::toast(trKey(QStringLiteral("user_pwd_different")));
    faultAt(this, pwd.isEmpty() ? QStringLiteral("PwdNew") : QStringLiteral("PwdAgain"));
    co_return;
  }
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
    co_await Loading::dismiss();
    co_return;
  }
  _busy = true;
  quser::SetPasswdReq req;
  req.set_id(*_uid);
  req.set_passwd(qorMd5(pwd).toStdString());
  QPointer<UserPwdController> self(this);
  auto r = co_await QorUser::to().setPasswd(req);
  if (self) {
    _busy = false;
    if (!r) {
      Loading::error(failText(failed, r.status()));
    } else if (r->code() != 0) {
      Loading::toast(trKey(QStringLiteral("err_server")));
    } else {
      Loading::toast(trKey(QStringLiteral("user_pwd_ok")));
      countdown.stop();
      _wipe();
      Nav::close(route);
    }
  }
  co_await Loading::dismiss();
}

}  // namespace qor
