// The dashboard, rail entry "经营指标" and route "/dash": four key-figure
// tiles, the trend chart of the same figures and the ring chart of the ten
// best sellers with its legend.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace qor {

class DashController;
class TextWidget;

// One key-figure tile, 200 wide: title and value, the icon badge, and the
// week's change as an arrow, the rate and a note.
class BizIdxWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 200;

  BizIdxWidget(const QString& title, qint64 value, double rate, const QString& note,
               const QString& glyph, const QColor& color, QWidget* parent = nullptr);

  TextWidget* valueText() const { return _value; }
  TextWidget* arrowText() const { return _arrow; }
  TextWidget* rateText() const { return _rate; }

 private:
  TextWidget* _value = nullptr;
  TextWidget* _arrow = nullptr;
  TextWidget* _rate = nullptr;
};

class DashPage : public QWidget {
  Q_OBJECT
 public:
  explicit DashPage(QWidget* parent = nullptr);
  bool granted() const { return _granted; }

 private:
  static QWidget* _build(DashController* c);
  static QWidget* _buildTiles(DashController* c);
  static QWidget* _buildTrend(DashController* c);
  static QWidget* _buildTopN(DashController* c);
  static QWidget* _buildLegend(DashController* c);

  bool _granted = false;
};

}  // namespace qor
