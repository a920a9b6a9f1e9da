/*
 * Holds the application list of the current organisation: its filters, a paged list of rows,
 * per-tab row indexes, and an export. A fresh load snapshots query() and the dates, resets the
 * pager and tabRows, and begins listState; the next and again loads reuse that snapshot. Every
 * reply is dropped when the controller died or the pager's generation moved on. Rows that are
 * appended get their tab from tabOf and are indexed by position. Filter taps only repaint
 * "requ_index" and take effect at the next fresh load. The export waits for a running load, pages
 * to the end under a cap, then writes the workbook on a worker thread.
 */
#include "pages/requ/index/controller.h"

#include "common/api/qorgate.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "common/utils/err_text.h"
#include "common/utils/file.h"
#include "common/utils/loading.h"
#include "pages/requ/index/excel.h"

#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <chrono>

namespace qor {
namespace {

// These are the parts every load repaints: the tab row with its counts, and the list.
const QString kListIds[] = {QStringLiteral("requ_tab"), QStringLiteral("requ_list")};

QStringList listIds() { return {kListIds[0], kListIds[1]}; }

RequIndexController::RangeDialog& rangeDialog() {
  static RequIndexController::RangeDialog d;
  return d;
}

}  // namespace

const QStringList& RequIndexController::tabLabels() {
  static const QStringList l = {QStringLiteral("前置待审"), QStringLiteral("待平台审"),
                                QStringLiteral("后置待审"), QStringLiteral("待发货"),
                                QStringLiteral("待签收"),   QStringLiteral("已完成"),
                                QStringLiteral("已关闭"),   QStringLiteral("全部")};
  return l;
}

// Follows the order of tabLabels. Stat 1 goes to tab 1; stat 2 goes to tab 0 when act is 3 and to
// tab 2 when act is 2; stat 10, 20, 30 and 31 go to tabs 3 to 6. Any other pair gives -1, and such
// a row shows only under "全部".
int RequIndexController::tabOf(const qcart::RequInfo& row) {
  switch (row.stat()) {
    case 1: return 1;
    case 2: return row.act() == 3 ? 0 : row.act() == 2 ? 2 : -1;
    case 10: return 3;
    case 20: return 4;
    case 30: return 5;
    case 31: return 6;
    default: return -1;
  }
}

const QList<qint64>& RequIndexController::kindValues() {
  static const QList<qint64> v = {2, 3};
  return v;
}

void RequIndexController::setRangeDialog(RangeDialog dialog) { rangeDialog() = std::move(dialog); }

bool RequIndexController::hasRangeDialog() { return bool(rangeDialog()); }

RequIndexController::RequIndexController() {
  _resetDates();
  // The snapshot starts from the default filters, so _snap and _snapDates are never left unset
  // before the first fresh load.
  _snap = query();
  _snapDates = dates;
}

void RequIndexController::_resetDates() {
  const QDateTime now = QDateTime::currentDateTime();
  dates = {now.addSecs(-kDefaultSpan), now};
}

int RequIndexController::tabCount(int tab) const {
  // kAllTab counts every loaded row, tabs 0 to 6 count their index lists, and any other value
  // gives 0.
  if (tab == kAllTab) return int(pager.count());
  return tab >= 0 && tab < kAllTab ? int(tabRows[size_t(tab)].size()) : 0;
}

const qcart::RequInfo& RequIndexController::tabRow(int tab, int k) const {
  if (tab == kAllTab) return pager.items().at(k);
  // Row k of tab t is items()[tabRows[t][k]]. The caller must keep tab within 0 to kAllTab and k
  // below tabCount(tab).
  return pager.items().at(tabRows[size_t(tab)].at(k));
}

qcart::GetRangReq RequIndexController::query() const {
  qcart::GetRangReq req;
  // A filter that is off sends a fixed value instead: 99 for type and status, 0 for the product
  // and for both dates. A filter that is on but has no choice sends 0.
  req.set_tp(enTP ? tp.value_or(0) : 99);
  req.set_sid(Session::currentSid());
  req.set_gid(enPD ? pd.value_or(0) : 0);
  req.set_stat(enST ? st.value_or(0) : 99);
  req.set_begin(enDT ? dates[0].toSecsSinceEpoch() : 0);
  req.set_end(enDT ? dates[1].toSecsSinceEpoch() : 0);
  req.set_keyword(keyCtl().trimmed().toStdString());
  return req;
}

void RequIndexController::onReady() { _ready(); }

void RequIndexController::onClose() { keyCtl.set(QString()); }

Task<> RequIndexController::_ready() {
  QPointer<RequIndexController> self(this);
  co_await getProds();
  if (!self) co_return;
  // The first list load starts only after the product catalogue has come back or failed.
  co_await getData(true);
}

Task<> RequIndexController::getProds() {
  QPointer<RequIndexController> self(this);
  qshop::KeyPageReq req;
  req.set_id(0);
  req.set_tp(0);
  // One page of up to 100 products is asked for, and no further page is requested.
  req.set_pagesize(100);
  auto r = co_await QorProd::to().prodCata(req);
  if (!self) co_return;
  if (!r) {
    // The product filter stays empty, and says why.
    Loading::toast(failText(QStringLiteral("获取数据失败"), r.status()));
    co_return;
  }
  if (r->code() == 0) {
    // prods is replaced only on success; a failure or code 4 keeps what it held, and it may stay
    // unset.
    prods = QList<qshop::ProdItem>(r->data().begin(), r->data().end());
  } else if (r->code() == 4) {
    Loading::toast(QStringLiteral("无项目"));
  } else {
    Loading::toast(errText(QStringLiteral("获取数据失败"), *r));
  }
  update({QStringLiteral("requ_index")});
}

Task<bool> RequIndexController::getData(bool fresh) {
  const Outcome o = co_await _load(fresh ? Load::fresh : Load::next);
  co_return o.added;
}

Task<RequIndexController::Outcome> RequIndexController::_load(Load kind) {
  QPointer<RequIndexController> self(this);
  std::optional<quint64> gen;
  if (kind == Load::fresh) {
    _snap = query();
    _snapDates = dates;
    gen = pager.refresh();
    for (auto& t : tabRows) t.clear();
    // The tab indexes are cleared together with the pager, because they hold positions into its
    // rows.
    listState.begin();
    update(listIds());
  } else {
    // Load::again asks for the current page again, which is the export's first step; Load::next
    // asks for the following page.
    gen = kind == Load::again ? pager.loadAgain() : pager.loadMore();
    if (gen) update(listIds());
  }
  // A refused load returns an outcome that added nothing and has no failure, and that ends the
  // export's loop.
  if (!gen) co_return Outcome{};
  qcart::GetRangReq req = _snap;
  req.set_page(pager.page());
  req.set_pagesize(kPageSize);
  emit pageRequested();
  auto r = co_await QorRequ::to().getRequByShop(req);
  // The outcome is stale when the controller died or a fresh load replaced this one. The reply is
  // ignored and no state changes.
  if (!self) co_return Outcome{.stale = true};
  if (!pager.isCurrent(*gen)) co_return Outcome{.stale = true};
  emit pageArrived();
  // Only a fresh load's outcome decides the counts; a next page that fails
  // leaves the rows (and counts) of the pages that came.
  auto failed = [&](const QString& why) {
    if (kind == Load::fresh) listState.fail(why);
  };
  if (!r) {
    // A failed call shows no toast here; the load ends, and an empty list
    // says that it failed.
    pager.fail(*gen, failCause(r.status()));
    failed(failCause(r.status()));
    update(listIds());
    co_return Outcome{.failure = failCause(r.status())};
  }
  if (r->code() != 0 && r->code() != 4) {
    const QString text = errText(QStringLiteral("获取数据失败"), *r);
    Loading::toast(text);
    pager.end(*gen);
    failed(text);
    update(listIds());
    co_return Outcome{.failure = text};
  }
  // Code 4 and an empty data list both end the list; a next page that ends this way reports no
  // rows added.
  if (r->code() == 4 || r->data().empty()) {
    if (kind == Load::fresh) Loading::toast(QStringLiteral("无申请单"));
    pager.end(*gen);
    if (kind == Load::fresh) listState.succeed();  // nothing waiting, truly
    update(listIds());
    co_return Outcome{};
  }
  // first is the row count before appending, so only the new rows are sorted into tabs. With 100
  // rows loaded and 100 arriving, positions 100 to 199 are indexed.
  const int first = int(pager.count());
  pager.append(*gen, std::move(*r->mutable_data()));
  const auto& items = pager.items();
  for (int i = first; i < items.size(); ++i)
    if (const int t = tabOf(items.at(i)); t >= 0) tabRows[size_t(t)].append(i);
  if (kind == Load::fresh) listState.succeed();
  update(listIds());
  co_return Outcome{.added = true};
}

void RequIndexController::onTabTap(int index) {
  if (index < 0 || index >= kTabs) return;
  tabIndex = index;
  update({QStringLiteral("requ_tab")});
}

void RequIndexController::enPDTap() {
  enPD = !enPD;
  update({QStringLiteral("requ_index")});
}

void RequIndexController::onSelectPD(qint64 id) {
  pd = id;
  update({QStringLiteral("requ_index")});
}

void RequIndexController::enTPTap() {
  enTP = !enTP;
  // Turning the type on picks the first offered kind, 2; turning it off drops the choice.
  if (enTP) tp = kindValues().first();
  else tp.reset();
  update({QStringLiteral("requ_index")});
}

void RequIndexController::onSelectTP(qint64 kind) {
  tp = kind;
  update({QStringLiteral("requ_index")});
}

void RequIndexController::enSTTap() {
  enST = !enST;
  if (enST) st = 0;
  else st.reset();
  update({QStringLiteral("requ_index")});
}

void RequIndexController::onSelectST(qint64 stat) {
  st = stat;
  update({QStringLiteral("requ_index")});
}

void RequIndexController::enDTTap() {
  enDT = !enDT;
  update({QStringLiteral("requ_index")});
}

Task<> RequIndexController::onRangePick() {
  QPointer<RequIndexController> self(this);
  // The copy keeps this call's dialog even if setRangeDialog replaces the shared one during the
  // await.
  const RangeDialog dialog = rangeDialog();
  if (!dialog) co_return;
  const QDate first = dates[0].date();
  const QDate last = dates[1].date();
  const auto picked = co_await dialog(first, last);
  // Cancelling, or a controller destroyed while the dialog was open, leaves the dates as they
  // were.
  if (!self || !picked) co_return;
  applyRange(*picked);
}

void RequIndexController::applyRange(const QList<QDate>& picked) {
  // Only the first and last entries count. A single click returns one date, so first equals last
  // and the pick is refused.
  if (picked.isEmpty()) return;
  const QDate first = picked.first();
  const QDate last = picked.last();
  if (!first.isValid() || !last.isValid()) return;
  if (first == last) {
    Loading::toast(QStringLiteral("起始请选择不同日期"));
    return;
  }
  // The click order does not matter: the 20th and then the 10th give the 10th from 00:00:00 to the
  // 20th at 23:59:59.999.
  const QDate lo = std::min(first, last);
  const QDate hi = std::max(first, last);
  // The last day counts whole: up to its last second.
  dates = {lo.startOfDay(), hi.endOfDay()};
  update({QStringLiteral("requ_index")});
}

void RequIndexController::onReset() {
  // Clears the filters and the dates but loads nothing; the list keeps the last query until a
  // fresh load.
  enDT = enPD = enST = enTP = false;
  pd.reset();
  st.reset();
  tp.reset();
  keyCtl.set(QString());
  _resetDates();
  update({QStringLiteral("requ_index")});
}

Task<> RequIndexController::onRefresh() { co_await getData(true); }

Task<> RequIndexController::onLoading() { co_await getData(false); }

Task<> RequIndexController::onRequTap(qint64 id) {
  QPointer<RequIndexController> self(this);
  QString route = QStringLiteral("/info");
  QVariantMap args{{QStringLiteral("id"), id}};
  const bool back = co_await Nav::toAndBack(8, std::move(route), std::move(args));
  // The list reloads only when the navigation yields true.
  if (!self || !back) co_return;
  co_await getData(true);
}

namespace {
int g_exportPageCap = RequIndexController::kMaxExportPages;
}  // namespace

void RequIndexController::setExportPageCap(int pages) {
  g_exportPageCap = pages > 0 ? pages : kMaxExportPages;
}

int RequIndexController::exportPageCap() { return g_exportPageCap; }

Task<> RequIndexController::toExcel() {
  QPointer<RequIndexController> self(this);
  // Only rows already loaded are checked; an empty pager stops before the file dialog.
  if (pager.isEmpty()) {
    Loading::toast(QStringLiteral("无数据"));
    co_return;
  }
  const QString sheet = requ_excel::sheetName(_snapDates[0], _snapDates[1]);
  const QString proposed = QStringLiteral("requ") + sheet + QStringLiteral(".xlsx");
  const auto ui = fileUi();
  const std::optional<QString> path = co_await ui->saveAs(proposed);
  if (!self || !path || path->isEmpty()) co_return;
  Loading::show();
  const QString failed = QStringLiteral("导出excel错误:");
  // A load under way ends first; then every remaining page, at least one.
  while (self && pager.busy()) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(10);
    co_await timer;
  }
  std::optional<QString> failure;
  if (self) {
    // A later change of generation means a fresh load replaced the list, and the export stops
    // rather than mixing two lists.
    const quint64 gen = pager.generation();
    // A backend that never ends the list must not keep the export going.
    const int cap = exportPageCap();
    int pages = 0;
    // Starts with Load::again on the current page, then uses Load::next until a page adds nothing.
    // With a cap of 3, the fourth pass fails only when the third page still added rows.
    for (Load kind = Load::again;; kind = Load::next) {
      if (++pages > cap) {
        failure = QStringLiteral("后台在%1页后仍未结束列表").arg(cap);
        break;
      }
      const Outcome o = co_await _load(kind);
      if (!self) break;
      if (o.failure) {
        failure = o.failure;
        break;
      }
      if (o.stale || pager.generation() != gen) {
        failure = QStringLiteral("列表已重新加载");
        break;
      }
      if (!o.added) break;
    }
  }
  if (!self) {
    co_await Loading::dismiss();
    co_return;
  }
  if (!failure) {
    // The worker reads the rows the list holds (shared, not copied).
    const QList<qcart::RequInfo> rows = pager.items();
    const QString target = *path;
    QFuture<std::optional<QString>> work = QtConcurrent::run(
        [rows, target, sheet] { return requ_excel::writeWorkbook(rows, target, sheet); });
    // The coroutine resumes on this thread once the worker returns; nullopt means the workbook was
    // written.
    failure = co_await work;
  }
  if (failure) Loading::error(failed + *failure);
  else Loading::success();
  co_await Loading::dismiss();
}

}  // namespace qor
