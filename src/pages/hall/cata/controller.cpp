/*
 * Extends the placement controller for the category page. It loads the category tree with GetCata,
 * builds the nodes on a worker pool, and keeps editor fields (name, quick flag, stat, logo) for
 * the selected category. The selected id becomes the CID of the inherited entry list. treeState
 * tracks each tree load and treeEdit tracks each tree write. After a successful add, delete or
 * save, initCata reloads the tree; add and delete then select a node through onCataTap. The
 * changed flags compare editor values with the records in cataMap, and onSaveCata sends a copy of
 * the record with only the flagged fields altered.
 */
#include "pages/hall/cata/controller.h"

#include "common/api/qorgate.h"
#include "common/components/cata/cata_tree.h"
#include "common/extension/ex_loading.h"
#include "common/i18n/translation.h"
#include "common/utils/err_text.h"
#include "common/utils/loading.h"
#include "common/utils/workers.h"
#include "common/widgets/avatar_edit_widget.h"

#include <QDateTime>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace qor {
namespace {

// The category list uses tp 1 and, through requestCid, the selected category rather than the
// spec's CID 0. It highlights no rows, and moving depends on showMove's override.
PlacementSpec cataSpec() {
  return {.partId = QStringLiteral("cata"),
          .tp = 1,
          .cid = 0,
          .highlighted = 0,
          .ratio = 1,
          .alwaysMove = false,
          .banInfo = QStringLiteral("分类管理"),
          .switchError = QStringLiteral("上线操作失败"),
          .reorderError = QStringLiteral("更新数据失败"),
          .deleteError = QStringLiteral("删除数据失败")};
}

const QString kPart = QStringLiteral("cata");

}  // namespace

CataController::CataController() : PlacementController(cataSpec()) {
  connect(&treeEdit, &Action::changed, this, [this] { update({kPart}); });
  // A change of the tree made elsewhere has ended: the tree moved on.
  connect(&treeEdit, &Action::endedElsewhere, this, [this](qint64) {
    // A change that ended elsewhere reloads the tree unless a load is already running.
    if (!treeState.loading()) (void)initCata();
  });
}

Glyph CataController::nodeIcon(bool hasChildren, qint64 hat) { return cata::nodeIcon(hasChildren, hat); }

QList<Node> CataController::_makeTree(const QList<qcata::CataInfo>& records, qint64 parent,
                                      int level, QHash<qint64, qcata::CataInfo>* map) {
  return cata::makeTree(records, parent, level, map);
}

int CataController::selectedLevel() const {
  const std::optional<Node> n = treeCtl.selectedNode();
  // The node's data holds its level; the appended root carries 1.
  return n ? n->data.toInt() : 0;
}

void CataController::onReady() { _ready(); }

Task<> CataController::reload() {
  // Ignored while a tree load runs, so repeated presses start only one load.
  if (treeState.loading()) co_return;
  co_await _ready();
}

// The tree is loaded before the entries so the entry request uses the current selection.
Task<> CataController::_ready() {
  QPointer<CataController> self(this);
  co_await initCata();
  if (!self) co_return;
  co_await getData();
}

void CataController::onClose() { nameCtl.set(QString()); }

Task<> CataController::initCata() {
  QPointer<CataController> self(this);
  treeState.begin();
  qcata::CataReq req;
  req.set_pub(1);
  auto r = co_await QorCata::to().getCata(req);
  if (!self) co_return;
  // Codes 0 and 4 are accepted; a missing reply or any other code fails the tree with its cause.
  if (!r || (r->code() != 0 && r->code() != 4)) {
    // The page says why, in place of the tree: a tree shown before may have
    // moved on (a change whose reload failed), and is not acted on.
    const QString why = !r ? failText(QStringLiteral("获取数据失败"), r.status())
                           : errText(QStringLiteral("获取数据失败"), *r);
    Loading::toast(why);
    treeState.fail(why);
    co_return;
  }
  if (r->code() != 0) {
    // No categories: the tree as it was.
    treeState.succeed();
    co_return;
  }
  // The tree is made on a worker (the tree stays busy meanwhile): a reply of
  // many records would hold the window.
  auto reply = std::make_shared<const qcata::GetCataResp>(std::move(*r));
  // The worker gets copies of the selection and known records taken now; a tap made meanwhile is
  // handled in takeCata.
  QFuture<CataTree> work = QtConcurrent::run(
      workers(), [reply, selected = cataId, known = cataMap] { return buildCata(*reply, selected, known); });
  CataTree tree = co_await std::move(work);
  if (!self) co_return;
  takeCata(std::move(tree));
  treeState.succeed();
}

