// The hall's category page with its tree at its largest: 20 x 20 x 20
// categories (8,440 records; with "big", 20 x 20 x 200, 80,440), the real
// CataPage (tree, editor and placement list) shown over its controller,
// against the dev backend. Each round:
//
//   first show  the GetCata reply's bytes decoded and handed to the page's
//               controller as its own load hands them over (the copy, the
//               grouping into nodes, the tree opened to the selection), until
//               the page has painted;
//   taps        through the tree from the keyboard, as a person walks it:
//               select a top node, open it, select a child, open the child
//               (200 children with "big"), select a leaf (the editor shows
//               its icon, quick flag and state), close the top node. A
//               selection includes the page's own work: the editor's sync,
//               the list's sync and the GetAd load of the selected category
//               until the list has shown its entries;
//   reload      the reply decoded and handed over again, the tree opened to
//               the selected leaf.
//
// Then the publish tab's path: a product's 发布 tab loads its category picker's
// tree from a GetCata reply of 100,000 categories (the dev backend repeats
// the demo reply's first row), and of a chain 100,000 levels deep: the
// longest stall of the UI thread while the tab's load (the reply's decode,
// the tree made, handed to the picker's model) runs, against the reference
// of the same reply decoded and made into the tree on the UI thread, as the
// tab did before it made its tree on a worker.
//
// Three rounds, each on a fresh controller and page; prints the wall time of
// each step (best and median) with its UI-thread CPU time beside it (on a
// busy machine the two part), the number of widgets made, and the longest
// stall of the UI thread in the 200 ms after each step (the 80 ms of an
// opening's animation and the deletions), watched with a 10 ms timer.
//
// Leaves out the GetCata reply's transfer (the dev backend holds only the demo
// tree; the reply is decoded from its bytes here). The first page shown in the
// process (fonts, styles, the first call's channel) is shown before the
// rounds: the console has paid for that before its hall opens.
//
//   QT_QPA_PLATFORM=offscreen bench_hall_tree [big]   (runs the dev backend itself)
#include "common/components/cata/cata_tree.h"
#include "common/frame/registry.h"
#include "common/widgets/treeview/tree_view.h"
#include "pages/hall/cata/controller.h"
#include "pages/hall/cata/view.h"
#include "pages/hall/hall_fixture.h"
#include "pages/prod/pub/controller.h"
#include "pages/prod/pub/view.h"
#include "stats.h"
#include "support/testing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QEventLoop>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace qor;

namespace {

QList<qcata::CataInfo> records(int leaves) {
  QList<qcata::CataInfo> out;
  qint64 id = 1000;
  for (int a = 0; a < 20; ++a) {
    const qint64 top = ++id;
    qcata::CataInfo c;
    c.set_id(top);
    c.set_parentid(0);
    c.set_alias("分类" + std::to_string(a));
    out << c;
    for (int b = 0; b < 20; ++b) {
      const qint64 mid = ++id;
      qcata::CataInfo m;
      m.set_id(mid);
      m.set_parentid(top);
      m.set_alias("子类" + std::to_string(b));
      out << m;
      for (int k = 0; k < leaves; ++k) {
        qcata::CataInfo l;
        l.set_id(++id);
        l.set_parentid(mid);
        l.set_alias("叶子" + std::to_string(k));
        l.set_hat(k % 3 == 0 ? 1 : 0);
        l.set_stat(k % 2);
        out << l;
      }
    }
  }
  // A little more than 8,400: the same again under one more root.
  for (int i = 0; i < 20; ++i) {
    qcata::CataInfo c;
    c.set_id(++id);
    c.set_parentid(0);
    c.set_alias("其他" + std::to_string(i));
    out << c;
  }
  return out;
}

double cpuMs() {
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  return double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6;
}

struct Step {
  std::vector<double> wall, cpu;
};

using bench::best;
using bench::median;

CataController* ctl() { return Registry::tryFind<CataController>(); }

bool idle() {
  CataController* c = ctl();
  return c && !c->treeBusy() && !c->pager.busy();
}

// Runs the event loop until the page is idle (its loads ended) and nothing is
// left to do now.
bool waitIdle(int ms = 30000) {
  // In an event loop of its own, as the console runs (deferred deletions included).
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&loop] {
    if (idle()) loop.quit();
  });
  poll.start(1);
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return idle();
}

