/*
 * Runs the member list. A KeywordDebounce reloads page 1 once the keyword settles, and every load
 * goes through loadPage into `pager` under the part "user_index". Row actions write one integer
 * field of a member and then reload from page 1. onReady does the first load before wiring the
 * keyword, and onClose unwires it.
 */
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
  // The debounce watches `keyCtl` and `keyword` and, when it fires, reloads from page 1.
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
  // The QPointer is a parameter of the coroutine lambda, so it is copied into the coroutine frame.
  // A capture would dangle once the temporary lambda is destroyed at the end of this statement.
  [](QPointer<UserIndexController> self) -> Task<> {
    co_await self->getData(true);
    // The keyword is wired only after the first load has finished, and only if the controller
    // still exists.
    if (self) self->searchDebounce();
  }(self);
}

void UserIndexController::onClose() { _search->unwire(); }

Task<bool> UserIndexController::getData(bool reset) {
  // Each page request carries the current keyword, an id of 0 when only members awaiting
  // certification are wanted and -1 otherwise, a tp of 99, the page asked for and 20 per page.
  return loadPage(this, pager, reset,
                  {.part = QStringLiteral("user_index"), .refused = QStringLiteral("获取数据失败")},
                  [this](int page) {
                    quser::KeyPageReq req;
                    req.set_keyword(keyword().toStdString());
                    req.set_id(pendingOnly ? 0 : -1);
                    req.set_tp(99);
                    req.set_page(page);
                    req.set_pagesize(kPageSize);
                    return QorUser::to().getUsers(req);
                  });
}

Task<> UserIndexController::onRefresh() { co_await getData(true); }

Task<> UserIndexController::onLoading() { co_await getData(false); }

// Only a change of the trimmed keyword restarts the wait: a trailing blank
// does not reload.
void UserIndexController::searchDebounce() { _search->wire(); }

void UserIndexController::onChangeCert() {
  // Flips the filter and reloads from page 1; the view's part callback then sets the check box
  // from `pendingOnly`.
  pendingOnly = !pendingOnly;
  (void)getData(true);
}

void UserIndexController::onTap(qint64 id) {
  (void)Nav::to(user::kNavId, QStringLiteral("/info"), {{QStringLiteral("id"), id}});
}

Task<> UserIndexController::onAddUser() {
  QPointer<UserIndexController> self(this);
  // The list is reloaded only when the add screen reports a save and this controller still exists.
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

// Writes `value` under `key` for member `id`. `run` is held until this coroutine ends, including
// the reload, so a second press for the same member returns at once until then. A call that failed
// to arrive is toasted as "设置失败" with its status, a refusal is toasted with the reply's error, and
// neither reloads the list.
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
  // Reloads from page 1 so that the row shows the stored value.
  co_await getData(true);
}

}  // namespace qor
