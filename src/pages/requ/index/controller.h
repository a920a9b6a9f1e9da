// The application list of the chosen organisation: one query of the search
// row's filters, paged by 100, split on the client into eight status tabs,
// and its export to a workbook.
//
// Every fresh load (first use, keyword submit, "搜索", refresh, the return
// from a detail) takes a snapshot of the query; load-more and the export page
// through that snapshot, so a filter changed without "搜索" never mixes the
// pages of two queries.
#pragma once

#include "common/frame/controller.h"
#include "common/frame/load_state.h"
#include "common/frame/obs.h"
#include "common/frame/pager.h"
#include "common/frame/task.h"
#include "qorcart.pb.h"
#include "qorshop.pb.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace qor {

class RequIndexController : public Controller {
  Q_OBJECT
 public:
  static constexpr int kPageSize = 100;
  // The export stops after this many pages of one list.
  static constexpr int kMaxExportPages = 10000;
  static constexpr int kTabs = 8;
  static constexpr int kAllTab = 7;
  static constexpr qint64 kDefaultSpan = 864000;  // ten days, in seconds

  // "前置待审", "待平台审", "后置待审", "待发货", "待签收", "已完成", "已关闭", "全部".
  static const QStringList& tabLabels();
  // The tab (0 to 6) that a row goes to besides "全部", or -1 for none.
  static int tabOf(const qcart::RequInfo& row);
  // The kinds offered by "按类型": 2 "服务", 3 "货品".
  static const QList<qint64>& kindValues();

  RequIndexController();

  // Every loaded row, in reply order (the "全部" tab), and the paging state.
  Pager<qcart::RequInfo> pager{kPageSize};
  // The rows of tabs 0 to 6, as positions in pager.items().
  std::array<QList<int>, kTabs - 1> tabRows;

  int tabIndex = 0;
  Obs<QString> keyCtl;
  bool enTP = false;
  std::optional<qint64> tp;
  bool enST = false;
  std::optional<qint64> st;
  bool enPD = false;
  std::optional<qint64> pd;
  bool enDT = false;
  std::array<QDateTime, 2> dates;
  std::optional<QList<qshop::ProdItem>> prods;

  // The fresh load of the list's first page: the tabs' counts are those of
  // a load that succeeded, never the zeros of one that failed.
  LoadState listState{this, {QStringLiteral("requ_tab")}};

  int tabCount(int tab) const;
  // Whether the tabs show their counts: the last fresh load came.
  bool countsShown() const { return listState.shown(); }
  const qcart::RequInfo& tabRow(int tab, int k) const;

  // The query of the filters as they stand now (Page and PageSize not set).
  qcart::GetRangReq query() const;
  // The query of the last fresh load, which load-more and the export follow.
  const qcart::GetRangReq& snapshot() const { return _snap; }
  // The dates of the last fresh load: the export's sheet and file names.
  const std::array<QDateTime, 2>& snapshotDates() const { return _snapDates; }

  void onReady() override;
  void onClose() override;

  Task<> getProds();
  // One page: a fresh load from page 1 (the default), else the next page.
  // True when rows were added.
  Task<bool> getData(bool fresh = true);

  void onTabTap(int index);
  void enPDTap();
  void onSelectPD(qint64 id);
  void enTPTap();
  void onSelectTP(qint64 kind);
  void enSTTap();
  void onSelectST(qint64 stat);
  void enDTTap();
  // The range dialog; its result goes through applyRange.
  Task<> onRangePick();
  // What the range dialog returned: an empty list changes nothing, equal
  // first and last dates are refused; the last date counts to its end.
  void applyRange(const QList<QDate>& picked);
  void onReset();
  Task<> onRefresh();
  Task<> onLoading();
  Task<> onRequTap(qint64 id);
  Task<> toExcel();

  // How the range dialog is asked (tests replace it): the dates picked, or
  // none when cancelled.
  using RangeDialog = std::function<Task<std::optional<QList<QDate>>>(QDate first, QDate last)>;
  static void setRangeDialog(RangeDialog dialog);
  static bool hasRangeDialog();

  // The page cap of the export: kMaxExportPages, unless a test lowers it to
  // reach it in a few calls (0 or less restores the constant).
  static void setExportPageCap(int pages);
  static int exportPageCap();

 signals:
  // A page was asked for; its reply arrived, before it is taken in (benchmarks).
  void pageRequested();
  void pageArrived();

 private:
  enum class Load { fresh, next, again };
  struct Outcome {
    bool added = false;
    std::optional<QString> failure;  // a refused page or a failed call
    bool stale = false;
  };
  Task<> _ready();
  Task<Outcome> _load(Load kind);
  void _resetDates();

  qcart::GetRangReq _snap;
  std::array<QDateTime, 2> _snapDates;
};

}  // namespace qor
