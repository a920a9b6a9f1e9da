#include "pages/dash/index/trend_chart.h"

#include "common/style/chart_theme.h"
#include "common/style/colors.h"

#include "common/style/swatch.h"
#include "pages/dash/index/controller.h"

#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QHash>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QToolTip>

#include <algorithm>
#include <iterator>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace qor {
namespace {

// Category labels must differ from each other: an unlabelled tick gets its
// own run of zero-width spaces.
QString blank(int i) { return QString(i + 1, QChar(0x200B)); }

// The days that get a bottom label, from the sorted distinct days: each of
// them while they fit, else evenly spread ones, the first and last among them.
std::vector<double> labelledDays(const std::vector<double>& days) {
  const auto n = days.size();
  if (n <= std::size_t(kMaxBottomLabels)) return days;
  std::vector<double> out;
  out.reserve(kMaxBottomLabels);
  for (int i = 0; i < kMaxBottomLabels; ++i)
    out.push_back(days[std::size_t(std::llround(double(i) * double(n - 1) / (kMaxBottomLabels - 1)))]);
  return out;
}

// The points a line is drawn through: all of them while they are few; for a
// longer history, of each of kMaxDrawnPoints / 4 even stretches of the days,
// its first, lowest, highest and last point, in the order the line runs.
// Drawn a pixel or less apart, the line looks the same, and it paints in the
// time of a frame.
QList<QPointF> drawnPoints(const QList<QPointF>& pts, double minX, double maxX) {
  if (pts.size() <= kMaxDrawnPoints) return pts;
  const int buckets = kMaxDrawnPoints / 4;
  const double span = maxX - minX;
  struct Bucket {
    qsizetype first = -1, low = -1, high = -1, last = -1;
  };
  std::vector<Bucket> b(static_cast<std::size_t>(buckets));
  for (qsizetype i = 0; i < pts.size(); ++i) {
    const QPointF& p = pts.at(i);
    const int k = span > 0 ? std::clamp(int((p.x() - minX) / span * buckets), 0, buckets - 1) : 0;
    Bucket& at = b[std::size_t(k)];
    if (at.first < 0) at.first = at.low = at.high = i;
    if (p.y() < pts.at(at.low).y()) at.low = i;
    if (p.y() > pts.at(at.high).y()) at.high = i;
    at.last = i;
  }
  const bool falling = pts.first().x() > pts.last().x();  // the latest entry first
  QList<QPointF> out;
  out.reserve(kMaxDrawnPoints);
  for (int j = 0; j < buckets; ++j) {
    const Bucket& at = b[std::size_t(falling ? buckets - 1 - j : j)];
    if (at.first < 0) continue;
    std::array<qsizetype, 4> picked{at.first, at.low, at.high, at.last};
    std::sort(picked.begin(), picked.end());
    for (int k = 0; k < 4; ++k)
      if (k == 0 || picked[k] != picked[k - 1]) out << pts.at(picked[k]);
  }
  return out;
}

// `days` (sorted, each once) with the days of `pts` among them. A history
// comes in order, latest first, and every line has the same days: in that
// case this is linear, where one sort of all the lines' days was a stall.
std::vector<double> withDays(std::vector<double> days, const QList<QPointF>& pts) {
  std::vector<double> own;
  own.reserve(std::size_t(pts.size()));
  for (const auto& p : pts) own.push_back(p.x());
  if (std::is_sorted(own.rbegin(), own.rend())) std::reverse(own.begin(), own.end());
  else if (!std::is_sorted(own.begin(), own.end())) std::sort(own.begin(), own.end());
  own.erase(std::unique(own.begin(), own.end()), own.end());
  if (days.empty()) return own;
  if (own == days) return days;
  std::vector<double> all;
  all.reserve(days.size() + own.size());
  std::set_union(days.begin(), days.end(), own.begin(), own.end(), std::back_inserter(all));
  return all;
}

}  // namespace

QList<double> trendTicks(double max) {
  if (!std::isfinite(max) || max <= 0) max = 100;
  const double raw = max / 5.0;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double step = mag;
  for (double f : {1.0, 2.0, 5.0, 10.0}) {
    step = f * mag;
    if (step >= raw) break;
  }
  step = std::max(1.0, std::round(step));
  QList<double> ticks;
  for (double v = 0; v < max + step - 1e-9 && ticks.size() < 50; v += step) ticks << v;
  return ticks;
}

