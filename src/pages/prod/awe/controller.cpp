#include "pages/prod/awe/controller.h"

#include "common/api/qorgate.h"
#include "common/extension/ex_loading.h"
#include "common/models/hd/hd_topic.h"
#include "common/utils/loading.h"
#include "common/utils/err_text.h"

#include <QPointer>

namespace qor {

ProdAweController::ProdAweController(QString id_) : AweController(QStringLiteral("prod_awe")), id(std::move(id_)) {
  // A write of this product that a tab left ran on has ended: read it again,
  // unless edits wait here.
  connect(&save, &Action::endedElsewhere, this, [this](qint64 key) {
    if (key == gid() && !hasUnsavedEdits()) (void)getData();
  });
}

void ProdAweController::onReady() { (void)getData(); }

Task<> ProdAweController::getData() {
  QPointer<ProdAweController> self(this);
  state.begin();
  qshop::IDReq req;
  req.set_id(id.toLongLong());
  auto r = co_await QorProd::to().getProd(req);
  if (!self) co_return;
  if (!r || r->code() != 0) {
    // Refused or failed on its way: the tab says why in place of the editor,
    // which is not offered (a form shown before may have moved on).
    const QString why = !r ? failText(QStringLiteral("获取数据失败"), r.status())
                           : errText(QStringLiteral("获取数据失败"), r->code(), r->msg());
    Loading::toast(why);
    state.fail(why);
    co_return;
  }
  QString error;
  auto form = TopicsModel::decode(QString::fromStdString(r->data().spec()), &error);
  _unreadable = !form.has_value();
  if (_unreadable) Loading::toast(QStringLiteral("申请表数据无法读取, 不能编辑"));
  setTops(form ? form->list : QList<TopicModel>{});
  topIndex = 0;
  aweIndex = 0;
  state.succeed();
}

void ProdAweController::onSetFilter(const FilterModel& filter) {
  if (topIndex < 0 || topIndex >= tops.size()) return;
  tops[topIndex].filter = filter;
}

Task<> ProdAweController::onSave() {
  const Action::Run run = save.start(gid());
  if (!run) co_return;
  if (!isLoaded()) {
    Loading::toast(_unreadable ? QStringLiteral("申请表数据无法读取, 不能保存")
                               : QStringLiteral("申请表未能加载, 不能保存"));
    co_return;
  }
  QPointer<ProdAweController> self(this);
  const ex::Progress progress(QStringLiteral("保存..."));
  qshop::SetStrReq req;
  req.set_id(id.toLongLong());
  req.set_key("Spec");
  req.set_value(TopicsModel{tops}.encode().toStdString());
  auto r = co_await QorProd::to().setProdStr(req);
  if (!self) co_return;
  if (!r) {
    Loading::error(failText(QStringLiteral("保存失败"), r.status()));
  } else if (r->code() != 0) {
    Loading::error(errMsg(QStringLiteral("保存失败"), r->msg()));
  } else {
    // Still running: the form read back is what shows next.
    co_await getData();
    if (!self) co_return;
    update({partId()});
    Loading::success();
  }
}

}  // namespace qor
