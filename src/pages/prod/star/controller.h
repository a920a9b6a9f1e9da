// The reviews of one product, page after page, and deleting one.
#pragma once

#include "common/api/call.h"
#include "common/frame/action.h"
#include "common/frame/controller.h"
#include "common/frame/obs.h"
#include "common/frame/pager.h"
#include "common/frame/task.h"
#include "qorshop.pb.h"

#include <QString>

#include <functional>
#include <optional>

namespace qor {

class ProdStarController : public Controller {
  Q_OBJECT
 public:
  explicit ProdStarController(QString id);

  QString id;
  // The rows and the page the next load asks for. The backend chooses the
  // page size (none is sent).
  Pager<qshop::StarInfo> pager;
  Obs<QString> keyCtl;
  std::optional<qint64> selected;

  int page() const { return pager.page(); }
  const QList<qshop::StarInfo>& stars() const { return pager.items(); }

  void onReady() override;

  Task<bool> getData(bool reset = true);
  Task<> onRefresh();
  Task<bool> onLoading();
  Task<> onDel(qint64 starId);
  // A delete of one of the product's reviews ("prod.star", keyed by the
  // product), from the press until the reloaded list shows.
  Action del{this, {QStringLiteral("prod_star")}, QStringLiteral("prod.star")};
  qint64 gid() const { return id.toLongLong(); }
  void onSelect(qint64 starId);

  // Where the list comes from: the Star service unless replaced; tests only.
  using Fetch = std::function<Task<Reply<qshop::GetStarsResp>>(qshop::KeyPageReq)>;
  static void setFetchForTest(Fetch fetch);
};

}  // namespace qor
