/*
 * Builds the dashboard page: four figure tiles on top, and below them the trend chart on the left
 * and, on the right, a ring of the best sellers' sales over a scrolling legend of their names. The
 * page checks area access first and builds nothing more when it is refused. Its body lives in a
 * PartSet box under "dash", which calls _build with the controller each time the box is built.
 * _build chooses a failure block, a loading text or the full layout from the controller's two load
 * states. The tiles, trend lines, ring slices and legend rows all take their data and colours from
 * the controller by index.
 */
#include "pages/dash/index/view.h"
#include "pages/dash/index/ring_labels.h"

#include "common/style/chart_theme.h"

#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/services/session.h"
#include "common/style/colors.h"
#include "common/widgets/failure_block.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/widgets.h"
#include "pages/dash/index/controller.h"
#include "pages/dash/index/trend_chart.h"
#include "common/components/area/area_nav_page.h"

#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qor {
namespace {

// Fixed width, in pixels, of the right column that holds the ring and its legend.
constexpr int kColumnWidth = 300;
constexpr int kRingHeight = 200;  // aspect 1.5 : 1 in the column
// Diameter of a legend dot, in pixels.
constexpr int kDot = 20;

// A filled circle of `d` in `color`.
QWidget* dot(const QColor& color, int d) {
  // A corner radius of half the side turns the square into a circle: d 20 gives radius 10.
  auto* w = ex::decorated(ex::sizedBox(d, d), d / 2.0, {.color = color});
  w->setFixedSize(d, d);
  return w;
}

}  // namespace

// ---- BizIdxWidget ----

BizIdxWidget::BizIdxWidget(const QString& title, qint64 value, double rate, const QString& note,
                           const QString& glyph, const QColor& color, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("BizIdx"));
  // The fixed width keeps every tile the same size, so the spaceEvenly row in _buildTiles spreads
  // them apart.
  setFixedWidth(kWidth);
  auto* head = named(new TextWidget(title, TextStyle::of(15, 700)), QStringLiteral("BizIdxTitle"));
  // The value is drawn in the figure's own colour, for example 1234 as "1,234".
  _value = named(new TextWidget(dash::countText(value), TextStyle::of(22, 700, color)),
                 QStringLiteral("BizIdxValue"));
  // A white glyph, padded by 9, sits on a rounded square of the figure's colour.
  auto* badge = ex::decorated(
      ex::padding(IconWidget::glyph(glyph, 22, QColor(Qt::white)), Pad::all(9)), 20,
      {.color = color});
  auto* top = ex::toRow({ex::expanded(ex::toColumn({head, _value},
                                                   {.crossAxisAlignment = CrossAxis::start,
                                                    .separator = ex::gap(4)})),
                         badge});
  // The arrow and the rate share one colour. The starting rate 0.1 shows a green "↑" and "10.00%".
  const QColor rc = dash::rateColor(rate);
  _arrow = named(new TextWidget(dash::arrowOf(rate), TextStyle::of(14, 700, rc)),
                 QStringLiteral("BizIdxArrow"));
  _rate = named(new TextWidget(dash::rateText(rate), TextStyle::of(14, 500, rc)),
                QStringLiteral("BizIdxRate"));
  auto* noteText = named(new TextWidget(note, TextStyle::of(12, 400, AppColors::scheme().onSurfaceVariant)),
                         QStringLiteral("BizIdxNote"));
  auto* bottom = ex::toRow({_arrow, _rate, ex::space(8), noteText}, {.separator = ex::gap(2)});
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(ex::card(ex::padding(
      ex::toColumn({top, bottom}, {.crossAxisAlignment = CrossAxis::stretch,
                                   .separator = ex::gap(10)}),
      Pad::all(12))));
}

// ---- DashPage ----

DashPage::DashPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DashPage"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(10, 10, 10, 10);
  // When access is refused, the page keeps only its empty layout.
  _granted = checkAreaAccess(this, QorMods::dash);
  if (!_granted) return;
  // The main window's binding registers the controller; opened on its own
  // route, the page makes one for that route.
  DashController* c = &Registry::findOrPut<DashController>();
  // The box builds the body through _build, and the controller's state decides which of its three
  // forms is built.
  auto* parts = new PartSet(this, c);
  // A guarded pointer, so a build after the controller is gone gets an empty widget from _build.
  QPointer<DashController> ctl(c);
  lay->addWidget(parts->box(QStringLiteral("dash"), [ctl] { return _build(ctl.data()); }));
}

