// A reorder of a 200-entry placement list against the dev backend, the whole
// job as a user has it: the 200 Hat updates go out one after the other, then
// the reload, with the real AdAreaView shown over the controller, beside the
// same reorder with the controller alone. The UI thread is watched with a
// 10 ms timer; the largest gap between its ticks is its worst stall. Three
// rounds of each, side by side; best and median are printed. Every round
// checks that all entries were loaded before it reorders (a round that
// reordered nothing once passed for a fast one).
//
// Leaves out nothing of the reorder; the entries are made beforehand.
//
//   bench_hall_reorder       (runs the dev backend itself; ports as for the tests)
#include "pages/hall/ad/controller.h"
#include "pages/hall/ad/view.h"
#include "pages/hall/hall_fixture.h"
#include "stats.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qor;

namespace {

Task<bool> addEntries(int n) {
  for (int i = 0; i < n; ++i) {
    qshop::ProdInfo p;
    p.set_sid(1001);
    p.set_tp(1);
    p.set_alias("排序" + std::to_string(i));
    auto r = co_await QorProd::to().addProd(p);
    if (!r || r->code() != 0) co_return false;
    qcata::TagInfo t;
    t.set_tp(2);
    t.set_oid(std::stoll(r->data()));
    t.set_otp(4);
    t.set_cid(80);
    auto a = co_await QorCata::to().addTag(t);
    if (!a || a->code() != 0) co_return false;
  }
  co_return true;
}

struct Run {
  qint64 total = 0;
  qint64 worst = 0;
};

// One reorder (the last entry up), timed, with the UI thread watched.
Run reorder(King8Controller& c) {
  const int n = int(c.items().size());
  bench::StallWatch watch;
  test::await(c.onUp(n - 1));
  const auto f = watch.stop();
  return {f.total, f.worst};
}

// Every entry loaded. A shown view first loads on its own (its controller is
// marked ready from the event loop after the first show): that load is let
// end first, else it makes this one's reply stale and the reorder would find
// no rows and do nothing.
void loadAll(King8Controller& c, bool shown) {
  if (shown) {
    QElapsedTimer t;
    t.start();
    while ((!c.isReady() || c.pager.busy()) && t.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  test::await(c.getData());
  while (test::await(c.getData(false))) {
  }
  // The list may ask for more while it is shown: that load ends too.
  while (c.pager.busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

using bench::median;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  halltest::Hall hall;
  if (!hall.start()) {
    std::fprintf(stderr, "the dev backend did not start\n");
    return 1;
  }
  int code = 0;
  {
    const int wanted = 200 - 5;  // the demo area holds 5 already
    if (!test::await(addEntries(wanted))) {
      std::fprintf(stderr, "could not add the entries\n");
      code = 1;
    } else {
      std::vector<qint64> bare, shown, bareStall, shownStall;
      int n = 0;
      // A round that did not load every entry measures no reorder.
      auto complete = [&](const King8Controller& c, const char* which) {
        if (int(c.items().size()) == n && n >= 2) return true;
        std::fprintf(stderr, "%s: %lld of %d entries loaded; no reorder measured\n", which,
                     qlonglong(c.items().size()), n);
        return false;
      };
      for (int round = 0; round < 3 && code == 0; ++round) {
        {
          King8Controller c;
          loadAll(c, false);
          if (round == 0) n = int(c.items().size());
          if (!complete(c, "controller alone")) {
            code = 1;
            break;
          }
          const Run r = reorder(c);
          bare.push_back(r.total);
          bareStall.push_back(r.worst);
        }
        {
          King8Controller c;
          AdAreaView view(&c, QStringLiteral("排序"));
          view.resize(1000, 800);
          view.show();
          loadAll(c, true);
          QCoreApplication::processEvents();
          if (!complete(c, "view shown")) {
            code = 1;
            break;
          }
          const Run r = reorder(c);
          shown.push_back(r.total);
          shownStall.push_back(r.worst);
        }
      }
      if (code != 0 || shown.empty()) {
        hall.stop();
        return 1;
      }
      const double ratio = double(*std::min_element(shown.begin(), shown.end())) /
                           double(std::max<qint64>(1, *std::min_element(bare.begin(), bare.end())));
      std::printf("entries %d: %d Hat updates and the reload\n", n, n);
      std::printf("  controller alone: best %lld ms, median %lld ms; worst stall %lld ms\n",
                  qlonglong(*std::min_element(bare.begin(), bare.end())), qlonglong(median(bare)),
                  qlonglong(*std::max_element(bareStall.begin(), bareStall.end())));
      std::printf("  AdAreaView shown: best %lld ms, median %lld ms; worst stall %lld ms "
                  "(target below 50)\n",
                  qlonglong(*std::min_element(shown.begin(), shown.end())), qlonglong(median(shown)),
                  qlonglong(*std::max_element(shownStall.begin(), shownStall.end())));
      std::printf("  shown / alone (best): %.2f (target <= 1.20)\n", ratio);
    }
  }
  hall.stop();
  return code;
}
