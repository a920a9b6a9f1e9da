// The dashboard's state and its one load: the platform's key figures with
// their change over the past week, and the best-selling products.
#pragma once

#include "common/frame/controller.h"
#include "common/frame/load_state.h"
#include "common/frame/task.h"
#include "qorcart.pb.h"
#include "qorshop.pb.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace qor {

// The display rules of the dashboard, free of widgets.
namespace dash {

// A count with thousands separators ("#,###"); 0 reads "0".
QString countText(qint64 n);
// A rate as a percentage: its absolute value times 100 with two decimals
// and thousands separators, then "%" (0.25 and -0.25 read "25.00%").
QString rateText(double rate);
// Rises (green "↑") for 0 or more and for a value that is not a number;
// falls (red "↓") otherwise.
bool isRise(double rate);
QString arrowOf(double rate);
QColor rateColor(double rate);
// The change from `old` to `latest` as a ratio; none when `old` is 0 (the
// rate then keeps the value it had).
std::optional<double> changeRate(qint64 latest, qint64 old);
// The left labels of the trend chart: a whole multiple of 100 in thousands
// with one decimal and "k" (2500 reads "2.5k", 0 "0.0k"); "" otherwise.
QString leftTitle(double value);
// The bottom labels: seconds since the epoch as "MM-dd" in local time.
QString bottomTitle(qint64 seconds);

// How many of the best sellers are drawn: one per colour.
inline constexpr int kTopN = 10;

}  // namespace dash

// One key figure as the tiles and the trend lines take it.
struct DashFigure {
  QString title;
  QString glyph;
  QColor color;
};

class DashController : public Controller {
  Q_OBJECT
 public:
  static constexpr double kInitialRate = 0.1;

  // The key-figure history as received; entry 0 is the latest.
  QList<qcart::KPIInfo> kpis;
  // The trend's points through it, one list a figure (tile order): each
  // entry's day and value, in the history's order.
  QList<QList<QPointF>> trend;
  // The best sellers as received.
  QList<qshop::ProdItem> topProds;
  qint64 goodsNum = 0, usersNum = 0, requsNum = 0, starsNum = 0;
  double goodsRate = kInitialRate, usersRate = kInitialRate, requsRate = kInitialRate,
         starsRate = kInitialRate;
  // The load of the key figures: once it failed (a call that failed on its
  // way, or a refusal other than "no data") the page says why, with "刷新",
  // and shows no figure.
  LoadState kpiState{this, {QStringLiteral("dash")}};
  // The same for the best sellers: the ring's column says it.
  LoadState topState{this, {QStringLiteral("dash")}};
  // The ring chart's and legend's colours, by position.
  const QList<QColor> colors;

  DashController();

  // The four figures in tile order: 项目数, 用户数, 申请数, 反馈数.
  static const QList<DashFigure>& figures();
  // The value of figure `i` (tile order) in an entry.
  static qint64 figureOf(const qcart::KPIInfo& k, int i);
  qint64 num(int i) const;
  double rate(int i) const;
  // The best sellers that are drawn: the first kTopN.
  QList<qshop::ProdItem> shownProds() const;

  void onReady() override;
  // GetKPI, then ProdTop; each rebuilds "dash" on success.
  Task<> getData();
  // Takes a key-figure history: the latest values and, from seven entries
  // on, each rate against the seventh entry; the trend through it. No rebuild.
  void applyKpis(QList<qcart::KPIInfo> list);
  // A history and its trend, as a worker reads them from a GetKPI reply (the
  // entries moved out of it: a long history is a stall of its own on the UI
  // thread); applyKpis takes what it gives.
  struct Kpis {
    QList<qcart::KPIInfo> list;
    QList<QList<QPointF>> trend;
  };
  static Kpis readKpis(qcart::GetKPIResp reply);
  void applyKpis(Kpis read);
  static QList<QList<QPointF>> trendOf(const QList<qcart::KPIInfo>& list);

 private:
  qint64* _num(int i);
  double* _rate(int i);
  int _kpiReads = 0;  // loads of the history begun: a later one wins
};

}  // namespace qor
