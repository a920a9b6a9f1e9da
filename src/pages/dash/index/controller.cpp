/*
 * Loads the dashboard's data as two calls in a row, the key-figure history and then the best
 * sellers, and turns the replies into the totals, rates, trend points and product list that the
 * view reads. getData does nothing while either load state is loading. It checks its QPointer
 * after every await, because the controller can be destroyed while a call is pending. A worker
 * converts the history with readKpis, and applyKpis then writes the four totals and rates through
 * index tables that keep the same order as figures(). The functions in dash hold the text and
 * colour rules for the tiles and the chart axes.
 */
#include "pages/dash/index/controller.h"

#include "common/api/qorgate.h"
#include "common/style/swatch.h"
#include "common/utils/loading.h"
#include "common/utils/err_text.h"
#include "common/utils/time.h"
#include "common/utils/workers.h"

#include <QFuture>
#include <QLocale>
#include <QPointer>
#include <QtConcurrent>
#include <qcoro/qcorofuture.h>

#include <cmath>

namespace qor {
namespace dash {

// The English locale groups thousands with commas, so 1234567 reads "1,234,567".
QString countText(qint64 n) {
  QLocale en(QLocale::English);
  en.setNumberOptions(QLocale::DefaultNumberOptions);
  return en.toString(n);
}

QString rateText(double rate) {
  QLocale en(QLocale::English);
  // A rate that is NaN or infinite reads "0.00%". The sign is dropped here because the arrow shows
  // it: -0.034 reads "3.40%".
  const double v = std::isfinite(rate) ? std::fabs(rate) * 100.0 : 0.0;
  return en.toString(v, 'f', 2) + QLatin1Char('%');
}

// The NaN test comes first because any comparison with NaN is false, which would otherwise make a
// NaN rate a fall.
bool isRise(double rate) { return std::isnan(rate) || rate >= 0; }

QString arrowOf(double rate) { return isRise(rate) ? QStringLiteral("↑") : QStringLiteral("↓"); }

QColor rateColor(double rate) { return isRise(rate) ? QColor(swatch::green) : QColor(swatch::red); }

// For example, latest 120 against old 100 gives 0.2.
std::optional<double> changeRate(qint64 latest, qint64 old) {
  if (old == 0) return std::nullopt;
  return (double(latest) - double(old)) / double(old);
}

// Values more than 1e-6 from a whole number, or not a multiple of 100, get an empty label: 250
// gives "", and 2500.0000001 rounds to 2500 and gives "2.5k".
QString leftTitle(double value) {
  if (!std::isfinite(value)) return {};
  const double whole = std::round(value);
  if (std::fabs(value - whole) > 1e-6) return {};
  const qint64 n = qint64(whole);
  if (n % 100 != 0) return {};
  // A multiple of 100 has at most one decimal in thousands.
  return QString::number(double(n) / 1000.0, 'f', 1) + QLatin1Char('k');
}

QString bottomTitle(qint64 seconds) { return TimeUtil::getTime(seconds, QStringLiteral("MM-dd")); }

}  // namespace dash

// Ten colours, the same as kTopN, so each drawn best seller gets its own colour.
DashController::DashController()
    : colors{QColor(swatch::red),   QColor(swatch::orange), QColor(swatch::amber),
             QColor(swatch::lime),  QColor(swatch::green),  QColor(swatch::teal),
             QColor(swatch::cyan),  QColor(swatch::blue),   QColor(swatch::indigo),
             QColor(swatch::purple)} {}

const QList<DashFigure>& DashController::figures() {
  // The list is built once, on first call. Its order is the index order used by figureOf, _num,
  // _rate, num and rate.
  static const QList<DashFigure> list{
      {QStringLiteral("项目数"), QStringLiteral("widgets"), QColor(swatch::blue)},
      {QStringLiteral("用户数"), QStringLiteral("group"), QColor(swatch::green)},
      {QStringLiteral("申请数"), QStringLiteral("shopping_cart"), QColor(swatch::amber)},
      {QStringLiteral("反馈数"), QStringLiteral("comment"), QColor(swatch::purple)},
  };
  return list;
}

qint64 DashController::figureOf(const qcart::KPIInfo& k, int i) {
  switch (i) {
    case 0: return k.goods();
    case 1: return k.users();
    case 2: return k.requs();
    case 3: return k.stars();
    default: return 0;
  }
}

// Returns a pointer into this object's own field, so applyKpis can write figure i. An index
// outside 0..3 gives nullptr, which applyKpis never produces because it loops over 0..3.
qint64* DashController::_num(int i) {
  qint64* nums[] = {&goodsNum, &usersNum, &requsNum, &starsNum};
  return i >= 0 && i < 4 ? nums[i] : nullptr;
}

double* DashController::_rate(int i) {
  double* rates[] = {&goodsRate, &usersRate, &requsRate, &starsRate};
  return i >= 0 && i < 4 ? rates[i] : nullptr;
}

// Reads by value for the view; an index outside 0..3 gives 0.
qint64 DashController::num(int i) const {
  const qint64 nums[] = {goodsNum, usersNum, requsNum, starsNum};
  return i >= 0 && i < 4 ? nums[i] : 0;
}

double DashController::rate(int i) const {
  const double rates[] = {goodsRate, usersRate, requsRate, starsRate};
  return i >= 0 && i < 4 ? rates[i] : 0;
}

// Fewer than kTopN products give them all.
QList<qshop::ProdItem> DashController::shownProds() const { return topProds.mid(0, dash::kTopN); }

// Builds the trend on the calling thread, then hands both parts to the Kpis overload.
void DashController::applyKpis(QList<qcart::KPIInfo> list) {
  Kpis read;
  read.trend = trendOf(list);
  read.list = std::move(list);
  applyKpis(std::move(read));
}

// An empty history still replaces the old history and trend, but it leaves the totals and rates as
// they were.
void DashController::applyKpis(Kpis read) {
  kpis = std::move(read.list);
  trend = std::move(read.trend);
  if (kpis.isEmpty()) return;
  const qcart::KPIInfo& latest = kpis.first();
  for (int i = 0; i < 4; ++i) *_num(i) = figureOf(latest, i);
  // A rate needs at least seven entries, since index 6 is the seventh. For example, figure 150 at
  // index 0 against 100 at index 6 gives 0.5. When the old figure is 0 that rate is not touched,
  // so it keeps its previous value, which starts at kInitialRate.
  if (kpis.size() <= 6) return;
  const qcart::KPIInfo& old = kpis.at(6);
  for (int i = 0; i < 4; ++i)
    if (auto r = dash::changeRate(figureOf(latest, i), figureOf(old, i))) *_rate(i) = *r;
}

QList<QList<QPointF>> DashController::trendOf(const QList<qcart::KPIInfo>& list) {
  QList<QList<QPointF>> lines;
  for (int i = 0; i < 4; ++i) {
    QList<QPointF> points;
    points.reserve(list.size());
    for (const auto& k : list) points << QPointF(double(k.day()), double(figureOf(k, i)));
    lines << points;
  }
  return lines;
}

// The reply is taken by value and its entries are moved out, so the worker does not copy them. The
// function is static and touches no member.
DashController::Kpis DashController::readKpis(qcart::GetKPIResp reply) {
  Kpis read;
  read.list.reserve(reply.data_size());
  for (auto& k : *reply.mutable_data()) read.list.append(std::move(k));
  read.trend = trendOf(read.list);
  return read;
}

void DashController::onReady() { getData(); }

Task<> DashController::getData() {
  // A second request, such as a retry clicked during a load, returns here.
  if (kpiState.loading() || topState.loading()) co_return;
  QPointer<DashController> self(this);
  qcart::TopReq kreq;
  kpiState.begin();
  auto k = co_await QorDash::to().getKPI(kreq);
  // The controller may have been destroyed while the call was pending.
  if (!self) co_return;
  // A failed call is not a reply: the toast and the page say why, and the
  // best sellers wait for another load.
  if (!k) {
    // A falsy result means the call itself failed; there is no reply code to read.
    const QString why = failText(QStringLiteral("获取KPI数据出错"), k.status());
    Loading::toast(why);
    kpiState.fail(why);
    co_return;
  }
  if (k->code() != 0) {
    const QString why = errText(QStringLiteral("获取KPI数据出错"), k->code(), k->msg());
    Loading::toast(why);
    // Code 4 is no data: the figures are 0 indeed.
    if (k->code() != 4) kpiState.fail(why);
    else kpiState.succeed();
  } else {
    // Read on a worker: a long history would hold the window. A load begun
    // meanwhile wins over this one.
    const int mine = ++_kpiReads;
    // Another KPI read that starts later raises the counter, and this read's result is then
    // dropped at the check below.
    QFuture<Kpis> work =
        QtConcurrent::run(workers(), [reply = std::move(*k)]() mutable { return readKpis(std::move(reply)); });
    Kpis read = co_await std::move(work);
    if (!self || mine != _kpiReads) co_return;
    applyKpis(std::move(read));
    kpiState.succeed();
  }
  // Reached after any reply, refusals included; only a call that failed on its way skips the best
  // sellers.
  qshop::TopProdReq preq;
  preq.set_topn(dash::kTopN);
  topState.begin();
  auto p = co_await QorProd::to().prodTop(preq);
  if (!self) co_return;
  if (!p || p->code() != 0) {
    const QString why = !p ? failText(QStringLiteral("获取TopN数据出错"), p.status())
                           : errText(QStringLiteral("获取TopN数据出错"), p->code(), p->msg());
    Loading::toast(why);
    if (!p || p->code() != 4) topState.fail(why);
    else topState.succeed();  // none sold: an empty ring indeed
    co_return;
  }
  // The list is replaced only on success; after a failure the previous best sellers stay.
  topProds = QList<qshop::ProdItem>(p->data().begin(), p->data().end());
  topState.succeed();
}

}  // namespace qor
