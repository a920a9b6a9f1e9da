// The dashboard's trend chart: one line per key figure over the days of the
// history, "k" labels on the left, "MM-dd" labels turned a quarter turn at the
// bottom, and a tooltip with a blue marker line where the pointer is.
#pragma once

#include <QChartView>
#include <QColor>
#include <QList>
#include <QString>

class QGraphicsLineItem;
class QGraphicsEllipseItem;

namespace qor {

struct TrendLine {
  QString title;
  QColor color;
  QList<QPointF> points;  // x: seconds since the epoch, y: the value
};

// At most this many labels at the bottom: a long history labels evenly
// spread days (they stand a label's height apart, turned).
inline constexpr int kMaxBottomLabels = 60;
// At most this many points a line is drawn through (see drawnPoints()); the
// tooltip and marker go by every entry.
inline constexpr int kMaxDrawnPoints = 4000;

// The ticks of the left axis: 0 up to a round top above `max`, a round step apart.
QList<double> trendTicks(double max);

class TrendChart : public QChartView {
  Q_OBJECT
 public:
  explicit TrendChart(QList<TrendLine> lines, QWidget* parent = nullptr);

  // The left axis labels by tick, and the bottom ones, as drawn.
  QStringList leftLabels() const { return _leftLabels; }
  QStringList bottomLabels() const { return _bottomLabels; }
  // The tooltip text for the entry nearest to x (seconds); "" without entries.
  QString tipAt(double x) const;

 protected:
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void _hideMarker();

  QList<TrendLine> _lines;
  QStringList _leftLabels;
  QStringList _bottomLabels;
  QGraphicsLineItem* _marker = nullptr;
  QList<QGraphicsEllipseItem*> _dots;
};

}  // namespace qor
