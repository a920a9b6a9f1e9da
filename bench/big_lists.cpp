// A first page of 100,000 rows to each long list, the whole job as a user has
// it: the dev backend's reply grown to N rows (its first row repeated under new
// ids), the real page shown over a fresh controller, the reply decoded, taken
// by the controller (the pager's rows, the applications' tabs) and shown by
// the list; then the list is scrolled to the end of what is built, ten times.
// The lists: applications, products, hall placements (the carousel's),
// members, staff and organisations.
//
// The UI thread is watched with a 10 ms timer (its largest gap is the worst
// stall), and the process's peak resident memory is read from /proc. Three
// rounds of each; best and median are printed.
//
//   QT_QPA_PLATFORM=offscreen bench_big_lists [rows] [list]   (runs the dev backend itself)
#include "common/frame/registry.h"
#include "common/widgets/paged_list.h"
#include "pages/actor/index/controller.h"
#include "pages/actor/index/view.h"
#include "pages/hall/ad/controller.h"
#include "pages/hall/ad/view.h"
#include "pages/hall/hall_fixture.h"
#include "pages/prod/index/controller.h"
#include "pages/prod/index/view.h"
#include "pages/requ/index/controller.h"
#include "pages/requ/index/view.h"
#include "pages/shop/index/controller.h"
#include "pages/shop/index/view.h"
#include "pages/user/index/controller.h"
#include "pages/user/index/view.h"
#include "stats.h"

#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>
#include <functional>
#include <vector>

using namespace qor;
using bench::median;
using bench::peakMb;

namespace {

struct List {
  const char* name;
  QString method;
  int page;  // the page whose reply grows (0: any; a list without pages)
  std::function<void()> forget;    // the controller goes, as when its screen was left
  std::function<QWidget*()> make;  // the page, which makes or finds its controller
  std::function<qsizetype()> rows;  // rows the controller holds (-1: no controller yet)
  std::function<bool()> busy;
};

template <class C>
std::function<qsizetype()> pagerRows() {
  return [] {
    C* c = Registry::tryFind<C>();
    return c ? c->pager.count() : qsizetype(-1);
  };
}
// Busy until the load has ended; a load that ended without the rows (a reply
// larger than the channel takes fails) ends the wait too.
template <class C>
std::function<bool()> pagerBusy() {
  return [] {
    C* c = Registry::tryFind<C>();
    return !c || c->pager.busy() || (c->pager.count() == 0 && !c->pager.atEnd());
  };
}

QList<List> lists() {
  return {
      {"applications", QStringLiteral("/qcart.Requ/GetRequByShop"), 1,
       [] { Registry::remove<RequIndexController>(); },
       [] {
         Registry::put<RequIndexController>(std::make_unique<RequIndexController>());
         return new RequIndexPage;
       },
       pagerRows<RequIndexController>(), pagerBusy<RequIndexController>()},
      {"products", QStringLiteral("/qshop.Prod/ProdShop"), 1,
       [] { Registry::remove<ProdIndexController>(); }, [] { return new ProdIndexPage; },
       pagerRows<ProdIndexController>(), pagerBusy<ProdIndexController>()},
      {"placements", QStringLiteral("/qcata.Cata/GetAd"), 1, [] {},
       [] { return new BannerPage; }, pagerRows<BannerController>(),
       pagerBusy<BannerController>()},
      {"members", QStringLiteral("/quser.User/GetUsers"), 1,
       [] { Registry::remove<UserIndexController>(); }, [] { return new UserIndexPage; },
       pagerRows<UserIndexController>(), pagerBusy<UserIndexController>()},
      {"staff", QStringLiteral("/qshop.Shop/GetActors"), 0,
       [] { Registry::remove<ActorIndexController>(); }, [] { return new ActorIndexPage; },
       [] {
         auto* c = Registry::tryFind<ActorIndexController>();
         return c ? c->actors.size() : qsizetype(-1);
       },
       [] { return false; }},
      {"organisations", QStringLiteral("/qshop.Shop/GetMyShop"), 1,
       [] { Registry::remove<ShopIndexController>(); }, [] { return new ShopIndexPage; },
       pagerRows<ShopIndexController>(), pagerBusy<ShopIndexController>()},
  };
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
  const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
  halltest::Hall hall;
  if (!hall.start()) {
    std::fprintf(stderr, "the dev backend did not start\n");
    return 1;
  }
  const long before = peakMb();
  struct Result {
    const char* name;
    std::vector<qint64> totals, stalls;
  };
  std::vector<Result> results;
  for (const List& l : lists()) {
    if (!only.isEmpty() && only != l.name) continue;
    Result res{l.name, {}, {}};
    for (int round = 0; round < 3; ++round) {
      test::DevHost::setFaults({});
      test::DevHost::addFault(
          test::shapeFault(l.method, test::Reply::rows, l.page, 0, {}, rows));
      l.forget();
      bench::StallWatch watch;
      QWidget* page = hall.host_(l.make());
      const bool loaded = QTest::qWaitFor(
          [&] { return l.rows() >= rows || (l.rows() >= 0 && !l.busy() && l.rows() == 0 && l.page != 0); },
          120000) && l.rows() >= rows;
      auto* list = page->findChild<PagedList*>();
      if (list) {
        QScrollBar* bar = list->scrollArea()->verticalScrollBar();
        for (int i = 0; i < 10; ++i) {
          bar->setValue(bar->maximum());
          QTest::qWait(50);
        }
      }
      const auto [total, worst] = watch.stop();
      res.totals.push_back(total);
      res.stalls.push_back(worst);
      std::printf("%s, round %d: %lld rows%s, %d built, %lld ms, worst stall %lld ms\n", l.name,
                  round + 1, qlonglong(l.rows()), loaded ? "" : " (did not load)",
                  list ? list->builtCount() : -1, qlonglong(total), qlonglong(worst));
      std::fflush(stdout);
      hall.close();
      l.forget();
    }
    results.push_back(std::move(res));
  }
  std::printf("%lld-row first page:\n", qlonglong(rows));
  for (const Result& r : results)
    std::printf("  %-14s best %6lld ms, median %6lld ms; worst UI-thread stall best %5lld ms, "
                "median %5lld ms (target below 200)\n",
                r.name, qlonglong(*std::min_element(r.totals.begin(), r.totals.end())),
                qlonglong(median(r.totals)),
                qlonglong(*std::min_element(r.stalls.begin(), r.stalls.end())),
                qlonglong(median(r.stalls)));
  std::printf("peak memory %ld MB (before: %ld MB; target below 500)\n", peakMb(), before);
  hall.stop();
  return 0;
}
