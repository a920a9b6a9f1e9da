// A reply of 100,000 products to one page of the product grid, the whole job
// as a user has it: the dev backend serves the rows, the console decodes the
// reply, and the real grid (ProdIndexPage, shown) takes them; then the view
// is scrolled to the end of what is built, ten times. The UI thread is
// watched with a 10 ms timer (its largest gap is the worst stall), and the
// process's peak resident memory is read from /proc. Three rounds; best and
// median are printed.
//
//   bench_big_reply       (runs the dev backend itself; ports as for the tests)
#include "common/widgets/paged_list.h"
#include "pages/hall/hall_fixture.h"
#include "pages/prod/index/controller.h"
#include "pages/prod/index/view.h"
#include "stats.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qor;
using bench::median;
using bench::peakMb;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  halltest::Hall hall;
  if (!hall.start()) {
    std::fprintf(stderr, "the dev backend did not start\n");
    return 1;
  }
  // The row count may be given: bench_big_reply [rows]
  const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
  std::vector<qint64> totals, stalls;
  long before = peakMb();
  for (int round = 0; round < 3; ++round) {
    test::DevHost::setFaults({});
    auto* page = hall.host_(new ProdIndexPage);
    auto* c = Registry::tryFind<ProdIndexController>();
    auto* list = page->findChild<PagedList*>();
    if (!c || !list || !QTest::qWaitFor([c] { return !c->pager.busy(); }, 10000)) {
      std::fprintf(stderr, "the grid did not load\n");
      return 1;
    }
    test::DevHost::addFault(test::shapeFault(QStringLiteral("/qshop.Prod/ProdShop"),
                                             test::Reply::rows, 1, 0, {}, rows));
    bench::StallWatch watch;
    (void)c->getData();
    // A reply larger than the channel accepts ends the load as failed.
    (void)QTest::qWaitFor(
        [c, rows] { return !c->pager.busy() && (c->pager.count() >= rows || c->pager.atEnd()); },
        120000);
    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    for (int i = 0; i < 10; ++i) {
      bar->setValue(bar->maximum());
      QTest::qWait(50);
    }
    const auto [total, worst] = watch.stop();
    totals.push_back(total);
    stalls.push_back(worst);
    std::printf("round %d: %lld rows, %d built, %lld ms, worst stall %lld ms%s%s\n", round + 1,
                qlonglong(c->pager.count()), list->builtCount(), qlonglong(total), qlonglong(worst),
                c->pager.failure().isEmpty() ? "" : "; the load failed: ",
                qPrintable(c->pager.failure()));
    hall.close();
    Registry::remove<ProdIndexController>();
  }
  std::printf("%lld-row reply: best %lld ms, median %lld ms; worst UI-thread stall best %lld ms, "
              "median %lld ms (target below 200); peak memory %ld MB (before: %ld MB; target "
              "below 500)\n",
              qlonglong(rows), qlonglong(*std::min_element(totals.begin(), totals.end())),
              qlonglong(median(totals)),
              qlonglong(*std::min_element(stalls.begin(), stalls.end())), qlonglong(median(stalls)),
              peakMb(), before);
  hall.stop();
  return 0;
}
