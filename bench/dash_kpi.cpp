// The dashboard given a key-figure history of 100,000 entries, the whole path
// a person takes: the real DashPage shown, its GetKPI reply decoded and handed
// to its controller, the tiles, the trend chart (four lines, its axes and
// their labels) and the ring rebuilt and painted; then the pointer is moved
// over the chart (marker, dots and tooltip), twenty times. Two replies:
//
//   backend   the dev backend's GetKPI reply grown to N entries (its first
//             entry repeated: one day, N points on it), as the console
//             receives it (a reply over what the channel takes in one
//             message is refused: the round says so and the tiles show why);
//   history   N entries a day apart (the bytes of a GetKPI reply, decoded
//             here before the watch, as the channel's thread decodes them,
//             and handed over as the load hands them over): N days on the
//             bottom axis.
//
// The UI thread is watched with a 10 ms timer (its largest gap is the worst
// stall), and the process's peak resident memory is read from /proc. Three
// rounds of each; best and median are printed.
//
//   QT_QPA_PLATFORM=offscreen bench_dash_kpi [entries]   (runs the dev backend itself)
#include "common/frame/registry.h"
#include "pages/dash/index/controller.h"
#include "pages/dash/index/trend_chart.h"
#include "pages/dash/index/view.h"
#include "pages/hall/hall_fixture.h"
#include "common/utils/workers.h"
#include "stats.h"

#include <QApplication>
#include <QChart>
#include <QFuture>
#include <QtConcurrent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPointer>

#include <cstdio>
#include <vector>

using namespace qor;
using bench::median;
using bench::peakMb;

