// A reorder of a 200-entry placement list against the dev backend: the 200
// Hat updates go out one after the other; the UI thread is watched with a
// 10 ms timer, and the largest gap between its ticks is printed.
//
//   bench_hall_reorder       (runs the dev backend itself; ports as for the tests)
#include "pages/hall/ad/controller.h"
#include "pages/hall/hall_fixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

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
      King8Controller c;
      test::await(c.getData());
      while (test::await(c.getData(false))) {
      }
      const int n = int(c.items().size());
      QElapsedTimer clock;
      qint64 last = 0, worst = 0;
      QTimer tick;
      tick.setInterval(10);
      QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last);
        last = now;
      });
      clock.start();
      tick.start();
      test::await(c.onUp(n - 1));
      tick.stop();
      const qint64 total = clock.elapsed();
      std::printf("entries %d, %d Hat updates and the reload in %lld ms; largest gap between "
                  "10 ms ticks %lld ms (target below 50)\n",
                  n, n, qlonglong(total), qlonglong(worst));
    }
  }
  hall.stop();
  return code;
}
