/*
 * Loads the signed-in user's organisations into `shops` and carries out the chooser's actions.
 * `onReady` starts `_ready`, which registers the window listener and then loads. `getData` asks
 * with type 99 and the session's profile id (0 without a session); a code of 0 replaces `shops`
 * and rebuilds "domain", any other outcome only toasts. `onAdd` opens the editor with id -1, which
 * marks a new record, and reloads once the awaited navigation returns.
 */
#include "pages/system/domain/controller.h"

#include "common/api/qorgate.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/models/shop_argument.h"
#include "common/services/session.h"
#include "common/utils/err_text.h"
#include "common/utils/loading.h"
#include "common/utils/screen_window.h"
#include "common/utils/window_util.h"

#include <QPointer>
#include <QVariant>

#include <string>

namespace qor {

void DomainController::onReady() { _ready(); }

Task<> DomainController::_ready() {
  WindowUtil::addListener(this);
  co_await getData();
}

Task<> DomainController::getData() {
  QPointer<DomainController> self(this);
  const Session* session = Registry::tryFind<Session>();
  qshop::KeyPageReq req;
  req.set_tp(99);
  req.set_id(session ? session->profile().id() : 0);
  auto r = co_await QorShop::to().getMyShop(req);
  // The controller may have been destroyed during the call; nothing of it is touched then.
  if (!self) co_return;
  if (!r) {
    // A failed call keeps the grid as it was, and says why.
    Loading::toast(failText(QStringLiteral("获取数据失败"), r.status()));
    co_return;
  }
  if (r->code() == 0) {
    // The whole list is replaced, in the reply's order; an empty reply empties the grid.
    shops = QList<qshop::ShopInfo>(r->data().begin(), r->data().end());
    update({QStringLiteral("domain")});
    co_return;
  }
  Loading::toast(errText(QStringLiteral("获取数据失败"), *r));
}

Task<> DomainController::onTap(qshop::ShopInfo shop) {
  QPointer<DomainController> self(this);
  if (Session* session = Registry::tryFind<Session>()) {
    co_await session->setShop(std::move(shop));
    if (!self) co_return;
  }
  // Reached also without a session, in which case no organisation is set.
  Nav::off(QStringLiteral("/"));
}

Task<> DomainController::onAdd() {
  QPointer<DomainController> self(this);
  qshop::ShopInfo fresh;
  fresh.set_id(-1);
  QVariantMap args{{QStringLiteral("shop"), shopArgument(fresh)}};
  QString route = QStringLiteral("/shop_info");
  co_await Nav::to(std::move(route), std::move(args));
  if (!self) co_return;
  // Puts back the chooser's window size, which the editor changed to 1600 × 900, before the
  // reload.
  setScreenWindow(1000, 300);
  co_await getData();
}

void DomainController::onWindowClose() { WindowUtil::onWindowClose(); }

}  // namespace qor
