#include "pages/system/login/controller.h"

#include "common/api/header.h"
#include "common/api/qorgate.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/i18n/translation.h"
#include "common/services/session.h"
#include "common/services/session_failure.h"
#include "common/utils/encrypt.h"
#include "common/utils/err_text.h"
#include "common/utils/loading.h"
#include "common/utils/validator.h"
#include "common/utils/window_util.h"

namespace qor {
namespace {

bool isAccount(const QString& acct) { return isEmail(acct) || isPhone(acct); }

// The account typed, trimmed; a phone number as its digits.
QString accountOf(const QString& typed) {
  const QString t = typed.trimmed();
  return phoneDigits(t).value_or(t);
}

}  // namespace

QString LoginController::callFailureText(const grpc::Status& status) {
  return failText(QStringLiteral("登录失败"), status);
}

void LoginController::onReady() {
  WindowUtil::addListener(this);
  // Sent here because the session could not load what it needs: say why, as
  // a failed sign-in does.
  if (const QString why = takeSessionLoadFailure(); !why.isEmpty()) {
    Loading::error(why);
    (void)Loading::dismiss();
  }
}

Task<> LoginController::onSignIn() {
  const QString acct = accountOf(acctCtl());
  if (validateForm && !validateForm()) co_return;
  if (!isAccount(acct)) {
    Loading::toast(trKey(QStringLiteral("user_acct")));
    co_return;
  }
  // The password is digested as typed, spaces included.
  quser::LoginReq req;
  req.set_acct(acct.toStdString());
  req.set_passwd(qorMd5(pwdCtl()).toStdString());

  // One sign-in at a time, also once a slow one has given the window back.
  Action::Run run = signIn.start();
  if (!run) co_return;
  Loading::show();
  auto r = co_await QorUser::to().login(req);
  // The controller may be gone by now; from here on only the reply and the
  // process-wide services are used.
  if (r) {
    switch (r->code()) {
      case 0: {
        QString token = QString::fromStdString(r->token());
        // A token that cannot be sent back would fail every later call.
        if (!Header::isSendable(token)) {
          Loading::error(QStringLiteral("登录失败：服务器返回的登录凭据无效"));
          break;
        }
        if (Session* session = Registry::tryFind<Session>()) {
          quser::Profile profile = r->data();
          co_await session->login(std::move(profile), std::move(token));
        }
        Loading::success();
        Nav::offAll(QStringLiteral("/domain"));
        break;
      }
      case 4:
      case 11:
      case 13:
        Loading::toast(trKey(QStringLiteral("login_failed")));
        break;
      case 3:
        Loading::toast(trKey(QStringLiteral("err_database")));
        break;
      default:
        Loading::error(trKey(QStringLiteral("err_server")));
        break;
    }
  } else {
    Loading::error(callFailureText(r.status()));
  }
  // The sign-in is over once its result shows; the overlay's fade is not part of it.
  run.end();
  co_await Loading::dismiss();
}

void LoginController::onForgetPwd() {
  const QString acct = accountOf(acctCtl());
  if (!acct.isEmpty() && isAccount(acct)) {
    (void)Nav::to(QStringLiteral("/passwd"), {{QStringLiteral("acct"), acct}});
    return;
  }
  Loading::toast(trKey(QStringLiteral("user_acct")));
}

void LoginController::onWindowClose() { WindowUtil::onWindowClose(); }

}  // namespace qor
