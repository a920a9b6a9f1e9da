// The product grid's state: the pages of the organisation's products loaded
// so far, the keyword, and opening the editor.
#pragma once

#include "common/frame/controller.h"
#include "common/frame/obs.h"
#include "common/frame/pager.h"
#include "common/frame/task.h"
#include "qorshop.pb.h"

#include <QList>
#include <QString>

namespace qor {

class ProdIndexController : public Controller {
  Q_OBJECT
 public:
  static constexpr int kPageSize = 20;
  static constexpr int kNavId = 3;

  // The tiles' rows, page after page, and the page the next load asks for.
  Pager<qshop::ProdItem> pager{kPageSize};
  // The keyword field "关键词".
  Obs<QString> keyCtl;

  const QList<qshop::ProdItem>& prods() const { return pager.items(); }
  int page() const { return pager.page(); }

  void onReady() override;
  void onClose() override;

  // Loads one page: page 1 afresh with `reset`, else the next one. True when
  // products were added.
  Task<bool> getData(bool reset = true);
  // Opens the editor of a product, and reloads when it closes.
  Task<> onTap(qint64 id, qint64 tp);
  // Opens the editor of a new product of kind `tp`, and reloads when it closes.
  Task<> addProd(qint64 tp);

 private:
  Task<> _openAndReload(QString route);
};

}  // namespace qor
