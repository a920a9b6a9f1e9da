#include "pages/user/index/controller.h"

#include "common/api/qorgate.h"
#include "common/frame/debounce.h"
#include "common/frame/nav.h"
#include "common/utils/err_text.h"
#include "common/utils/loading.h"
#include "pages/user/user_screen.h"

#include <QPointer>

namespace qor {

UserIndexController::UserIndexController() {
  _search = new KeywordDebounce(
      keyCtl, keyword,
      [this] {
        (void)getData(true);
      },
      Debounce::kDefaultDelayMs, this);
}

UserIndexController::~UserIndexController() = default;

void UserIndexController::onReady() {
  QPointer<UserIndexController> self(this);
  [](QPointer<UserIndexController> self) -> Task<> {
    co_await self->getData(true);
    if (self) self->searchDebounce();
  }(self);
}

void UserIndexController::onClose() { _search->unwire(); }

Task<bool> UserIndexController::getData(bool reset) {
  auto gen = reset ? std::optional<quint64>(pager.refresh()) : pager.loadMore();
  if (!gen) co_return false;
  if (reset) update({QStringLiteral("user_index")});
  quser::KeyPageReq req;
  req.set_keyword(keyword().toStdString());
  req.set_id(pendingOnly ? 0 : -1);
  req.set_tp(99);
  req.set_page(pager.page());
  req.set_pagesize(kPageSize);
  QPointer<UserIndexController> self(this);
  auto r = co_await QorUser::to().getUsers(req);
  if (!self || !pager.isCurrent(*gen)) co_return false;  // closed, or a newer load runs
  if (!r) {
    // A failed load shows no toast: an empty list says that it failed, and
    // a failed next page says so in the footer, which asks for it again.
    pager.fail(*gen, failCause(r.status()));
    update({QStringLiteral("user_index")});
    co_return false;
  }
  if (r->code() != 0) {
    pager.end(*gen);
    Loading::toast(errText(QStringLiteral("获取数据失败"), *r));
    update({QStringLiteral("user_index")});
    co_return false;
  }
  pager.append(*gen, std::move(*r->mutable_data()));
  update({QStringLiteral("user_index")});
  co_return true;
}

Task<> UserIndexController::onRefresh() { co_await getData(true); }

Task<> UserIndexController::onLoading() { co_await getData(false); }

// Only a change of the trimmed keyword restarts the wait: a trailing blank
// does not reload.
void UserIndexController::searchDebounce() { _search->wire(); }

void UserIndexController::onChangeCert() {
  pendingOnly = !pendingOnly;
  (void)getData(true);
}

void UserIndexController::onTap(qint64 id) {
  (void)Nav::to(user::kNavId, QStringLiteral("/info"), {{QStringLiteral("id"), id}});
}

Task<> UserIndexController::onAddUser() {
  QPointer<UserIndexController> self(this);
  const bool back = co_await Nav::toAndBack(user::kNavId, QStringLiteral("/add"));
  if (!self || !back) co_return;
  co_await getData(true);
}

Task<> UserIndexController::onCert(qint64 id, qint64 value) {
  co_await _setInt(id, QStringLiteral("Cert"), value);
}

Task<> UserIndexController::onDisUser(qint64 id) { co_await _banUser(id, -1); }

Task<> UserIndexController::onEnaUser(qint64 id) { co_await _banUser(id, 1); }

Task<> UserIndexController::_banUser(qint64 id, int value) {
  co_await _setInt(id, QStringLiteral("Stat"), value);
}

Task<> UserIndexController::_setInt(qint64 id, QString key, qint64 value) {
  const Action::Run run = act.start(id);  // one action per member at a time
  if (!run) co_return;
  quser::SetIntReq req;
  req.set_id(id);
  req.set_key(key.toStdString());
  req.set_value(value);
  QPointer<UserIndexController> self(this);
  auto r = co_await QorUser::to().setUserInt(req);
  if (!self) co_return;
  if (!r) {
    // A write that did not reach the server must not pass for a stored one.
    Loading::toast(failText(QStringLiteral("设置失败"), r.status()));
    co_return;
  }
  if (r->code() != 0) {
    Loading::toast(errText(QStringLiteral("获取数据失败"), *r));
    co_return;
  }
  co_await getData(true);
}

}  // namespace qor