namespace {

// The trend chart once the controller holds `entries` (the chart is made anew
// with each rebuild: not `old`).
TrendChart* chartWith(QWidget* page, qsizetype entries, const QPointer<TrendChart>& old = {}) {
  DashController* c = Registry::tryFind<DashController>();
  auto* t = page->findChild<TrendChart*>(QStringLiteral("DashTrend"));
  if (!c || c->kpis.size() != entries || !t || (old && t == old.data()) ||
      t->chart()->series().isEmpty())
    return nullptr;
  return t;
}

// Moves the pointer across the chart's plot area, painting after each move
// (the chart is looked up again each time: a rebuild makes it anew).
void sweep(QWidget* page) {
  for (int i = 0; i < 20; ++i) {
    auto* t = page->findChild<TrendChart*>(QStringLiteral("DashTrend"));
    if (!t) return;
    const QRectF area = t->chart()->plotArea();
    const QPointF at(area.left() + area.width() * (i + 0.5) / 20, area.center().y());
    const QPoint pos = t->mapFromScene(t->chart()->mapToScene(at));
    QMouseEvent move(QEvent::MouseMove, pos, t->viewport()->mapToGlobal(pos), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(t->viewport(), &move);
    t->viewport()->repaint();
    QCoreApplication::processEvents();
  }
}

struct Figures {
  std::vector<qint64> totals, stalls;
};

void print(const char* name, const Figures& f) {
  std::printf("%-8s best %lld ms, median %lld ms; worst UI-thread stall best %lld ms, median %lld ms "
              "(target below 200)\n",
              name, qlonglong(*std::min_element(f.totals.begin(), f.totals.end())),
              qlonglong(median(f.totals)),
              qlonglong(*std::min_element(f.stalls.begin(), f.stalls.end())),
              qlonglong(median(f.stalls)));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const qint64 entries = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
  halltest::Hall hall;
  if (!hall.start()) {
    std::fprintf(stderr, "the dev backend did not start\n");
    return 1;
  }
  // The history's reply as it comes off the wire: the latest entry first.
  std::string wire;
  {
    qcart::GetKPIResp reply;
    reply.set_code(0);
    const qint64 latest = 1'790'000'000;
    for (qint64 i = 0; i < entries; ++i) {
      auto* k = reply.add_data();
      k->set_id(i + 1);
      k->set_day(latest - i * 86400);
      k->set_goods(1000 + i % 700);
      k->set_users(2000 + (i * 7) % 900);
      k->set_requs(300 + (i * 13) % 400);
      k->set_stars(50 + (i * 3) % 100);
    }
    reply.SerializeToString(&wire);
  }
  const long before = peakMb();
  Figures backend, history;
  for (int round = 0; round < 3; ++round) {
    // The dev backend's reply: its first entry N times.
    test::DevHost::setFaults({});
    test::DevHost::addFault(test::shapeFault(QStringLiteral("/qcart.Dash/GetKPI"),
                                             test::Reply::rows, 0, 0, {}, entries));
    Registry::remove<DashController>();
    {
      bench::StallWatch watch;
      auto* page = hall.host_(new DashPage);
      TrendChart* t = nullptr;
      // Both loads answered (the best sellers rebuild the page too), or the
      // key figures' call failed: a reply larger than the channel takes in
      // one message is refused, and the tiles say so.
      bool refused = false;
      if (!QTest::qWaitFor(
              [&] {
                DashController* c = Registry::tryFind<DashController>();
                if (c && c->kpiState.failed()) return refused = true;
                return c && !c->topProds.isEmpty() && (t = chartWith(page, entries)) != nullptr;
              },
              600000)) {
        std::fprintf(stderr, "the dashboard did not show the reply\n");
        return 1;
      }
      if (refused) {
        QTest::qWait(300);
        const auto [total, worst] = watch.stop();
        std::printf("round %d, backend: %lld entries refused (%s), %lld ms, worst stall %lld ms\n",
                    round + 1, qlonglong(entries),
                    qPrintable(Registry::tryFind<DashController>()->kpiState.causes().join(" | ")), qlonglong(total),
                    qlonglong(worst));
        backend.stalls.push_back(worst);
        backend.totals.push_back(total);
        test::DevHost::setFaults({});
        // The page made again for the history, as after a reload.
        Registry::remove<DashController>();
        hall.close();
        page = hall.host_(new DashPage);
        if (!QTest::qWaitFor([&] { DashController* c = Registry::tryFind<DashController>();
                                   return c && !c->topProds.isEmpty() && !c->kpis.isEmpty(); }, 60000)) {
          std::fprintf(stderr, "the dashboard did not load\n");
          return 1;
        }
      }
      if (!refused) {
      QCoreApplication::processEvents();
      sweep(page);
      const auto [total, worst] = watch.stop();
      backend.totals.push_back(total);
      backend.stalls.push_back(worst);
      std::fflush(stdout);
      std::printf("round %d, backend: %lld entries, %lld ms, worst stall %lld ms\n", round + 1,
                  qlonglong(entries), qlonglong(total), qlonglong(worst));
      }
    }
    test::DevHost::setFaults({});
    {
      // The history handed over as the load does, once the page stands.
      DashController* c = Registry::tryFind<DashController>();
      auto* page = hall.window->findChild<DashPage*>();
      // The same number of entries as the backend's: the chart must be another.
      const QPointer<TrendChart> old = page->findChild<TrendChart*>(QStringLiteral("DashTrend"));
      // Decoded before the watch: the console decodes a reply on the
      // channel's thread, and reads its entries on a worker as the load does.
      qcart::GetKPIResp reply;
      if (!reply.ParseFromString(wire)) return 1;
      bench::StallWatch watch;
      QFuture<DashController::Kpis> read = QtConcurrent::run(
          workers(), [reply = std::move(reply)]() mutable { return DashController::readKpis(std::move(reply)); });
      if (!QTest::qWaitFor([&] { return read.isFinished(); }, 600000)) return 1;
      c->applyKpis(read.takeResult());
      c->update({QStringLiteral("dash")});
      TrendChart* t = nullptr;
      if (!QTest::qWaitFor([&] { return (t = chartWith(page, entries, old)) != nullptr; }, 600000)) {
        std::fprintf(stderr, "the dashboard did not show the history\n");
        return 1;
      }
      QCoreApplication::processEvents();
      sweep(page);
      const auto [total, worst] = watch.stop();
      history.totals.push_back(total);
      history.stalls.push_back(worst);
      std::printf("round %d, history: %lld days, %d bottom labels, %lld ms, worst stall %lld ms\n",
                  round + 1, qlonglong(entries), int(t->bottomLabels().size()), qlonglong(total),
                  qlonglong(worst));
    }
    hall.close();
  }
  Registry::remove<DashController>();
  std::printf("%lld entries:\n", qlonglong(entries));
  print("backend", backend);
  print("history", history);
  std::printf("peak memory %ld MB (before: %ld MB; target below 500)\n", peakMb(), before);
  hall.stop();
  return 0;
}
