// The dashboard against the dev backend: the two loads, their error toasts,
// and the tiles, the trend chart, the ring and the legend they fill.
#include "pages/dash/index/ring_labels.h"
#include "../system/shell_fixture.h"
#include "common/widgets/text_widget.h"
#include "pages/dash/index/controller.h"
#include "pages/dash/index/trend_chart.h"
#include "pages/dash/index/view.h"
#include "pages/system/main/nav.h"
#include "support/devhost.h"

#include <QChartView>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>

using namespace qor;
using Kind = LoadingState::Kind;

class ItstDash : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;

  // Logs in as the built-in account in the platform and opens "/dash".
  DashPage* open() {
    auto& s = shell.fresh();
    if (!shelltest::enter(s, "13366472024", 0, "平台")) return nullptr;
    Registry::remove<DashController>();
    Nav::offAll("/dash");
    shelltest::Shell::window()->show();
    auto* page = qobject_cast<DashPage*>(shell.screen());
    return page;
  }
  DashController* ctl() { return Registry::tryFind<DashController>(); }
  // Waits until both loads have been answered (or the first has failed).
  bool loaded(int kpiCalls, int topCalls) {
    return QTest::qWaitFor(
        [&] {
          return shelltest::calls("/qcart.Dash/GetKPI").size() == kpiCalls &&
                 shelltest::calls("/qshop.Prod/ProdTop").size() == topCalls;
        },
        5000);
  }
  QStringList tileTexts(const QString& name) const {
    QStringList out;
    for (auto* t : shell.screen()->findChildren<TextWidget*>(name)) out << t->text();
    return out;
  }
  QPieSeries* ring() const {
    auto* v = shell.find<QChartView>("DashTopN");
    if (!v || v->chart()->series().isEmpty()) return nullptr;
    return qobject_cast<QPieSeries*>(v->chart()->series().first());
  }

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void cleanupTestCase() { env.stop(); }
  void cleanup() { QVERIFY(test::DevHost::setFaults({})); }

  // The main path: GetKPI with no field set, then ProdTop with TopN 10; the
  // tiles show the latest values and the week's change, the charts fill.
  void loadsAndShows() {
    const int k0 = shelltest::calls("/qcart.Dash/GetKPI").size();
    const int t0 = shelltest::calls("/qshop.Prod/ProdTop").size();
    QVERIFY(open());
    QVERIFY(loaded(k0 + 1, t0 + 1));
    QTRY_COMPARE(ctl()->topProds.size(), 10);
    const auto kreq = shelltest::calls("/qcart.Dash/GetKPI").last().value("request").toObject();
    QVERIFY(kreq.isEmpty());
    const auto treq = shelltest::calls("/qshop.Prod/ProdTop").last().value("request").toObject();
    QCOMPARE(treq.value("TopN").toString(), QString("10"));

    DashController* c = ctl();
    QCOMPARE(c->kpis.size(), 14);
    QStringList values, rates, arrows;
    for (int i = 0; i < 4; ++i) {
      values << dash::countText(c->num(i));
      const auto r = dash::changeRate(DashController::figureOf(c->kpis.at(0), i),
                                      DashController::figureOf(c->kpis.at(6), i));
      const double rate = r ? *r : 0.1;
      rates << dash::rateText(rate);
      arrows << dash::arrowOf(rate);
    }
    QTRY_COMPARE(tileTexts("BizIdxValue"), values);
    QCOMPARE(tileTexts("BizIdxRate"), rates);
    QCOMPARE(tileTexts("BizIdxArrow"), arrows);
    QCOMPARE(tileTexts("BizIdxTitle"), (QStringList{"项目数", "用户数", "申请数", "反馈数"}));
    QCOMPARE(tileTexts("BizIdxNote"), QStringList(4, "近一周"));

    auto* trend = shell.find<TrendChart>("DashTrend");
    QVERIFY(trend);
    QCOMPARE(trend->chart()->series().size(), 4);
    for (auto* s : trend->chart()->series())
      QCOMPARE(static_cast<QLineSeries*>(s)->count(), 14);
    QCOMPARE(trend->bottomLabels().size(), 14);
    QVERIFY(trend->leftLabels().contains("0.0k"));
    QVERIFY(!trend->tipAt(double(c->kpis.at(0).day())).isEmpty());

    QTRY_VERIFY(ring());
    QCOMPARE(ring()->count(), 10);
    QCOMPARE(ring()->slices().first()->label(),
             QString::number(double(c->topProds.first().sale()), 'f', 1));
    QCOMPARE(shell.screen()->findChildren<QWidget*>("DashLegendRow").size(), 10);
    QVERIFY(shell.toasts().isEmpty());
    // The labels shown are those that fit their slices; the big first slice has one.
    auto* view = shell.find<QChartView>("DashTopN");
    auto labelsFollowTheRoom = [&] {
      const QRectF area = view->chart()->plotArea();
      const double radius = std::min(area.width(), area.height()) / 2 * ring()->pieSize();
      for (QPieSlice* s : ring()->slices()) {
        const QFontMetricsF fm(s->labelFont());
        const QSizeF text(fm.horizontalAdvance(s->label()), fm.height());
        if (s->isLabelVisible() != ring::labelFits(s->angleSpan(), radius, ring()->holeSize(), text))
          return false;
      }
      return true;
    };
    QTRY_VERIFY(labelsFollowTheRoom());
    QVERIFY(ring()->slices().first()->isLabelVisible());
    // A smaller ring hides more of them, each by the same rule.
    auto shown = [&] {
      const QList<QPieSlice*> slices = ring()->slices();
      return int(std::count_if(slices.begin(), slices.end(), [](QPieSlice* s) { return s->isLabelVisible(); }));
    };
    const int shownBefore = shown();
    view->setFixedSize(120, 120);
    QTRY_VERIFY(labelsFollowTheRoom());
    QVERIFY(shown() <= shownBefore);
    view->setMinimumSize(0, 0);
    view->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    shelltest::snap(shell.window(), "dash");

    // Loaded once per controller: another page on it asks nothing.
    auto second = std::make_unique<DashPage>();
    second->show();
    QTest::qWait(200);
    QCOMPARE(second->findChildren<QWidget*>("DashLegendRow").size(), 10);
    QCOMPARE(shelltest::calls("/qcart.Dash/GetKPI").size(), k0 + 1);
  }

  // More than ten best sellers: only the first ten are drawn.
  void onlyTenDrawn() {
    QVERIFY(open());
    QTRY_COMPARE(ctl()->topProds.size(), 10);
    DashController* c = ctl();
    for (int i = 0; i < 3; ++i) {
      qshop::ProdItem p;
      p.set_alias("extra");
      p.set_sale(1);
      c->topProds << p;
    }
    c->update({"dash"});
    shelltest::Shell::settle();
    QTRY_VERIFY(ring());
    QCOMPARE(ring()->count(), 10);
    QCOMPARE(shell.screen()->findChildren<QWidget*>("DashLegendRow").size(), 10);
  }

  // A refused key-figure load shows its toast and the best sellers still load;
  // the tiles keep 0 and the rates 0.1.
  void kpiRefused() {
    QVERIFY(test::DevHost::setFaults({test::replyFault("/qcart.Dash/GetKPI", 4, "没有数据")}));
    const int t0 = shelltest::calls("/qshop.Prod/ProdTop").size();
    QVERIFY(open());
    QTRY_COMPARE(shelltest::calls("/qshop.Prod/ProdTop").size(), t0 + 1);
    QTRY_COMPARE(shell.toasts(), QStringList{"获取KPI数据出错:(4)没有数据"});
    QTRY_COMPARE(ctl()->topProds.size(), 10);
    QCOMPARE(tileTexts("BizIdxValue"), QStringList(4, "0"));
    QCOMPARE(tileTexts("BizIdxRate"), QStringList(4, "10.00%"));
    QCOMPARE(tileTexts("BizIdxArrow"), QStringList(4, "↑"));
    QVERIFY(ctl()->kpis.isEmpty());
  }

  // A refused best-sellers load: the ring's column says why, no empty ring.
  void topRefused() {
    QVERIFY(test::DevHost::setFaults({test::replyFault("/qshop.Prod/ProdTop", 5, "busy")}));
    QVERIFY(open());
    QTRY_COMPARE(shell.toasts(), QStringList{"获取TopN数据出错:(5)busy"});
    QCOMPARE(ctl()->kpis.size(), 14);
    QVERIFY(ctl()->topProds.isEmpty());
    QTRY_VERIFY(shell.find<TextWidget>("DashTopFailed"));
    QCOMPARE(shell.find<TextWidget>("DashTopFailed")->text(), QString("获取TopN数据出错:(5)busy"));
    shelltest::Shell::settle();
    QVERIFY(!ring());
  }

  // A failed key-figure call says why, in the page too, with "刷新"; no tile
  // shows a figure (no 0 with a rise of 10 %), and the best sellers are not
  // asked for. Its "刷新" loads them once the call goes through.
  void kpiCallFails() {
    QVERIFY(test::DevHost::setFaults({test::callFault("/qcart.Dash/GetKPI", "down")}));
    const int k0 = shelltest::calls("/qcart.Dash/GetKPI").size();
    const int t0 = shelltest::calls("/qshop.Prod/ProdTop").size();
    QVERIFY(open());
    QTRY_COMPARE(shelltest::calls("/qcart.Dash/GetKPI").size(), k0 + 1);
    QTRY_COMPARE(shell.toasts().size(), 1);
    QVERIFY2(shell.toasts().first().startsWith("获取KPI数据出错:"), qPrintable(shell.toasts().first()));
    QVERIFY(shell.toasts().first().size() > QString("获取KPI数据出错:").size());
    QTRY_VERIFY(shell.find<TextWidget>("DashLoadFailed"));
    QCOMPARE(shell.find<TextWidget>("DashLoadFailed")->text(), shell.toasts().first());
    QVERIFY(tileTexts("BizIdxValue").isEmpty());
    shelltest::callsLogged();
    QCOMPARE(shelltest::calls("/qshop.Prod/ProdTop").size(), t0);
    QVERIFY(test::DevHost::setFaults({}));
    auto* retry = shell.find<QWidget>("DashLoadRetry");
    QVERIFY(retry && retry->isVisible());
    QTest::mouseClick(retry, Qt::LeftButton);
    QTRY_COMPARE(tileTexts("BizIdxValue").size(), 4);
    QVERIFY(!shell.find<TextWidget>("DashLoadFailed"));
    QTRY_COMPARE(ctl()->topProds.size(), 10);
  }

  // A failed best-sellers call says why; the figures stand.
  void topCallFails() {
    QVERIFY(test::DevHost::setFaults({test::callFault("/qshop.Prod/ProdTop", "down")}));
    QVERIFY(open());
    QTRY_COMPARE(shell.toasts().size(), 1);
    QVERIFY2(shell.toasts().first().startsWith("获取TopN数据出错:"), qPrintable(shell.toasts().first()));
    QCOMPARE(ctl()->kpis.size(), 14);
    QVERIFY(!tileTexts("BizIdxValue").contains(QStringLiteral("—")));
  }

  // Without the dash right the page stays empty and asks nothing.
  void refusedWithoutRight() {
    auto& s = shell.fresh();
    QVERIFY(shelltest::enter(s, "13800000002", 1001, "康宁诊所"));
    Registry::remove<DashController>();
    const int k0 = shelltest::calls("/qcart.Dash/GetKPI").size();
    Nav::offAll("/dash");
    auto* page = qobject_cast<DashPage*>(shell.screen());
    QVERIFY(page);
    QVERIFY(!page->granted());
    QVERIFY(!shell.find<QWidget>("DashBody"));
    QTest::qWait(200);
    QCOMPARE(shelltest::calls("/qcart.Dash/GetKPI").size(), k0);
    QCOMPARE(shell.toasts(), QStringList{"没有访问权限, 请与管理员联系"});
  }
};

QTEST_MAIN(ItstDash)
#include "itst_dash.moc"
