/*
 * Loads the organisation grid into a Pager through loadPage, under the part "shop_list" that the
 * view syncs from. A platform session (sid 0) pages through organisations by keyword; any other
 * session loads its own organisation alone. Typing in the keyword field reloads from page 1 once
 * the debounce fires; the debounce is wired in onReady and unwired in onClose. A tap opens the
 * editor in navigator 5 and reloads once the user comes back.
 */
#include "pages/shop/index/controller.h"

#include "common/api/qorgate.h"
#include "common/frame/debounce.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/models/shop_argument.h"
#include "common/services/session.h"
#include "common/utils/loading.h"
#include "common/utils/err_text.h"

#include <QPointer>

namespace qor {

namespace {
const QString kPart = QStringLiteral("shop_list");
const QString kFailed = QStringLiteral("获取数据失败");
}  // namespace

ShopIndexController::ShopIndexController() {
  // Built here but inert until searchDebounce wires it.
  _search = new KeywordDebounce(
      keyCtl, keyword, [this] { getData(true); }, Debounce::kDefaultDelayMs, this);
}

void ShopIndexController::onReady() {
  getData(true);
  searchDebounce();
}

void ShopIndexController::onClose() { _search->unwire(); }

void ShopIndexController::searchDebounce() { _search->wire(); }

Task<bool> ShopIndexController::getData(bool reset) {
  const qint64 sid = Session::currentSid();
  if (sid == 0) {
    co_return co_await loadPage(this, pager, reset, {.part = kPart, .refused = kFailed},
                                [this](int page) {
                                  qshop::KeyPageReq req;
                                  req.set_keyword(keyword().toStdString());
                                  // Id 0 together with the keyword asks for the matching
                                  // organisations.
                                  req.set_id(0);
                                  req.set_page(page);
                                  req.set_pagesize(kPageSize);
                                  return QorShop::to().getMyShop(req);
                                });
  }
  // The chosen organisation alone, however often it is loaded: its one
  // record is the whole list, with no next page.
  co_return co_await loadPage(this, pager, reset, {.part = kPart, .refused = kFailed},
                              [sid](int) {
                                qshop::IDReq req;
                                req.set_id(sid);
                                return QorShop::to().getShop(req);
                              });
}

Task<> ShopIndexController::onRefresh() { co_await getData(true); }

Task<> ShopIndexController::onLoading() { co_await getData(false); }

Task<> ShopIndexController::onTap(qshop::ShopInfo shop) {
  QPointer<ShopIndexController> self(this);
  // Named first: GCC 12 mishandles temporaries built inside co_await.
  QVariantMap args{{QStringLiteral("shop"), shopArgument(shop)}};
  QString route = QStringLiteral("/info");
  // back is false when the editor did not return to this screen; no reload then.
  const bool back = co_await Nav::toAndBack(kShopNav, std::move(route), std::move(args));
  // The controller may have gone during the navigation; nothing is touched then.
  if (!self || !back) co_return;
  co_await getData(true);
}

Task<> ShopIndexController::onAdd() {
  qshop::ShopInfo fresh;
  // Id -1 makes the editor treat the record as new.
  fresh.set_id(-1);
  co_await onTap(std::move(fresh));
}

void ShopIndexController::onChange() {
  // Flips the flag and reloads from page 1.
  member = !member;
  getData(true);
}

}  // namespace qor
