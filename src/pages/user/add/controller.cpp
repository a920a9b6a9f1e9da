#include "pages/user/add/controller.h"

#include "common/api/qorgate.h"
#include "common/frame/fault.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/i18n/translation.h"
#include "common/services/session.h"
#include "common/utils/err_text.h"
#include "common/utils/loading.h"
#include "common/utils/validator.h"
#include "pages/user/user_screen.h"

#include <QPointer>

namespace qor {

void UserAddController::onSetGender(int value) {
  gender = value;
  update({QStringLiteral("user_add")});
}

void UserAddController::onSetShip(int value) {
  ship = value;
  update({QStringLiteral("user_add")});
}

Task<> UserAddController::onSave() {
  Action::Run run = save.start();  // one invitation at a time, from any screen
  if (!run) co_return;
  // A phone number goes as its digits, without the blanks a paste brings.
  const QString typed = acctCtl().trimmed();
  const QString acct = phoneDigits(typed).value_or(typed);
  if (!isEmail(acct) && !isPhone(acct)) {
    Loading::toast(QStringLiteral("帐户格式不合格"));
    faultAt(this, QStringLiteral("UserAddAcct"));
    co_return;
  }
  if (pwdCtl().size() < 6) {
    Loading::toast(QStringLiteral("密码为空/太短"));
    faultAt(this, QStringLiteral("UserAddPwd"));
    co_return;
  }
  if (pwd2Ctl() != pwdCtl()) {
    Loading::toast(QStringLiteral("密码不一致"));
    faultAt(this, QStringLiteral("UserAddPwd2"));
    co_return;
  }
  quser::InvitReq req;
  req.set_acct(acct.toStdString());
  req.set_nick(nickCtl().trimmed().toStdString());
  req.set_gender(gender);
  req.set_ship(ship);
  req.set_note(noteCtl().trimmed().toStdString());
  if (const Session* s = Registry::tryFind<Session>()) {
    req.set_invid(s->profile().id());
    req.set_inviter(s->profile().nick());
  } else {
    req.set_invid(0);
    req.set_inviter("");
  }
  req.set_notify(1);

  Loading::show();
  QPointer<UserAddController> self(this);
  auto r = co_await QorUser::to().invit(req);
  if (!r) {
    Loading::error(failText(trKey(QStringLiteral("err_app")), r.status()));
  } else if (r->code() != 0) {
    Loading::error(errText(trKey(QStringLiteral("err_server")), *r));
  } else {
    Loading::success();
    if (self) Nav::close(route);
  }
  // The screen shows what followed (or has gone): the overlay's fade is no
  // part of the invitation, and a press meanwhile is taken.
  run.end();
  co_await Loading::dismiss();
}

void UserAddController::onClose() {
  // The passwords go with the screen.
  pwdCtl.set(QString());
  pwd2Ctl.set(QString());
  acctCtl.set(QString());
  nickCtl.set(QString());
  noteCtl.set(QString());
}

}  // namespace qor