void key(TreeView* tree, Qt::Key k) {
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
  QCoreApplication::sendEvent(tree, &press);
  QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
  QCoreApplication::sendEvent(tree, &release);
}

// Lets the open and close animations end and the deletions run, untimed.
void settle() {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The publish tab's category load under `rule`: the longest UI-thread stall
// of the tab's own load, and of the reference (the reply fetched once, then
// decoded and made into the tree on the UI thread).
struct PubFigures {
  std::vector<double> stall, reference;
  qsizetype nodes = 0;
};

bool publishTab(halltest::Hall& hall, const QJsonObject& rule, PubFigures& out) {
  test::DevHost::setFaults({rule});
  const QString tag = QStringLiteral("benchpub");
  for (int round = 0; round < 3; ++round) {
    ProdPubPage* page = nullptr;
    if (!halltest::openPub(hall, page, tag, QStringLiteral("2011"))) return false;
    auto* c = Registry::tryFind<ProdPubController>(tag);
    settle();
    {
      bench::StallWatch watch;
      test::await(c->getCata());
      out.stall.push_back(double(watch.stop().worst));
    }
    out.nodes = c->treeCtl().children().size();
    settle();
    // The reference: the reply's bytes, then decode and tree on this thread.
    auto reply = test::await([]() -> Task<Reply<qcata::GetCataResp>> {
      co_return co_await QorCata::to().getCata(qcata::CataReq());
    }());
    if (!reply) return false;
    const std::string wire = reply->SerializeAsString();
    {
      bench::StallWatch watch;
      QTimer::singleShot(0, [&wire, &out] {
        qcata::GetCataResp r;
        r.ParseFromString(wire);
        const QList<qcata::CataInfo> records(r.data().begin(), r.data().end());
        const QList<Node> nodes = cata::makeTree(records);
        out.nodes = std::max(out.nodes, nodes.size());
      });
      settle();
      out.reference.push_back(double(watch.stop().worst));
    }
    hall.close();
    Registry::remove<ProdPubController>(tag);
  }
  halltest::clearFaults();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool big = argc > 1 && std::strcmp(argv[1], "big") == 0;
  // The reply as it comes off the wire.
  std::string wire;
  qlonglong count = 0;
  {
    qcata::GetCataResp reply;
    reply.set_code(0);
    for (const auto& r : records(big ? 200 : 20)) *reply.add_data() = r;
    count = reply.data_size();
    reply.SerializeToString(&wire);
  }
  halltest::Hall hall;
  if (!hall.start()) {
    std::fprintf(stderr, "the dev backend did not start\n");
    return 1;
  }
  {
    // The first page of the process, with the demo tree.
    hall.host_(new CataPage);
    if (!waitIdle()) {
      std::fprintf(stderr, "the page did not load\n");
      return 1;
    }
    hall.close();
    Registry::remove<CataController>();
  }
  const char* names[] = {"select a top node", "open it",           "select a child",
                         "open the child",    "select a leaf",     "close the top node",
                         "reload, opened to the leaf"};
  constexpr int kSteps = 7;
  std::vector<Step> steps(kSteps);
  Step load;
  std::vector<double> tapWorst;
  int widgets = 0, widgetsAfter = 0;
  qint64 animStall = 0;
  int code = 0;
  for (int round = 0; round < 3 && code == 0; ++round) {
    Registry::remove<CataController>();
    CataPage* page = hall.host_(new CataPage);
    if (!waitIdle()) {
      std::fprintf(stderr, "round %d: the page did not load\n", round);
      code = 1;
      break;
    }
    CataController* c = ctl();
    TreeView* tree = page->tree();
    tree->setFocus();
    QCoreApplication::processEvents();

    QElapsedTimer t;
    double cpu0 = 0;
    auto begin = [&] {
      cpu0 = cpuMs();
      t.start();
    };
    auto end = [&](Step& s) {
      if (!waitIdle()) {
        std::fprintf(stderr, "round %d: a load did not end\n", round);
        code = 1;
      }
      s.wall.push_back(t.nsecsElapsed() / 1e6);
      s.cpu.push_back(cpuMs() - cpu0);
      return s.wall.back();
    };
    auto decodeAndShow = [&] {
      qcata::GetCataResp reply;
      if (!reply.ParseFromString(wire)) return false;
      c->applyCata(reply);
      return true;
    };

    begin();
    if (!decodeAndShow()) {
      std::fprintf(stderr, "the reply did not decode\n");
      return 1;
    }
    end(load);
    widgets = int(page->findChildren<QWidget*>().size());
    settle();

    const Node topNode = c->nodes.first();
    const QString top = topNode.key;
    const QString mid = topNode.children.first().key;
    const QString leaf = topNode.children.first().children.first().key;
    double worst = 0;
    int i = 0;
    // The taps' worst (the reload is no tap).
    auto step = [&](auto&& fn) {
      begin();
      fn();
      const double took = end(steps[i]);
      if (i < kSteps - 1) worst = std::max(worst, took);
      ++i;
      // The opening or closing animates on: its frames watched, untimed.
      bench::StallWatch watch;
      settle();
      animStall = std::max<qint64>(animStall, watch.stop().worst);
    };
    auto select = [&](const QString& key) {
      tree->setCurrentKey(key);
      step([&] { ::key(tree, Qt::Key_Return); });
    };
    auto toggle = [&](const QString& key) {
      tree->setCurrentKey(key);
      step([&] { ::key(tree, tree->rowOf(key)->isOpen() ? Qt::Key_Left : Qt::Key_Right); });
    };
    select(top);
    toggle(top);
    select(mid);
    toggle(mid);
    select(leaf);
    toggle(top);
    step([&] { decodeAndShow(); });
    if (c->cataId != leaf.toLongLong() || !page->tree()->rowOf(leaf)) {
      std::fprintf(stderr, "round %d: the taps did not select the leaf\n", round);
      code = 1;
    }
    tapWorst.push_back(worst);
    widgetsAfter = int(page->findChildren<QWidget*>().size());
  }
  PubFigures flat, chain;
  if (code == 0 &&
      (!publishTab(hall, test::shapeFault("/qcata.Cata/GetCata", test::Reply::rows, 0, 0, {}, 100000), flat) ||
       !publishTab(hall, test::chainFault("/qcata.Cata/GetCata", 100000), chain))) {
    std::fprintf(stderr, "the publish tab did not load\n");
    code = 1;
  }
  hall.stop();
  if (code != 0) return code;
  std::printf("records %lld, reply %zu KB\n", count, wire.size() / 1024);
  std::printf("decode, copy, grouping and first show: best %.2f ms, median %.2f ms (target %d), "
              "UI-thread CPU median %.2f ms; %d widgets\n",
              best(load.wall), median(load.wall), big ? 300 : 100, median(load.cpu), widgets);
  for (int i = 0; i < kSteps; ++i)
    std::printf("  %-28s best %8.2f ms, median %8.2f ms; UI-thread CPU median %8.2f ms\n", names[i],
                best(steps[i].wall), median(steps[i].wall), median(steps[i].cpu));
  std::printf("widgets now %d; slowest tap: best %.2f ms, median %.2f ms (target 50)\n", widgetsAfter,
              best(tapWorst), median(tapWorst));
  std::printf("longest UI-thread stall after a step (animation frames, deletions): %lld ms\n", qlonglong(animStall));
  for (const auto& [name, f] : {std::pair{"100,000 categories", &flat}, std::pair{"a chain 100,000 deep", &chain}})
    std::printf("publish tab, %s (%lld top nodes): longest UI stall of its load best %.0f ms, median %.0f ms; "
                "decoded and made on the UI thread: best %.0f ms, median %.0f ms\n",
                name, qlonglong(f->nodes), best(f->stall), median(f->stall), best(f->reference),
                median(f->reference));
  return 0;
}
