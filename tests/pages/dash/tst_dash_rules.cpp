// The dashboard's display rules: number and rate texts, the week's change,
// the trend chart's labels and how a key-figure history is taken.
#include "pages/dash/index/controller.h"
#include "pages/dash/index/ring_labels.h"
#include "pages/dash/index/trend_chart.h"
#include "pages/dash/index/view.h"
#include "common/widgets/text_widget.h"

#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QLineSeries>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace qor;

namespace {

qcart::KPIInfo kpi(qint64 day, qint64 goods, qint64 users, qint64 requs, qint64 stars) {
  qcart::KPIInfo k;
  k.set_day(day);
  k.set_goods(goods);
  k.set_users(users);
  k.set_requs(requs);
  k.set_stars(stars);
  return k;
}

}  // namespace

class TstDashRules : public QObject {
  Q_OBJECT
 private slots:
  // A ring label shows only where its slice's band holds it: tall enough for
  // its line, and an arc long enough for its width.
  void ringLabelFits_data() {
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QSizeF>("label");
    QTest::addColumn<bool>("fits");
    // Radius 100, hole 0.5: a band of 50, the middle arc 75 px per radian.
    QTest::newRow("half the ring") << 180.0 << 100.0 << QSizeF(40, 16) << true;
    QTest::newRow("a sliver") << 3.0 << 100.0 << QSizeF(40, 16) << false;
    QTest::newRow("just wide enough") << 35.0 << 100.0 << QSizeF(41, 16) << true;
    QTest::newRow("just too narrow") << 30.0 << 100.0 << QSizeF(41, 16) << false;
    QTest::newRow("band too thin") << 180.0 << 20.0 << QSizeF(20, 16) << false;
    QTest::newRow("no slice") << 0.0 << 100.0 << QSizeF(10, 10) << false;
    QTest::newRow("not laid out") << 90.0 << 0.0 << QSizeF(10, 10) << false;
  }
  void ringLabelFits() {
    QFETCH(double, span);
    QFETCH(double, radius);
    QFETCH(QSizeF, label);
    QFETCH(bool, fits);
    QCOMPARE(ring::labelFits(span, radius, 0.5, label), fits);
  }

  void countText_data() {
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("small") << qint64(999) << "999";
    QTest::newRow("thousands") << qint64(1234) << "1,234";
    QTest::newRow("millions") << qint64(12345678) << "12,345,678";
    QTest::newRow("negative") << qint64(-4500) << "-4,500";
  }
  void countText() {
    QFETCH(qint64, n);
    QFETCH(QString, text);
    QCOMPARE(dash::countText(n), text);
  }

  void rateShown_data() {
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("green");
    QTest::newRow("initial") << 0.1 << "↑" << "10.00%" << true;
    QTest::newRow("zero") << 0.0 << "↑" << "0.00%" << true;
    QTest::newRow("fall 200 to 150") << -0.25 << "↓" << "25.00%" << false;
    QTest::newRow("large rise") << 12.345 << "↑" << "1,234.50%" << true;
    QTest::newRow("tiny fall") << -0.00001 << "↓" << "0.00%" << false;
    QTest::newRow("not a number")
        << std::numeric_limits<double>::quiet_NaN() << "↑" << "0.00%" << true;
  }
  void rateShown() {
    QFETCH(double, rate);
    QFETCH(QString, arrow);
    QFETCH(QString, text);
    QFETCH(bool, green);
    QCOMPARE(dash::arrowOf(rate), arrow);
    QCOMPARE(dash::rateText(rate), text);
    QCOMPARE(dash::rateColor(rate), green ? QColor(0xFF4CAF50) : QColor(0xFFF44336));
  }

  void changeRate_data() {
    QTest::addColumn<qint64>("latest");
    QTest::addColumn<qint64>("old");
    QTest::addColumn<bool>("computed");
    QTest::addColumn<double>("rate");
    QTest::newRow("fall") << qint64(150) << qint64(200) << true << -0.25;
    QTest::newRow("rise") << qint64(300) << qint64(200) << true << 0.5;
    QTest::newRow("same") << qint64(7) << qint64(7) << true << 0.0;
    QTest::newRow("old zero") << qint64(5) << qint64(0) << false << 0.0;
    QTest::newRow("to zero") << qint64(0) << qint64(9) << true << -1.0;
  }
  void changeRate() {
    QFETCH(qint64, latest);
    QFETCH(qint64, old);
    QFETCH(bool, computed);
    QFETCH(double, rate);
    auto r = dash::changeRate(latest, old);
    QCOMPARE(r.has_value(), computed);
    if (computed) QCOMPARE(*r, rate);
  }

