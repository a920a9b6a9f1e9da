/*
 * Paints a Qt chart and, when one is given, its view in the active theme's colours, which it reads
 * through AppColors at the moment of the call. Nothing is remembered, so a chart keeps these
 * colours until the function runs again.
 */
#include "common/style/chart_theme.h"

#include "common/style/colors.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>

namespace qor {

void themeChart(QChart* chart, QChartView* view) {
  if (!chart) return;
  const ColorScheme& s = AppColors::scheme();
  const QColor surface = AppColors::background();
  const QColor text = AppColors::onSurface();
  const QColor line = AppColors::outline();
  // An unset outline-variant falls back to the outline colour.
  const QColor grid = s.outlineVariant.isValid() ? s.outlineVariant : line;
  chart->setBackgroundBrush(surface);
  chart->setBackgroundPen(Qt::NoPen);
  chart->setPlotAreaBackgroundVisible(false);
  chart->setTitleBrush(text);
  chart->legend()->setLabelColor(text);
  for (QAbstractAxis* a : chart->axes()) {
    a->setLabelsColor(text);
    a->setLinePenColor(line);
    a->setGridLineColor(grid);
    a->setMinorGridLineColor(grid);
    a->setTitleBrush(text);
  }
  if (view) {
    view->setBackgroundBrush(surface);
    view->setFrameShape(QFrame::NoFrame);
    // A picture, not a control: Tab passes it by.
    view->setFocusPolicy(Qt::NoFocus);
  }
}

}  // namespace qor
