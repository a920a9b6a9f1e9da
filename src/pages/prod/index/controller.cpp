#include "pages/prod/index/controller.h"

#include "common/api/qorgate.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "common/utils/loading.h"
#include "common/utils/err_text.h"

#include <QPointer>

namespace qor {

void ProdIndexController::onReady() { (void)getData(); }

void ProdIndexController::onClose() { keyCtl.set({}); }

Task<bool> ProdIndexController::getData(bool reset) {
  // A fresh load keeps the tiles shown until its reply: typing does not
  // blank the grid.
  std::optional<quint64> gen;
  if (reset) gen = pager.reload();
  else gen = pager.loadMore();
  if (!gen) co_return false;
  update({QStringLiteral("prod_index")});

  qshop::KeyPageReq req;
  req.set_id(Session::currentSid());  // set also when 0 (the platform)
  req.set_keyword(keyCtl().trimmed().toStdString());
  req.set_page(pager.page());
  req.set_pagesize(kPageSize);

  QPointer<ProdIndexController> self(this);
  auto r = co_await QorProd::to().prodShop(req);
  if (!self) co_return false;
  const quint64 g = *gen;
  if (!pager.isCurrent(g)) co_return false;  // a newer load has started: this reply is stale
  bool added = false;
  if (r && r->code() == 0 && r->data_size() > 0) {
    added = pager.append(g, std::move(*r->mutable_data()));
  } else {
    if (r && r->code() != 0 && r->code() != 4)
      Loading::toast(errText(QStringLiteral("获取数据失败"), r->code(), r->msg()));
    if (r) pager.end(g);  // code 0 without rows, code 4, any other code
    else pager.fail(g, failCause(r.status()));  // failed on its way: the grid says so, no toast
  }
  update({QStringLiteral("prod_index")});
  co_return added;
}

Task<> ProdIndexController::onTap(qint64 id, qint64 tp) {
  co_await _openAndReload(QStringLiteral("/info/%1/%2").arg(id).arg(tp));
}

Task<> ProdIndexController::addProd(qint64 tp) {
  co_await _openAndReload(QStringLiteral("/info/0/%1").arg(tp));
}

Task<> ProdIndexController::_openAndReload(QString route) {
  QPointer<ProdIndexController> self(this);
  const bool back = co_await Nav::toAndBack(kNavId, std::move(route));
  if (!self || !back) co_return;
  co_await getData();
}

}  // namespace qor