// The map starts from `known`, so records absent from this reply, such as deleted ones, stay
// available. The root node, key "0" with level 1, is appended after the built tree.
CataController::CataTree CataController::buildCata(const qcata::GetCataResp& reply, qint64 selected,
                                                   QHash<qint64, qcata::CataInfo> known) {
  CataTree t;
  t.map = std::move(known);
  t.nodes = cata::makeTree(reply.data(), 0, 1, &t.map);
  t.nodes.append(Node{.key = QStringLiteral("0"),
                      .label = kRootLabel,
                      .icon = icons::glyph("folder_zip"),
                      .expanded = false,
                      .data = 1});
  // With nothing selected (0), the model opens to the root.
  const QString key = QString::number(selected);
  t.ctl = TreeViewController(t.nodes, key).withExpandToNode(key);
  t.selected = selected;
  return t;
}

void CataController::applyCata(const qcata::GetCataResp& reply) { takeCata(buildCata(reply, cataId, cataMap)); }

void CataController::takeCata(CataTree tree) {
  nodes = std::move(tree.nodes);
  cataMap = std::move(tree.map);
  // Another category tapped while the tree was made: opened to that one.
  if (tree.selected != cataId) {
    const QString key = QString::number(cataId);
    treeCtl = TreeViewController(nodes, key).withExpandToNode(key);
  } else {
    treeCtl = std::move(tree.ctl);
  }
  // The flags compare the editor with the record as it now stands: after a
  // save they clear, and text typed meanwhile is neither lost nor hidden.
  const auto rec = cataMap.constFind(cataId);
  if (cataId > 0 && rec != cataMap.constEnd()) {
    // For example, editor text "A" against a stored alias "B" sets nameChanged, and a later save
    // that stores "A" clears it.
    nameChanged = nameCtl() != QString::fromStdString(rec->alias());
    quickChanged = isQuick != (rec->hat() > 0);
    statChanged = stat != rec->stat();
  } else {
    nameChanged = quickChanged = statChanged = false;
  }
  update({kPart});
}

void CataController::onCataTap(const QString& key) {
  treeCtl = treeCtl.copyWith(std::nullopt, key);
  // A key that is not a number parses to 0 and is handled like the root.
  cataId = key.toLongLong();
  if (cataId > 0) {
    logo = LogoInfo(QorOss::cata, cataId);
    const auto rec = cataMap.constFind(cataId);
    // An id missing from cataMap only updates the page: the editor keeps its old values and no
    // entries are loaded.
    if (rec == cataMap.constEnd()) {
      update({kPart});
      return;
    }
    nameCtl.set(QString::fromStdString(rec->alias()));
    isQuick = rec->hat() > 0;
    stat = rec->stat();
  }
  // The root tap keeps the editor fields but clears the flags and loads entries with CID 0.
  nameChanged = quickChanged = statChanged = false;
  // Not awaited: the entries load while the tap returns.
  getData();
  update({kPart});
}

void CataController::onExpandCata(const QString& key, bool) {
  treeCtl = treeCtl.copyWith(treeCtl.toggleNode(key));
  update({kPart});
}

Task<> CataController::onAddCata(bool under) {
  if (!treeState.shown()) co_return;
  // The run key is the parent: the selected category for a child, 0 for a top-level entry.
  const qint64 parent = under ? cataId : 0;
  const Action::Run run = treeEdit.start(parent);
  if (!run) co_return;
  QPointer<CataController> self(this);
  qcata::CataInfo info;
  info.set_parentid(parent);
  info.set_alias(QStringLiteral("新增节点").toStdString());
  auto r = co_await QorCata::to().addCata(info);
  if (!self) co_return;
  if (const QString why = writeFailure(QStringLiteral("添加分类失败"), r); !why.isEmpty()) {
    Loading::toast(why);
    co_return;
  }
  // The reply's data is read as the new category's id and selected once the tree has reloaded.
  const QString id = QString::fromStdString(r->data());
  co_await initCata();
  // A tree that did not come again is not acted on: its failure shows.
  if (!self || !treeState.shown()) co_return;
  onCataTap(id);
}

