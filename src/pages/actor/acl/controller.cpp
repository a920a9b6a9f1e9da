/*
 * Holds the rights rows of one staff record, flips them on request and writes them back as one
 * rights string. initData turns the record's string into rows and keeps their string form in
 * _saved, which hasUnsavedEdits compares against. onSave sends the string under the key "ACL",
 * updates the session's rights when the record is the signed-in user's, and reloads the staff
 * list. When another editor finishes a save of the same record, _reread takes the record again
 * from the reloaded list.
 */
#include "pages/actor/acl/controller.h"

#include "common/api/qorgate.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "common/utils/loading.h"
#include "common/utils/err_text.h"
#include "pages/actor/index/controller.h"

#include <QPointer>
#include <QStringList>

namespace qor {

namespace {
const QString kPart = QStringLiteral("acl");
}

ActorAclController::ActorAclController(qshop::ActorItem item) : _item(std::move(item)) {
  // Only saves keyed by this record's id cause a reread; the returned task is not awaited.
  connect(&save, &Action::endedElsewhere, this, [this](qint64 key) {
    if (key == _item.id()) (void)_reread();
  });
}

Task<> ActorAclController::_reread() {
  auto* list = Registry::tryFind<ActorIndexController>();
  if (!list) co_return;
  QPointer<ActorAclController> self(this);
  QPointer<ActorIndexController> guard(list);
  co_await list->initData();
  // Either object may be gone after the await. A save of this record started in the meantime keeps
  // the edited rows rather than overwriting them.
  if (!self || !guard || save.running(_item.id())) co_return;
  for (const qshop::ActorItem& a : guard->actors)
    if (a.id() == _item.id()) {
      _item = a;
      initData();
      co_return;
    }
}

QList<AclOption> ActorAclController::optionsFor(const QString& acl) { return QorAcl::options(acl); }

QString ActorAclController::aclString(const QList<AclOption>& rows) { return QorAcl::text(rows); }

bool ActorAclController::shownIn(QorMods mod, qint64 sid) {
  // In organisation 0 every row shows; in any other organisation the dash, hall and user rows are
  // hidden.
  if (sid == 0) return true;
  return mod != QorMods::dash && mod != QorMods::hall && mod != QorMods::user;
}

void ActorAclController::onReady() { initData(); }

void ActorAclController::initData() {
  aclList = optionsFor(QString::fromStdString(_item.acl()));
  _saved = aclString(aclList);
  update({kPart});
}

void ActorAclController::onCheck(QorMods mod) {
  if (save.running(_item.id())) return;  // what is being saved stays as it is
  for (auto& o : aclList)
    if (o.mod == mod) o.granted = !o.granted;
  update({kPart});
}

bool ActorAclController::hasUnsavedEdits() const {
  // Before initData the list does not have all the rows, so no edits are reported.
  return aclList.size() == kQorModsCount && aclString(aclList) != _saved;
}

Task<> ActorAclController::onSave() {
  // Before the controller is ready there are no rows: nothing to write.
  if (aclList.size() != kQorModsCount) co_return;
  const Action::Run run = save.start(_item.id());
  // An empty run means a save of this id is already running, so a second press sends nothing.
  if (!run) co_return;
  QPointer<ActorAclController> self(this);
  const QString acl = aclString(aclList);
  qshop::SetStrReq req;
  req.set_id(_item.id());
  req.set_key("ACL");
  req.set_value(acl.toStdString());
  auto r = co_await QorShop::to().setACL(req);
  if (!self) co_return;
  if (!r) {
    Loading::toast(failText(QStringLiteral("保存失败"), r.status()));
    co_return;
  }
  if (r->code() != 0) {
    Loading::toast(QStringLiteral("保存失败"));
    co_return;
  }
  // _saved moves only after code 0, so after a failed save the rows still count as unsaved.
  _saved = acl;
  if (Session* session = Registry::tryFind<Session>(); session && _item.uid() == session->uid())
    session->setAcl(acl);
  Loading::toast(QStringLiteral("保存成功"));
  co_await ActorIndexController::reloadThen(self.data(), [] {
    if (NestedNav* nav = Nav::nested(kActorNav)) nav->off(QStringLiteral("/index"));
  });
}

}  // namespace qor
