#include "pages/dash/index/trend_chart.h"

#include "common/style/chart_theme.h"
#include "common/style/colors.h"

#include "common/style/swatch.h"
#include "pages/dash/index/controller.h"

#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qor {
namespace {

// Category labels must differ from each other: an unlabelled tick gets its
// own run of zero-width spaces.
QString blank(int i) { return QString(i + 1, QChar(0x200B)); }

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
  QList<double> days;
  for (const auto& l : _lines)
    for (const auto& p : l.points) {
      maxY = std::max(maxY, p.y());
      if (!days.contains(p.x())) days << p.x();
    }
  std::sort(days.begin(), days.end());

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
  for (double d : days) {
    const QString t = dash::bottomTitle(qint64(d));
    _bottomLabels << t;
    // Two entries of one local day would share a label; keep them apart.
    QString key = t;
    while (axisX->categoriesLabels().contains(key)) key += QChar(0x200B);
    axisX->append(key, d);
  }
  if (days.size() >= 2) axisX->setRange(days.first(), days.last());
  else if (days.size() == 1) axisX->setRange(days.first() - 43200, days.first() + 43200);
  axisX->setGridLineVisible(false);
  axisX->setLineVisible(true);

  chart->addAxis(axisY, Qt::AlignLeft);
  chart->addAxis(axisX, Qt::AlignBottom);
  for (const auto& l : _lines) {
    auto* s = new QLineSeries;
    s->setName(l.title);
    s->setPen(QPen(l.color, 2));
    s->setPointsVisible(false);
    for (const auto& p : l.points) s->append(p);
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