Task<> CataController::onDelCata() {
  // The root (0) cannot be deleted.
  if (!treeState.shown() || cataId == 0) co_return;
  const qint64 gone = cataId;
  const Action::Run run = treeEdit.start(gone);
  if (!run) co_return;
  QPointer<CataController> self(this);
  qcata::IDReq req;
  req.set_id(gone);
  auto r = co_await QorCata::to().delCata(req);
  if (!self) co_return;
  if (const QString why = writeFailure(QStringLiteral("删除分类失败"), r); !why.isEmpty()) {
    Loading::toast(why);
    co_return;
  }
  co_await initCata();
  if (!self || !treeState.shown()) co_return;
  // cataMap keeps the deleted record, so its parent can still be read. An id not in the map yields
  // a default record whose parent id is 0, which selects the root.
  onCataTap(QString::number(cataMap.value(gone).parentid()));
}

void CataController::onChangeName(const QString& text) {
  const auto rec = cataMap.constFind(cataId);
  // With no record for the selection, any text counts as a change.
  nameChanged = rec == cataMap.constEnd() || text != QString::fromStdString(rec->alias());
  update({kPart});
}

void CataController::onHat(bool value) {
  const auto rec = cataMap.constFind(cataId);
  quickChanged = rec == cataMap.constEnd() || value != (rec->hat() > 0);
  isQuick = value;
  update({kPart});
}

void CataController::onBan(qint64 value) {
  const auto rec = cataMap.constFind(cataId);
  statChanged = rec == cataMap.constEnd() || value != rec->stat();
  stat = value;
  update({kPart});
}

Task<> CataController::onChangLogo() {
  if (cataId <= 0) co_return;
  QPointer<CataController> self(this);
  LogoInfo target = logo;
  // The id is kept so a failure resets the logo only if the same category is still selected.
  const qint64 id = cataId;
  // Named, not temporaries of the co_await expression (GCC 12 destroys those twice).
  std::function<bool()> picked = [self] {
    // The picker calls this after a pick. It refreshes the page and returns false once the
    // controller is gone.
    if (self) self->update({kPart});
    return !self.isNull();
  };
  Task<AvatarEditWidget::Replaced> work =
      AvatarEditWidget::pickAndUpload(target, 1, std::move(picked), QStringLiteral("分类图标上传失败"));
  const auto replaced = co_await std::move(work);
  if (!self || replaced == AvatarEditWidget::Replaced::none) co_return;
  // On a failure the store keeps the former icon: show that one again.
  if (replaced == AvatarEditWidget::Replaced::failed && cataId == id) logo = LogoInfo(QorOss::cata, id);
  update({kPart});
}

Task<> CataController::onSaveCata() {
  if (!anyChange() || !treeState.shown()) co_return;
  const Action::Run run = treeEdit.start(cataId);
  if (!run) co_return;
  QPointer<CataController> self(this);
  // The progress indicator lives until the coroutine returns, covering the save and the reload.
  const ex::Progress progress(QStringLiteral("保存分类..."));
  const auto rec = cataMap.constFind(cataId);
  if (rec == cataMap.constEnd()) {
    Loading::error(trKey(QStringLiteral("com_save_failed")) + QStringLiteral(":分类不存在"));
  } else {
    // A copy carries the edits; the kept record changes only once stored.
    qcata::CataInfo record = *rec;
    if (nameChanged) record.set_alias(nameCtl().trimmed().toStdString());
    if (statChanged) record.set_stat(stat);
    // The quick flag is stored as the current epoch seconds, or 0 when it is off; nodeIcon and
    // onHat read hat above 0 as quick.
    if (quickChanged) record.set_hat(isQuick ? QDateTime::currentSecsSinceEpoch() : 0);
    auto r = co_await QorCata::to().setCata(record);
    if (!self) co_return;
    if (!r) {
      Loading::error(failText(trKey(QStringLiteral("com_save_failed")), r.status()));
    } else if (r->code() != 0) {
      Loading::error(errText(QStringLiteral("保存分类失败"), *r));
    } else {
      // The stored copy replaces the kept record before the reload, so takeCata compares the
      // editor with the saved values and clears the flags.
      cataMap.insert(record.id(), record);
      // The editor shows the trimmed name that was actually stored.
      if (nameChanged) nameCtl.set(QString::fromStdString(record.alias()));
      Loading::success();
      co_await initCata();
      if (!self) co_return;
    }
  }
}

}  // namespace qor
