#include "pages/prod/awe/controller.h"

#include "common/api/qorgate.h"
#include "common/models/hd/hd_topic.h"
#include "common/utils/loading.h"
#include "common/utils/err_text.h"

#include <QPointer>

namespace qor {

ProdAweController::ProdAweController(QString id_) : AweController(QStringLiteral("prod_awe")), id(std::move(id_)) {}

void ProdAweController::onReady() { (void)getData(); }

Task<> ProdAweController::getData() {
  QPointer<ProdAweController> self(this);
  qshop::IDReq req;
  req.set_id(id.toLongLong());
  auto r = co_await QorProd::to().getProd(req);
  if (!self) co_return;
  if (!r || r->code() != 0) {
    // Refused or failed on its way: a form shown stays as it is; before any
    // came, the tab says why in place of the editor, which is not offered.
    const QString why = !r ? failText(QStringLiteral("获取数据失败"), r.status())
                           : errText(QStringLiteral("获取数据失败"), r->code(), r->msg());
    Loading::toast(why);
    if (!_loaded && !_unreadable) {
      _loadFailure = why;
      update({partId()});
    }
    co_return;
  }
  _loadFailure.clear();
  QString error;
  auto form = TopicsModel::decode(QString::fromStdString(r->data().spec()), &error);
  _unreadable = !form.has_value();
  _loaded = form.has_value();
  if (_unreadable) Loading::toast(QStringLiteral("申请表数据无法读取, 不能编辑"));
  setTops(form ? form->list : QList<TopicModel>{});
  topIndex = 0;
  aweIndex = 0;
  update({partId()});
}

void ProdAweController::onSetFilter(const FilterModel& filter) {
  if (topIndex < 0 || topIndex >= tops.size()) return;
  tops[topIndex].filter = filter;
}

Task<> ProdAweController::onSave() {
  if (_saving) co_return;
  if (!_loaded) {
    Loading::toast(_unreadable ? QStringLiteral("申请表数据无法读取, 不能保存")
                               : QStringLiteral("申请表未能加载, 不能保存"));
    co_return;
  }
  _saving = true;
  QPointer<ProdAweController> self(this);
  Loading::show(QStringLiteral("保存..."));
  qshop::SetStrReq req;
  req.set_id(id.toLongLong());
  req.set_key("Spec");
  req.set_value(TopicsModel{tops}.encode().toStdString());
  auto r = co_await QorProd::to().setProdStr(req);
  if (!self) {
    co_await Loading::dismiss();
    co_return;
  }
  if (!r) {
    Loading::error(failText(QStringLiteral("保存失败"), r.status()));
  } else if (r->code() != 0) {
    Loading::error(errMsg(QStringLiteral("保存失败"), r->msg()));
  } else {
    co_await getData();
    if (!self) {
      co_await Loading::dismiss();
      co_return;
    }
    update({partId()});
    Loading::success();
  }
  _saving = false;
  co_await Loading::dismiss();
}

}  // namespace qor