  void leftTitle_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("0") << 0.0 << "0.0k";
    QTest::newRow("100") << 100.0 << "0.1k";
    QTest::newRow("1000") << 1000.0 << "1.0k";
    QTest::newRow("2500") << 2500.0 << "2.5k";
    QTest::newRow("120000") << 120000.0 << "120.0k";
    QTest::newRow("150") << 150.0 << "";
    QTest::newRow("50") << 50.0 << "";
    QTest::newRow("fraction") << 100.5 << "";
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "";
  }
  void leftTitle() {
    QFETCH(double, value);
    QFETCH(QString, label);
    QCOMPARE(dash::leftTitle(value), label);
  }

  void bottomTitle() {
    const QDateTime d(QDate(2026, 3, 7), QTime(0, 0));
    QCOMPARE(dash::bottomTitle(d.toSecsSinceEpoch()), QString("03-07"));
    const QDateTime e(QDate(2026, 12, 25), QTime(23, 59));
    QCOMPARE(dash::bottomTitle(e.toSecsSinceEpoch()), QString("12-25"));
  }

  // The ticks start at 0, reach past the maximum and step evenly.
  void trendTicks() {
    for (double max : {0.0, 7.0, 99.0, 150.0, 2480.0, 123456.0}) {
      const auto t = qor::trendTicks(max);
      QVERIFY(t.size() >= 2);
      QCOMPARE(t.first(), 0.0);
      QVERIFY(t.last() >= max);
      const double step = t.at(1) - t.at(0);
      for (int i = 1; i < t.size(); ++i) QCOMPARE(t.at(i) - t.at(i - 1), step);
    }
  }

  // The chart's bottom labels and drawn lines by the history's length: every
  // day labelled and every point drawn while they fit; a long history labels
  // evenly spread days (the first and last among them) and draws each line's
  // lows and highs; entries of one day share its place.
  void trendChartScale_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<qint64>("step");  // seconds between entries, the latest first
    QTest::addColumn<int>("labels");
    QTest::addColumn<int>("drawnAtMost");
    QTest::addRow("two weeks") << 14 << qint64(86400) << 14 << 14;
    QTest::addRow("three entries of one day") << 3 << qint64(3600) << 3 << 3;
    QTest::addRow("a thousand days") << 1000 << qint64(86400) << kMaxBottomLabels << 1000;
    QTest::addRow("100,000 days") << 100000 << qint64(86400) << kMaxBottomLabels << kMaxDrawnPoints;
    QTest::addRow("100,000 entries on one day") << 100000 << qint64(0) << 1 << 4;
  }
  void trendChartScale() {
    QFETCH(int, entries);
    QFETCH(qint64, step);
    QFETCH(int, labels);
    QFETCH(int, drawnAtMost);
    const qint64 latest = QDateTime(QDate(2026, 3, 7), QTime(12, 0)).toSecsSinceEpoch();
    TrendLine line{"项目数", QColor(0xFF2196F3), {}};
    for (int i = 0; i < entries; ++i) line.points << QPointF(double(latest - i * step), double((i * 37) % 1000));
    const QPointF oldest = line.points.last();
    TrendChart chart({line});
    QCOMPARE(chart.bottomLabels().size(), labels);
    QCOMPARE(chart.bottomLabels().last(), dash::bottomTitle(latest));
    QCOMPARE(chart.bottomLabels().first(), dash::bottomTitle(qint64(oldest.x())));
    auto* axis = qobject_cast<QCategoryAxis*>(chart.chart()->axes(Qt::Horizontal).first());
    QVERIFY(axis);
    QCOMPARE(axis->categoriesLabels().size(), labels);  // each its own category
    auto* drawn = static_cast<QLineSeries*>(chart.chart()->series().first());
    QVERIFY2(drawn->count() <= drawnAtMost, qPrintable(QString::number(drawn->count())));
    // The drawn line spans the same days and values as the entries.
    double lo = 1e18, hi = -1e18, left = 1e18, right = -1e18;
    for (const QPointF& p : drawn->points()) {
      lo = std::min(lo, p.y()), hi = std::max(hi, p.y());
      left = std::min(left, p.x()), right = std::max(right, p.x());
    }
    double minY = 1e18, maxY = -1e18;
    for (const QPointF& p : line.points) minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
    QCOMPARE(lo, minY);
    QCOMPARE(hi, maxY);
    QCOMPARE(left, oldest.x());
    QCOMPARE(right, double(latest));
    // The tooltip goes by every entry.
    QVERIFY(chart.tipAt(oldest.x()).startsWith(dash::bottomTitle(qint64(oldest.x()))));
  }

  // The bottom axis holds each day of every line once, oldest first, in
  // whatever order the lines give their entries and whether or not they
  // share their days.
  void trendChartDays_data() {
    QTest::addColumn<QList<QList<int>>>("lines");  // each line's days, as given
    QTest::addColumn<QList<int>>("days");          // the axis's, oldest first
    QTest::addRow("latest first, the same days") << QList<QList<int>>{{5, 4, 3, 2, 1}, {5, 4, 3, 2, 1}}
                                                 << QList<int>{1, 2, 3, 4, 5};
    QTest::addRow("oldest first") << QList<QList<int>>{{1, 2, 3}, {1, 2, 3}} << QList<int>{1, 2, 3};
    QTest::addRow("shuffled") << QList<QList<int>>{{3, 1, 4, 2}} << QList<int>{1, 2, 3, 4};
    QTest::addRow("days of their own") << QList<QList<int>>{{5, 3, 1}, {6, 4, 2}, {9}}
                                       << QList<int>{1, 2, 3, 4, 5, 6, 9};
    QTest::addRow("overlapping") << QList<QList<int>>{{1, 2, 3, 4}, {8, 6, 4, 2}, {}}
                                 << QList<int>{1, 2, 3, 4, 6, 8};
    QTest::addRow("a day given twice") << QList<QList<int>>{{4, 4, 2}, {2, 2}} << QList<int>{2, 4};
  }
  void trendChartDays() {
    QFETCH(QList<QList<int>>, lines);
    QFETCH(QList<int>, days);
    const qint64 first = QDateTime(QDate(2026, 3, 1), QTime(12, 0)).toSecsSinceEpoch();
    QList<TrendLine> given;
    for (const auto& l : lines) {
      TrendLine line{"项目数", QColor(0xFF2196F3), {}};
      for (int d : l) line.points << QPointF(double(first + d * 86400), double(d));
      given << line;
    }
    QStringList labels;
    for (int d : days) labels << dash::bottomTitle(first + d * 86400);
    TrendChart chart(given);
    QCOMPARE(chart.bottomLabels(), labels);
  }

  // Histories: fewer than seven entries keep 0.1; the seventh entry is the
  // week-old value; an old 0 keeps that figure's rate.
  void applyKpis_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<QList<qint64>>("nums");
    QTest::addColumn<QList<double>>("rates");
    QTest::newRow("empty") << 0 << QList<qint64>{0, 0, 0, 0} << QList<double>{0.1, 0.1, 0.1, 0.1};
    QTest::newRow("one") << 1 << QList<qint64>{150, 30, 0, 9} << QList<double>{0.1, 0.1, 0.1, 0.1};
    QTest::newRow("six") << 6 << QList<qint64>{150, 30, 0, 9} << QList<double>{0.1, 0.1, 0.1, 0.1};
    QTest::newRow("seven") << 7 << QList<qint64>{150, 30, 0, 9}
                           << QList<double>{-0.25, 0.5, 0.1, -0.1};
    QTest::newRow("fourteen") << 14 << QList<qint64>{150, 30, 0, 9}
                              << QList<double>{-0.25, 0.5, 0.1, -0.1};
  }
  void applyKpis() {
    QFETCH(int, entries);
    QFETCH(QList<qint64>, nums);
    QFETCH(QList<double>, rates);
    QList<qcart::KPIInfo> list;
    for (int i = 0; i < entries; ++i) {
      if (i == 0) list << kpi(1000 - i, 150, 30, 0, 9);
      else if (i == 6) list << kpi(1000 - i, 200, 20, 0, 10);  // requs old 0
      else list << kpi(1000 - i, 1, 1, 1, 1);
    }
    // Taken from a list, and read from a reply as a load reads it.
    qcart::GetKPIResp reply;
    for (const auto& k : list) *reply.add_data() = k;
    DashController c, loaded;
    c.applyKpis(list);
    loaded.applyKpis(DashController::readKpis(reply));
    for (DashController* d : {&c, &loaded}) {
      QCOMPARE(d->kpis.size(), entries);
      QCOMPARE(d->trend.size(), 4);
      for (int i = 0; i < 4; ++i) {
        QCOMPARE(d->num(i), nums.at(i));
        QVERIFY2(std::fabs(d->rate(i) - rates.at(i)) < 1e-12, qPrintable(QString::number(i)));
        QCOMPARE(d->trend.at(i).size(), entries);
        for (int j = 0; j < entries; ++j)
          QCOMPARE(d->trend.at(i).at(j),
                   QPointF(double(list.at(j).day()), double(DashController::figureOf(list.at(j), i))));
      }
      for (int j = 0; j < entries; ++j) QCOMPARE(d->kpis.at(j).day(), list.at(j).day());
    }
  }

  // A tile shows the value and, as separate texts, the arrow and the rate.
  void tile() {
    BizIdxWidget fall("项目数", 150, -0.25, "近一周", "widgets", Qt::blue);
    QCOMPARE(fall.valueText()->text(), QString("150"));
    QCOMPARE(fall.arrowText()->text(), QString("↓"));
    QCOMPARE(fall.rateText()->text(), QString("25.00%"));
    QCOMPARE(fall.arrowText()->color(), QColor(0xFFF44336));
    QCOMPARE(fall.rateText()->color(), QColor(0xFFF44336));
    QCOMPARE(fall.width(), BizIdxWidget::kWidth);
    BizIdxWidget zero("用户数", 0, 0.1, "近一周", "group", Qt::green);
    QCOMPARE(zero.valueText()->text(), QString("0"));
    QCOMPARE(zero.arrowText()->text(), QString("↑"));
    QCOMPARE(zero.rateText()->text(), QString("10.00%"));
    QCOMPARE(zero.rateText()->color(), QColor(0xFF4CAF50));
  }
};

QTEST_MAIN(TstDashRules)
#include "tst_dash_rules.moc"