TrendChart::TrendChart(QList<TrendLine> lines, QWidget* parent)
    : QChartView(parent), _lines(std::move(lines)) {
  setObjectName(QStringLiteral("DashTrend"));
  setRenderHint(QPainter::Antialiasing);
  setMouseTracking(true);
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(4, 4, 4, 4));

  double maxY = 0;
  std::vector<double> days;
  for (const auto& l : _lines) {
    for (const auto& p : l.points) maxY = std::max(maxY, p.y());
    days = withDays(std::move(days), l.points);
  }

  auto* axisY = new QCategoryAxis;
  axisY->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  const QList<double> ticks = trendTicks(maxY);
  for (int i = 0; i < ticks.size(); ++i) {
    const QString t = dash::leftTitle(ticks.at(i));
    _leftLabels << t;
    axisY->append(t.isEmpty() ? blank(i) : t, ticks.at(i));
  }
  axisY->setRange(0, ticks.isEmpty() ? 100 : ticks.last());
  axisY->setGridLineVisible(true);
  axisY->setLineVisible(true);

  auto* axisX = new QCategoryAxis;
  axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axisX->setLabelsAngle(90);
  // Two entries of one local day would share a label; keep them apart.
  QHash<QString, int> seen;
  for (double d : labelledDays(days)) {
    const QString t = dash::bottomTitle(qint64(d));
    _bottomLabels << t;
    int& n = seen[t];
    axisX->append(n == 0 ? t : t + QString(n, QChar(0x200B)), d);
    ++n;
  }
  if (days.size() >= 2) axisX->setRange(days.front(), days.back());
  else if (days.size() == 1) axisX->setRange(days.front() - 43200, days.front() + 43200);
  axisX->setGridLineVisible(false);
  axisX->setLineVisible(true);

  chart->addAxis(axisY, Qt::AlignLeft);
  chart->addAxis(axisX, Qt::AlignBottom);
  for (const auto& l : _lines) {
    auto* s = new QLineSeries;
    s->setName(l.title);
    s->setPen(QPen(l.color, 2));
    s->setPointsVisible(false);
    // In one go: an append a point tells the chart each time.
    s->replace(days.empty() ? l.points : drawnPoints(l.points, days.front(), days.back()));
    chart->addSeries(s);
    s->attachAxis(axisX);
    s->attachAxis(axisY);
  }
  setChart(chart);
  themeChart(chart, this);
}

QString TrendChart::tipAt(double x) const {
  int best = -1;
  double dist = std::numeric_limits<double>::max();
  const QList<QPointF>* first = _lines.isEmpty() ? nullptr : &_lines.first().points;
  if (!first || first->isEmpty()) return {};
  for (int i = 0; i < first->size(); ++i) {
    const double d = std::fabs(first->at(i).x() - x);
    if (d < dist) dist = d, best = i;
  }
  QStringList rows{dash::bottomTitle(qint64(first->at(best).x()))};
  for (const auto& l : _lines)
    if (best < l.points.size())
      rows << l.title + QStringLiteral(": ") + dash::countText(qint64(l.points.at(best).y()));
  return rows.join(QLatin1Char('\n'));
}

void TrendChart::_hideMarker() {
  if (_marker) _marker->hide();
  for (auto* d : _dots) d->hide();
}

void TrendChart::mouseMoveEvent(QMouseEvent* e) {
  QChartView::mouseMoveEvent(e);
  QChart* c = chart();
  if (_lines.isEmpty() || _lines.first().points.isEmpty() || !c) return _hideMarker();
  const QPointF scenePos = mapToScene(e->position().toPoint());
  const QPointF value = c->mapToValue(c->mapFromScene(scenePos));
  const QRectF area = c->plotArea();
  if (!area.contains(c->mapFromScene(scenePos))) {
    QToolTip::hideText();
    return _hideMarker();
  }
  // The entry nearest to the pointer.
  const auto& pts = _lines.first().points;
  int best = 0;
  for (int i = 1; i < pts.size(); ++i)
    if (std::fabs(pts.at(i).x() - value.x()) < std::fabs(pts.at(best).x() - value.x())) best = i;
  const double x = pts.at(best).x();
  const QPointF top = c->mapToScene(c->mapToPosition(QPointF(x, 0)));
  if (!_marker) {
    _marker = new QGraphicsLineItem;
    _marker->setPen(QPen(QColor(swatch::blue), 1.5));
    _marker->setZValue(10);
    scene()->addItem(_marker);
  }
  const QPointF areaTop = c->mapToScene(area.topLeft());
  const QPointF areaBottom = c->mapToScene(area.bottomLeft());
  _marker->setLine(top.x(), areaTop.y(), top.x(), areaBottom.y());
  _marker->show();
  while (_dots.size() < _lines.size()) {
    auto* d = new QGraphicsEllipseItem(-4, -4, 8, 8);
    d->setZValue(11);
    scene()->addItem(d);
    _dots << d;
  }
  for (int i = 0; i < _lines.size(); ++i) {
    if (best >= _lines.at(i).points.size()) {
      _dots[i]->hide();
      continue;
    }
    const QPointF p = c->mapToScene(c->mapToPosition(_lines.at(i).points.at(best)));
    _dots[i]->setBrush(QColor(swatch::blue));
    _dots[i]->setPen(QPen(AppColors::background(), 1));
    _dots[i]->setPos(p);
    _dots[i]->show();
  }
  QToolTip::showText(e->globalPosition().toPoint(), tipAt(x), this);
}

void TrendChart::leaveEvent(QEvent* e) {
  QChartView::leaveEvent(e);
  QToolTip::hideText();
  _hideMarker();
}

}  // namespace qor
