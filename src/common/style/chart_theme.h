// Charts in the active theme: the chart's and the view's background in the
// surface colour, axis labels in on-surface, axis lines in outline and grid
// lines in outline-variant. Call once the axes have been added. The series
// keep their own colours.
#pragma once

class QChart;
class QChartView;

namespace qor {

void themeChart(QChart* chart, QChartView* view = nullptr);

}  // namespace qor
