/*
 * Drives one paged list of placement entries loaded with GetAd, and the moves, deletes and online
 * switches made on them. Every write first takes a run from the member Action `act`; when no run
 * is given, nothing is sent. A successful delete or switch reloads the first page, and a reorder
 * reloads whether or not it succeeded. getData drops replies that a newer load has overtaken by
 * comparing pager generations, and each coroutine checks a QPointer after every await so a
 * destroyed controller is never touched. The three static specs supply each area's CID,
 * highlighted row count, picture ratio and error texts.
 */
#include "pages/hall/ad/controller.h"

#include "common/api/qorgate.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "common/utils/err_text.h"
#include "common/utils/loading.h"

#include <QPointer>

#include <utility>

namespace qor {
namespace {

const QString kLoadError = QStringLiteral("获取数据失败");

// Stat 0 gives the offline label and every other value the online one; onPub uses it as the action
// text of the switch entry.
QString placementLabel(qint64 stat) {
  return stat == 0 ? QStringLiteral("下线") : QStringLiteral("上线");
}

}  // namespace

PlacementController::PlacementController(PlacementSpec spec, QObject* parent)
    : Controller(parent), act(this, {}, QStringLiteral("hall.ad:") + spec.partId), _spec(std::move(spec)) {
  // The rows show whether a change is under way.
  connect(&act, &Action::changed, this, [this] { update({_spec.partId}); });
  // A change that another page (or this one, left and opened again) made has
  // ended: the rows it touched have moved on.
  connect(&act, &Action::endedElsewhere, this, [this](qint64 key) {
    // Only changes that touched the whole list, or an entry loaded here, cause a reload; a change
    // to an entry not on screen is ignored.
    if (key == Action::kWhole || _holds(key)) getData();
  });
}

// A linear scan over the loaded rows only, so an entry on a page not yet loaded reads as absent.
bool PlacementController::_holds(qint64 id) const {
  for (const auto& item : pager.items())
    if (item.id() == id) return true;
  return false;
}

// The three area specs differ in CID, highlighted rows, picture ratio and reorder error: banner is
// 10, 5 and 3, king2 is 20, 2 and 2, king8 is 80, 8 and 1.
PlacementSpec PlacementController::bannerSpec() {
  return {.partId = QStringLiteral("banner"),
          .tp = 2,
          .cid = 10,
          .highlighted = 5,
          .ratio = 3,
          .alwaysMove = true,
          .banInfo = QStringLiteral("头条区管理"),
          .switchError = QStringLiteral("修改失败"),
          .reorderError = QStringLiteral("保存数据失败"),
          .deleteError = QStringLiteral("删除数据失败")};
}

PlacementSpec PlacementController::king2Spec() {
  return {.partId = QStringLiteral("king2"),
          .tp = 2,
          .cid = 20,
          .highlighted = 2,
          .ratio = 2,
          .alwaysMove = true,
          .banInfo = QStringLiteral("金刚区管理"),
          .switchError = QStringLiteral("修改失败"),
          .reorderError = QStringLiteral("更新数据失败"),
          .deleteError = QStringLiteral("删除数据失败")};
}

PlacementSpec PlacementController::king8Spec() {
  return {.partId = QStringLiteral("king8"),
          .tp = 2,
          .cid = 80,
          .highlighted = 8,
          .ratio = 1,
          .alwaysMove = true,
          .banInfo = QStringLiteral("瓷片区管理"),
          .switchError = QStringLiteral("修改失败"),
          .reorderError = QStringLiteral("更新数据失败"),
          .deleteError = QStringLiteral("删除数据失败")};
}

void PlacementController::onReady() { getData(); }

// A reset always gets a generation from reload(); loadMore() may give none, and then no request is
// sent and false is returned.
Task<bool> PlacementController::getData(bool reset) {
  QPointer<PlacementController> self(this);
  // A fresh load keeps the rows shown until its reply (no flicker while
  // typing, no rebuild after a reorder).
  const std::optional<quint64> gen = reset ? std::optional(pager.reload()) : pager.loadMore();
  if (!gen) co_return false;
  update({_spec.partId});
  qcata::AdReq req;
  req.set_tp(_spec.tp);
  req.set_cid(requestCid());
  req.set_otp(4);
  req.set_ban(1);
  req.set_page(pager.page());
  auto r = co_await QorCata::to().getAd(req);
  if (!self) co_return false;
  // A stale reply is dropped without touching the pager, so only the newest load can append, end
  // or fail it.
  if (!pager.isCurrent(*gen)) co_return false;  // a newer load has started
  if (r && r->code() == 0) {
    // The return value is whatever append reports for this generation, not merely that the code
    // was 0.
    const bool added = pager.append(*gen, std::move(*r->mutable_data()));
    update({_spec.partId});
    co_return added;
  }
  // Code 4 ends paging without a toast; any other non-zero code shows the error and also ends
  // paging.
  if (r && r->code() != 4) Loading::toast(errText(kLoadError, *r));
  if (r) pager.end(*gen);
  else pager.fail(*gen, failCause(r.status()));
  update({_spec.partId});
  co_return false;
}

Task<> PlacementController::onRefresh() { co_await getData(); }

Task<> PlacementController::onLoading() { co_await getData(false); }

Task<> PlacementController::onUp(int index) {
  // Row 0 cannot move up. For example, index 2 swaps rows 2 and 1.
  if (index <= 0 || index >= pager.count()) co_return;
  Action::Run run = act.start();
  if (!run) co_return;
  // The swap happens locally before anything is stored, so the new order shows at once; _sortTag's
  // reload later replaces it with what the backend holds.
  pager.items().swapItemsAt(index, index - 1);
  update({_spec.partId});
  co_await _sortTag(std::move(run));
}

Task<> PlacementController::onDown(int index) {
  // The last row cannot move down; with no rows, count()-1 is -1 and every index is rejected.
  if (index < 0 || index >= pager.count() - 1) co_return;
  Action::Run run = act.start();
  if (!run) co_return;
  pager.items().swapItemsAt(index, index + 1);
  update({_spec.partId});
  co_await _sortTag(std::move(run));
}

// The run is moved in and lives until the final reload ends, so the rows stay disabled for the
// whole reorder.
Task<> PlacementController::_sortTag(Action::Run run) {
  QPointer<PlacementController> self(this);
  // The ids in the order shown now; the list may be reloaded meanwhile.
  QList<qint64> ids;
  // The ids are taken before the first await, so a reload during the writes cannot change which
  // entries get which rank.
  for (const auto& item : pager.items()) ids << item.id();
  const qint64 n = ids.size();
  for (qint64 i = 0; i < n; ++i) {
    qcata::SetIntReq req;
    req.set_id(ids.at(i));
    req.set_key("Hat");
    // Ranks run from n down to 1. With three rows, the top gets 3 and the bottom gets 1.
    req.set_value(n - i);
    auto r = co_await QorCata::to().setTagInt(req);
    if (!self) co_return;
    if (const QString why = writeFailure(_spec.reorderError, r); !why.isEmpty()) {
      Loading::toast(why);
      // The first failure stops the loop; entries already written keep their new Hat.
      break;
    }
  }
  // After a failure as after success: what the backend holds now is shown,
  // never an order that was not stored.
  co_await getData();
}

Task<> PlacementController::onDel(int index) {
  if (index < 0 || index >= pager.count()) co_return;
  const qint64 id = pager.items().at(index).id();
  // The run is keyed by the entry and held until the reload after a successful delete completes. A
  // failed delete only toasts.
  const Action::Run run = act.start(id);
  if (!run) co_return;
  QPointer<PlacementController> self(this);
  qcata::IDReq req;
  req.set_id(id);
  auto r = co_await QorCata::to().delTag(req);
  if (!self) co_return;
  if (const QString why = writeFailure(_spec.deleteError, r); !why.isEmpty()) {
    Loading::toast(why);
  } else {
    co_await getData();
  }
}

Task<> PlacementController::onPub(int index) {
  if (index < 0 || index >= pager.count()) co_return;
  // A copy, not a reference, because the pager may be reloaded while the session restore is
  // awaited.
  const qcata::AdItem item = pager.items().at(index);
  const Action::Run run = act.start(item.id());
  if (!run) co_return;
  QPointer<PlacementController> self(this);
  // The entry names who switched it: wait for the profile of a session that
  // is still being restored.
  Session* session = Registry::tryFind<Session>();
  if (session && session->restoring()) {
    QPointer<Session> guard(session);
    co_await session->restoreDone();
    if (!self) co_return;
    // If the session went away during the wait, the code treats it as missing and reports the
    // profile as not loaded.
    if (!guard) session = nullptr;
  }
  if (!session || session->profile().id() == 0) {
    Loading::toast(_spec.switchError + QStringLiteral(":用户资料尚未加载"));
    co_return;
  }
  // Any positive stat switches to 0 and anything else to 1. For example, stat 1 gives next 0 and
  // the offline label.
  const qint64 next = item.stat() > 0 ? 0 : 1;
  // From here on, `act` names this local ActInfo and hides the member Action; the run was taken
  // before this point.
  qcart::ActInfo act;
  act.set_tp(2);
  act.set_oid(item.id());
  act.set_prev(item.stat());
  act.set_next(next);
  act.set_aid(session->profile().id());
  act.set_actor(session->profile().nick());
  act.set_action(placementLabel(next).toStdString());
  act.set_info(_spec.banInfo.toStdString());
  act.set_shop(QStringLiteral("平台").toStdString());
  auto r = co_await QorDash::to().actBan(act);
  if (!self) co_return;
  if (const QString why = writeFailure(_spec.switchError, r); !why.isEmpty()) {
    Loading::toast(why);
  } else {
    co_await getData();
  }
}

}  // namespace qor
