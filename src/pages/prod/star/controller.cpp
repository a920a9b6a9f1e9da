/*
 * Loads the reviews of one product page by page through the pager, and deletes one review at a
 * time. Each load takes a generation from the pager and sends the trimmed keyword and the product
 * id. When the reply comes, it is dropped unless that generation is still current, so a refresh
 * started in the meantime wins. Success appends the page, a failed call marks the pager failed,
 * and any other code ends the list; every outcome repaints the "prod_star" part. A delete runs
 * under the del action keyed by the product, and a delete that succeeds reloads from the first
 * page.
 */
#include "pages/prod/star/controller.h"

#include "common/api/qorgate.h"
#include "common/extension/ex_loading.h"
#include "common/i18n/translation.h"
#include "common/utils/loading.h"
#include "common/utils/err_text.h"

#include <QPointer>

namespace qor {
namespace {

ProdStarController::Fetch& fetcher() {
  static ProdStarController::Fetch f;
  return f;
}

Task<Reply<qshop::GetStarsResp>> fetchStars(qshop::KeyPageReq req) {
  // A replaced fetch, when set, serves every controller, because the function object is one static
  // shared by all of them.
  if (fetcher()) co_return co_await fetcher()(req);
  co_return co_await QorStar::to().getStars(req);
}

}  // namespace

void ProdStarController::setFetchForTest(Fetch fetch) { fetcher() = std::move(fetch); }

ProdStarController::ProdStarController(QString id_) : id(std::move(id_)) {
  // A delete that a tab left ran on has ended: the list moved on.
  connect(&del, &Action::endedElsewhere, this, [this](qint64 key) {
    if (key == gid()) (void)getData();
  });
}

void ProdStarController::onReady() { (void)getData(); }

Task<bool> ProdStarController::getData(bool reset) {
  std::optional<quint64> gen;
  if (reset) gen = pager.refresh();
  else gen = pager.loadMore();
  // No generation means the pager refused this load, so nothing is sent and the caller gets false.
  if (!gen) co_return false;
  qshop::KeyPageReq req;
  req.set_keyword(keyCtl().trimmed().toStdString());
  req.set_id(id.toLongLong());
  req.set_tp(4);
  req.set_page(pager.page());
  QPointer<ProdStarController> self(this);
  auto r = co_await fetchStars(req);
  // The controller can be destroyed while the reply is awaited; touching it after that point would
  // reach a dead object.
  if (!self) co_return false;
  const quint64 g = *gen;
  if (!pager.isCurrent(g)) co_return false;
  const QString part = QStringLiteral("prod_star");
  if (r && r->code() == 0) {
    // Also an empty page counts: it advances the page.
    pager.append(g, std::move(*r->mutable_data()));
    update({part});
    co_return true;
  }
  if (!r) {
    // Failed on its way: the list's failure state (or its footer's), and
    // that page is asked for again.
    pager.fail(g, failCause(r.status()));
    update({part});
    co_return false;
  }
  // Code 4 ends the list without a message; every other nonzero code shows the server error and
  // then also ends the list.
  if (r->code() != 4)
    Loading::error(codeText(trKey(QStringLiteral("err_server")), r->code()));
  pager.end(g);
  update({part});
  co_return false;
}

Task<> ProdStarController::onRefresh() { co_await getData(); }

Task<bool> ProdStarController::onLoading() { co_return co_await getData(false); }

void ProdStarController::onSelect(qint64 starId) {
  selected = starId;
  update({QStringLiteral("prod_star")});
}

Task<> ProdStarController::onDel(qint64 starId) {
  const Action::Run run = del.start(gid());
  // When the action does not start a run, the press does nothing and no request is sent.
  if (!run) co_return;
  QPointer<ProdStarController> self(this);
  const ex::Progress progress(QStringLiteral("删除..."));
  qshop::IDReq req;
  req.set_id(starId);
  auto r = co_await QorStar::to().delStar(req);
  if (!self) co_return;
  if (!r) {
    Loading::error(failText(QStringLiteral("删除失败"), r.status()));
  } else if (r->code() != 0) {
    Loading::error(errText(QStringLiteral("获取数据失败"), r->code(), r->msg()));
  } else {
    Loading::success();
    // The reload starts again from the first page, so the deleted review disappears and the paging
    // restarts.
    co_await getData();
    if (!self) co_return;
    update({QStringLiteral("prod_star")});
  }
}

}  // namespace qor