QWidget* DashPage::_build(DashController* c) {
  if (!c) return new QWidget;
  QPointer<DashController> ctl(c);
  // The result of getData is discarded, and getData returns at once while a load is running, so
  // repeated clicks start only one load.
  auto retry = [ctl] {
    if (ctl) (void)ctl->getData();
  };
  // A failure is checked before everShown, so a reload that fails hides figures that were shown
  // before.
  if (c->kpiState.failed()) {
    // No figure came: the page says why, and shows none.
    auto* failed = new FailureBlock(c->kpiState.causes(), retry);
    failed->setNames(QStringLiteral("DashLoadFailed"), QStringLiteral("DashLoadRetry"));
    return named(failed, QStringLiteral("DashBody"));
  }
  if (!c->kpiState.everShown()) {
    // Until the first figures come (also while "刷新" loads them again):
    // no tile reads 0 for a figure not known.
    auto* text = new TextWidget(QStringLiteral("加载中..."), TextWidget::labelStyle(AppColors::outline()));
    text->setObjectName(QStringLiteral("DashLoading"));
    text->setAlignment(Qt::AlignHCenter);
    return named(ex::padding(text, Pad::symmetric(0, 60)), QStringLiteral("DashBody"));
  }
  QWidget* ring = nullptr;
  // A failure of the best sellers replaces only the right column; the tiles and trend are still
  // drawn.
  if (c->topState.failed()) {
    auto* failed = new FailureBlock(c->topState.causes(), retry);
    failed->setNames(QStringLiteral("DashTopFailed"), QStringLiteral("DashTopRetry"));
    ring = failed;
  } else {
    // The ring keeps a fixed height, and the legend takes the rest of the column.
    ring = ex::toColumn({ex::height(_buildTopN(c), kRingHeight), ex::space(10),
                         ex::expanded(_buildLegend(c))},
                        {.crossAxisAlignment = CrossAxis::stretch});
  }
  auto* right = ex::width(ring, kColumnWidth);
  auto* charts = ex::toRow({ex::expanded(_buildTrend(c)), right},
                           {.crossAxisAlignment = CrossAxis::stretch, .separator = ex::gap(10)});
  return named(ex::toColumn({_buildTiles(c), ex::space(20), ex::expanded(charts)},
                            {.crossAxisAlignment = CrossAxis::stretch}),
               QStringLiteral("DashBody"));
}

QWidget* DashPage::_buildTiles(DashController* c) {
  QList<QWidget*> tiles;
  const auto& figs = DashController::figures();
  for (int i = 0; i < figs.size(); ++i) {
    // The rate shown beside the note compares the latest entry with the seventh, as applyKpis
    // computes it.
    auto* tile = new BizIdxWidget(figs.at(i).title, c->num(i), c->rate(i), QStringLiteral("近一周"),
                                  figs.at(i).glyph, figs.at(i).color);
    tiles << tile;
  }
  return named(ex::toRow(tiles, {.mainAxisAlignment = MainAxis::spaceEvenly}),
               QStringLiteral("DashTiles"));
}

QWidget* DashPage::_buildTrend(DashController* c) {
  QList<TrendLine> lines;
  const auto& figs = DashController::figures();
  for (int i = 0; i < figs.size(); ++i) {
    // value(i) gives an empty list when the trend has no line i, and that line is then drawn
    // without points.
    lines << TrendLine{figs.at(i).title, figs.at(i).color, c->trend.value(i)};
  }
  return new TrendChart(lines);
}

QWidget* DashPage::_buildTopN(DashController* c) {
  auto* series = new QPieSeries;
  series->setObjectName(QStringLiteral("DashRing"));
  // A hole of 0.5 leaves the inner half of the radius empty, and the ring uses 0.95 of the plot
  // area.
  series->setHoleSize(0.5);
  series->setPieSize(0.95);
  const auto prods = c->shownProds();
  for (int i = 0; i < prods.size(); ++i) {
    const qint64 sale = prods.at(i).sale();
    // The label shows the sale with one decimal, so 42 reads "42.0"; the slice's share of the ring
    // follows the sale.
    auto* slice = series->append(QString::number(double(sale), 'f', 1), double(sale));
    // Colours cycle by position, and the legend uses the same expression, so a row's dot matches
    // its slice.
    slice->setColor(c->colors.value(i % c->colors.size()));
    slice->setBorderColor(AppColors::background());
    slice->setLabelVisible(true);
    slice->setLabelPosition(QPieSlice::LabelInsideNormal);
    slice->setLabelColor(Qt::white);
  }
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setMargins(QMargins(0, 0, 0, 0));
  chart->setBackgroundRoundness(0);
  chart->addSeries(series);
  auto* view = new QChartView(chart);
  view->setObjectName(QStringLiteral("DashTopN"));
  view->setRenderHint(QPainter::Antialiasing);
  // Labels of slices too small for them are hidden, again on every resize.
  ex::onResize(view, [series, chart] {
    const QRectF area = chart->plotArea();
    const double radius = std::min(area.width(), area.height()) / 2 * series->pieSize();
    for (QPieSlice* s : series->slices()) {
      const QFontMetricsF fm(s->labelFont());
      const QSizeF text(fm.horizontalAdvance(s->label()), fm.height());
      s->setLabelVisible(ring::labelFits(s->angleSpan(), radius, series->holeSize(), text));
    }
  }, /*afterLayout=*/true);
  themeChart(chart, view);
  return view;
}

QWidget* DashPage::_buildLegend(DashController* c) {
  QList<QWidget*> rows;
  // Rows come in the same order as the ring's slices.
  const auto prods = c->shownProds();
  for (int i = 0; i < prods.size(); ++i) {
    auto* name = new TextWidget(QString::fromStdString(prods.at(i).alias()),
                                TextWidget::labelStyle(),
                                {.overflow = TextOverflow::ellipsis});
    rows << named(ex::toRow({dot(c->colors.value(i % c->colors.size()), kDot),
                             ex::expanded(name)},
                            {.separator = ex::gap(8)}),
                  QStringLiteral("DashLegendRow"));
  }
  // The stretching empty widget keeps the rows at the top of the column.
  rows << ex::expanded(new QWidget);
  auto* col = ex::toColumn(rows, {.crossAxisAlignment = CrossAxis::stretch,
                                  .separator = ex::gap(6)});
  // The legend scrolls vertically when its rows exceed the column's height; long names are elided
  // rather than scrolled sideways.
  auto* area = new QScrollArea;
  area->setObjectName(QStringLiteral("DashLegend"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(col);
  return area;
}

}  // namespace qor
