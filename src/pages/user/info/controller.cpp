/*
 * Loads one member's profile and that member's health cards for the detail page. reload first
 * awaits the profile load in _initData, which drives state, and then asks for the first card page
 * through loadPage into the cards pager. onRefresh repeats the whole reload when the profile
 * failed, and otherwise reloads only the cards. Every step after an await checks a QPointer first,
 * because the controller can be destroyed while a request is pending.
 */
#include "pages/user/info/controller.h"

#include "common/api/qorgate.h"
#include "common/frame/nav.h"
#include "common/i18n/translation.h"
#include "common/utils/err_text.h"
#include "common/utils/loading.h"
#include "pages/user/user_screen.h"

#include <QPointer>

namespace qor {

UserInfoController::UserInfoController(qint64 id) : _id(id) {}

const QString& UserInfoController::qrCode() {
  // Built on first read and kept, since _id never changes after construction; for id 42 it is
  // kQrPrefix followed by "42".
  if (!_qr) _qr = kQrPrefix + QString::number(_id);
  return *_qr;
}

void UserInfoController::onReady() { (void)reload(); }

Task<> UserInfoController::reload() {
  // A reload while state reports loading is dropped, so repeated "刷新" presses do not stack profile
  // requests.
  if (state.loading()) co_return;
  QPointer<UserInfoController> self(this);
  co_await _initData();
  // The cards are asked for whatever the profile's outcome; only a destroyed controller skips
  // them.
  if (self) co_await getCards(true);
}

Task<> UserInfoController::_initData() {
  quser::IDReq req;
  req.set_id(_id);
  QPointer<UserInfoController> self(this);
  state.begin();
  auto r = co_await QorUser::to().getUser(req);
  if (!self) co_return;
  // No reply and a reply with a non-zero code are told apart: the first text carries the transport
  // status, the second the reply itself.
  if (!r || r->code() != 0) {
    const QString why = r ? errText(trKey(QStringLiteral("err_server")), *r)
                          : failText(trKey(QStringLiteral("err_mobile")), r.status());
    Loading::error(why);
    state.fail(why);
    co_return;
  }
  user = r->data();
  userInfo = UserInfo::decode(QString::fromStdString(user.info()));
  // Marked as succeeded only after both user and userInfo are set, so a page built on success
  // reads a complete profile.
  state.succeed();
}

Task<bool> UserInfoController::getCards(bool reset) {
  // Code 4 (no cards) is reported like any other code.
  return loadPage(this, cards, reset,
                  {.part = QStringLiteral("user_cards"),
                   .refused = QStringLiteral("获取申请人健康档案失败")},
                  [this](int page) {
                    quser::KeyPageReq req;
                    req.set_id(_id);
                    req.set_tp(0);
                    req.set_page(page);
                    req.set_pagesize(kPageSize);
                    return QorCard::to().getCards(req);
                  });
}

Task<> UserInfoController::onRefresh() {
  // A profile that failed is loaded again too.
  if (state.failed()) co_await reload();
  else co_await getCards(true);
}

Task<> UserInfoController::onLoading() { co_await getCards(false); }

void UserInfoController::onCardTap(qint64 id) {
  (void)Nav::to(user::kNavId, QStringLiteral("/card"), {{QStringLiteral("id"), id}});
}

}  // namespace qor
