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
                                  req.set_id(0);
                                  req.set_page(page);
                                  req.set_pagesize(kPageSize);
                                  return QorShop::to().getMyShop(req);
                                });
  }

  QPointer<ShopIndexController> self(this);
  std::optional<quint64> gen;
  if (reset) gen = pager.refresh();
  else gen = pager.loadMore();
  if (!gen) co_return false;  // a next page while a load runs, or after the end
  update({kPart});

  qshop::IDReq req;
  req.set_id(sid);
  auto r = co_await QorShop::to().getShop(req);
  if (!self || !pager.isCurrent(*gen)) co_return false;
  if (!r || r->code() != 0) {
    // As for the platform's list: a refusing reply is shown and ends the
    // data; a call that failed on its way is the grid's failure state (or
    // its footer's), and it is asked for again.
    if (r) {
      Loading::toast(errText(kFailed, *r));
      pager.end(*gen);
    } else {
      pager.fail(*gen, failCause(r.status()));
    }
    update({kPart});
    co_return false;
  }
  // The chosen organisation alone, however often it is loaded. There is no
  // next page of it, so the list stops asking for one.
  pager.items().clear();
  if (reset) {
    pager.append(*gen, QList<qshop::ShopInfo>{r->data()});
  } else {
    pager.items().append(r->data());
    pager.end(*gen);
  }
  update({kPart});
  co_return true;
}

Task<> ShopIndexController::onRefresh() { co_await getData(true); }

Task<> ShopIndexController::onLoading() { co_await getData(false); }

Task<> ShopIndexController::onTap(qshop::ShopInfo shop) {
  QPointer<ShopIndexController> self(this);
  // Named first: GCC 12 mishandles temporaries built inside co_await.
  QVariantMap args{{QStringLiteral("shop"), shopArgument(shop)}};
  QString route = QStringLiteral("/info");
  const bool back = co_await Nav::toAndBack(kShopNav, std::move(route), std::move(args));
  if (!self || !back) co_return;
  co_await getData(true);
}

Task<> ShopIndexController::onAdd() {
  qshop::ShopInfo fresh;
  fresh.set_id(-1);
  co_await onTap(std::move(fresh));
}

void ShopIndexController::onChange() {
  member = !member;
  getData(true);
}

}  // namespace qor
