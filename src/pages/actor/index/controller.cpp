#include "pages/actor/index/controller.h"

#include "common/api/qorgate.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/i18n/translation.h"
#include "common/services/session.h"
#include "common/utils/loading.h"
#include "common/utils/err_text.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>

#include <iterator>

namespace qor {

QList<QorMods> aclSplit(const QString& acl) { return QorAcl::granted(acl); }

QVariant ActorIndexController::actorArgument(const qshop::ActorItem& item) {
  return QVariant(QByteArray::fromStdString(item.SerializeAsString()));
}

qshop::ActorItem ActorIndexController::actorFromArgument(const QVariant& value) {
  qshop::ActorItem item;
  if (value.typeId() != QMetaType::QByteArray) return item;
  const QByteArray bytes = value.toByteArray();
  if (!item.ParseFromArray(bytes.constData(), int(bytes.size()))) item.Clear();
  return item;
}

void ActorIndexController::onReady() { initData(); }

Task<> ActorIndexController::initData() {
  QPointer<ActorIndexController> self(this);
  co_await getData();
  if (!self) co_return;
  update({QStringLiteral("actor_list")});
}

Task<bool> ActorIndexController::getData(bool afterDelete) {
  QPointer<ActorIndexController> self(this);
  const quint64 load = _loads.take();
  qshop::GetActorsReq req;
  req.set_sid(Session::currentSid());
  state.begin();
  auto r = co_await QorShop::to().getActors(req);
  // A later load has been asked for: its reply decides.
  if (!self || !_loads.current(load)) co_return false;
  if (!r) {
    // Failed on its way: the rows shown before may have moved on (a delete
    // or an add was the reason for this load), so they go, and the list
    // says why, with "刷新".
    if (!actors.isEmpty()) Loading::toast(failText(QStringLiteral("获取数据失败"), r.status()));
    actors.clear();
    state.fail(failCause(r.status()));
    co_return false;
  }
  if (afterDelete && r->code() == 4) {
    // The last record is gone: nothing to show, nothing failed.
    actors.clear();
    state.succeed();
    co_return true;
  }
  if (r->code() != 0) {
    const QString why = codeText(trKey(QStringLiteral("err_server")), r->code());
    Loading::toast(why);
    actors.clear();
    state.fail(why);
    co_return false;
  }
  // Moved out of the reply: a long list costs no copy of its fields.
  auto& rows = *r->mutable_data();
  actors = QList<qshop::ActorItem>(std::make_move_iterator(rows.begin()),
                                   std::make_move_iterator(rows.end()));
  state.succeed();
  co_return true;
}

void ActorIndexController::onActorTap(const qshop::ActorItem& item) {
  (void)Nav::to(kActorNav, QStringLiteral("/acl"), {{QStringLiteral("actor"), actorArgument(item)}});
}

Task<> ActorIndexController::onDelOpa(qint64 id) {
  const Action::Run run = del.start(id);
  if (!run) co_return;
  QPointer<ActorIndexController> self(this);
  qshop::IDReq req;
  req.set_id(id);
  auto r = co_await QorShop::to().delActor(req);
  if (!self) co_return;
  if (!r) {
    // Never let a failed delete pass for a done one.
    Loading::toast(failText(QStringLiteral("删除失败"), r.status()));
    co_return;
  }
  if (r->code() != 0) {
    Loading::toast(codeText(trKey(QStringLiteral("err_server")), r->code()));
    co_return;
  }
  co_await getData(/*afterDelete=*/true);
  if (!self) co_return;
  update({QStringLiteral("actor_list")});
}

Task<> ActorIndexController::reloadThen(QPointer<QObject> caller, std::function<void()> moveOn) {
  if (auto* list = Registry::tryFind<ActorIndexController>()) {
    QPointer<ActorIndexController> guard(list);
    co_await list->initData();
    if (!caller || !guard) co_return;
  }
  if (caller && moveOn) moveOn();
}

void ActorIndexController::addActor() { (void)Nav::to(kActorNav, QStringLiteral("/opa")); }

}  // namespace qor
