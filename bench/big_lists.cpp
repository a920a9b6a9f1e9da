// A first page of 100,000 rows to each long list, the whole job as a user has
// it: the dev backend's reply grown to N rows (its first row repeated under new
// ids), the real page shown over a fresh controller, the reply decoded, taken
// by the controller (the pager's rows, the applications' tabs) and shown by
// the list; then the list is scrolled to the end of what is built, ten times.
// The lists: applications, products, hall placements (the carousel's),
// members, staff and organisations. A first page larger than the channel
// takes in one message is refused (the list shows its failure state: the
// reply was too large); the bench then halves the rows until one is taken,
// and names the counts refused.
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

#include <QElapsedTimer>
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
  std::function<bool()> busy;  // a load under way (none known: always false)
};

template <class C>
std::function<qsizetype()> pagerRows() {
  return [] {
    C* c = Registry::tryFind<C>();
    return c ? c->pager.count() : qsizetype(-1);
  };
}
// The pager's load under way (the wait ends when a load that began has
// ended, with the rows or without them: a reply larger than the channel
// takes in one message fails).
template <class C>
std::function<bool()> pagerBusy() {
  return [] {
    C* c = Registry::tryFind<C>();
    return c && c->pager.busy();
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
    qint64 rows = 0;
    QString refused;  // the row counts the channel refused
  };
  std::vector<Result> results;
  for (const List& l : lists()) {
    if (!only.isEmpty() && only != l.name) continue;
    Result res{l.name, {}, {}};
    // A first page over what the channel takes in one message is refused
    // (the list says its load failed: the reply was too large); then the
    // largest count it takes, halving.
    qint64 want = rows;
    for (int round = 0; round < 3; ++round) {
      test::DevHost::setFaults({});
      test::DevHost::addFault(
          test::shapeFault(l.method, test::Reply::rows, l.page, 0, {}, want));
      l.forget();
      bench::StallWatch watch;
      QWidget* page = hall.host_(l.make());
      bool began = false;
      QElapsedTimer waited;
      waited.start();
      const bool loaded = QTest::qWaitFor(
          [&] {
            const qsizetype n = l.rows();
            if (n >= want) return true;
            if (n < 0) return false;
            if (l.busy()) began = true;
            // Ended without the rows; a list that tells no load ends at 30 s.
            return (began && !l.busy()) || (l.page == 0 && waited.elapsed() > 30000);
          },
          120000) && l.rows() >= want;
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
      std::printf("%s, round %d: %lld of %lld rows%s, %d built, %lld ms, worst stall %lld ms\n", l.name,
                  round + 1, qlonglong(l.rows()), qlonglong(want), loaded ? "" : " (refused: did not load)",
                  list ? list->builtCount() : -1, qlonglong(total), qlonglong(worst));
      std::fflush(stdout);
      hall.close();
      l.forget();
      if (!loaded && want >= 2000) {
        res.refused += (res.refused.isEmpty() ? "" : ", ") + QString::number(want);
        want /= 2;
        round = -1;
        res.totals.clear();
        res.stalls.clear();
      }
    }
    res.rows = want;
    results.push_back(std::move(res));
  }
  std::printf("first page of up to %lld rows:\n", qlonglong(rows));
  for (const Result& r : results)
    std::printf("  %-14s %lld rows: best %6lld ms, median %6lld ms; worst UI-thread stall best %5lld ms, "
                "median %5lld ms (target below 200)%s%s\n",
                r.name, qlonglong(r.rows), qlonglong(*std::min_element(r.totals.begin(), r.totals.end())),
                qlonglong(median(r.totals)),
                qlonglong(*std::min_element(r.stalls.begin(), r.stalls.end())),
                qlonglong(median(r.stalls)), r.refused.isEmpty() ? "" : "; refused as too large: ",
                qPrintable(r.refused));
  std::printf("peak memory %ld MB (before: %ld MB; target below 500)\n", peakMb(), before);
  hall.stop();
  return 0;
}
