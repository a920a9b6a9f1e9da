#include "pages/actor/info/controller.h"

#include "common/api/qorgate.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "common/utils/loading.h"
#include "common/utils/err_text.h"
#include "pages/actor/index/controller.h"

#include <QPointer>

namespace qor {

namespace {
const QString kPart = QStringLiteral("opa");
}

ActorInfoController::ActorInfoController() {
  connect(&acctCtl, &ObsBase::changed, this, [this] { _onEdited(); });
}

Validator ActorInfoController::acctValidator() { return valRequired(20, {.min = 2}); }

void ActorInfoController::_onEdited() {
  _searches.drop();  // a search still on its way no longer answers for the field
  const bool changed = found || canAdd || userId != 0;
  found = false;
  canAdd = false;
  userId = 0;
  if (changed) update({kPart});
}

Task<> ActorInfoController::onSearch() {
  if (validateForm && !validateForm()) co_return;
  QPointer<ActorInfoController> self(this);
  const quint64 search = _searches.take();
  quser::AcctReq req;
  // As typed, but a phone number without its blanks: an account is sent as
  // its digits.
  const QString typed = acctCtl();
  req.set_acct(phoneDigits(typed).value_or(typed).toStdString());
  auto r = co_await QorUser::to().hasAcct(req);
  if (!self || !_searches.current(search)) co_return;
  if (!r) {
    Loading::toast(failText(QStringLiteral("获取数据失败"), r.status()));
    co_return;
  }
  if (r->code() != 0) {
    found = false;
    canAdd = false;
    userId = 0;
    if (r->code() == 4)
      Loading::toast(QStringLiteral("无此用户"));
    else
      Loading::toast(errText(QStringLiteral("获取数据失败"), *r));
    update({kPart});
    co_return;
  }
  const qint64 uid = r->id();
  const QString foundNick = QString::fromStdString(r->nick());

  qshop::GetACLReq acl;
  acl.set_uid(uid);
  acl.set_sid(Session::currentSid());
  auto a = co_await QorShop::to().getACL(acl);
  if (!self || !_searches.current(search)) co_return;
  if (!a) {
    // Failed on its way: nothing is known of the user's rights, and the
    // screen stays as it was.
    Loading::toast(failText(QStringLiteral("获取数据失败"), a.status()));
    co_return;
  }
  found = true;
  userId = uid;
  nick = foundNick;
  // Code 4: no rights record in this organisation, so the user may be added.
  canAdd = a->code() == 4;
  if (a->code() != 0 && a->code() != 4) Loading::toast(errText(QStringLiteral("获取数据失败"), *a));
  update({kPart});
}

Task<> ActorInfoController::onAdd() {
  if (!canAdd) co_return;
  // Until the staff list shows it.
  const Action::Run run = add.start(userId);
  if (!run) co_return;
  QPointer<ActorInfoController> self(this);
  qshop::AddActorReq req;
  req.set_tp(0);
  req.set_sid(Session::currentSid());
  req.set_uid(userId);
  auto r = co_await QorShop::to().addActor(req);
  if (!self) co_return;
  if (const QString why = writeFailure(QStringLiteral("添加用户失败"), r); !why.isEmpty()) {
    Loading::toast(why);
    co_return;
  }
  Loading::toast(QStringLiteral("添加用户成功！"));
  // The user is staff now: a second add would only be refused.
  canAdd = false;
  update({kPart});
  co_await ActorIndexController::reloadThen(self.data(), [] { (void)Nav::to(kActorNav, QStringLiteral("/list")); });
}

}  // namespace qor
