// The hall's category tree at its largest: 20 x 20 x 20 categories (8,420
// records; with "big", 20 x 20 x 200, 80,420), from the reply's bytes:
// decoded, copied as the page copies them, grouped into nodes, shown by the
// tree view, then tapped. Three rounds; prints the UI-thread time of each
// step (best and median) and the number of widgets made.
//
// Leaves out the page's own work on a tap (the editor's sync, the list sync
// and the GetAd load of the cata page): the taps drive the tree view alone.
//
//   QT_QPA_PLATFORM=offscreen bench_hall_tree [big]
#include "common/widgets/treeview/tree_view.h"
#include "pages/hall/cata/controller.h"
#include "stats.h"

#include <QApplication>
#include <QElapsedTimer>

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

double ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

struct Figures {
  std::vector<double> load, tapWorst;
  std::vector<std::vector<double>> steps;
};

using bench::best;
using bench::median;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool big = argc > 1 && std::strcmp(argv[1], "big") == 0;
  // The reply as it comes off the wire.
  std::string wire;
  {
    qcata::GetCataResp reply;
    reply.set_code(0);
    for (const auto& r : records(big ? 200 : 20)) *reply.add_data() = r;
    reply.SerializeToString(&wire);
  }
  {
    // What the first widgets of a process pay once (fonts, styles) is not the tree's.
    TreeView warm(TreeViewController({Node{.key = "w", .label = "分类子类叶子其他 0123456789"}}), {}, {});
    warm.show();
    app.processEvents();
  }
  const char* names[] = {"select a top node", "open it", "select a child",
                         "open the child", "close the top node", "reload, expanded to the child"};
  Figures f;
  f.steps.resize(6);
  qlonglong count = 0;
  int widgets = 0, widgetsAfter = 0;
  for (int round = 0; round < 3; ++round) {
    QElapsedTimer t;
    t.start();
    // The reply's decode and the copy the page makes, then the grouping.
    qcata::GetCataResp reply;
    reply.ParseFromString(wire);
    const QList<qcata::CataInfo> recs(reply.data().begin(), reply.data().end());
    QHash<qint64, qcata::CataInfo> map;
    QList<Node> nodes = CataController::_makeTree(recs, 0, 1, &map);
    TreeViewController ctl(nodes, QStringLiteral("0"));
    TreeView view(ctl, {}, {}, TreeViewTheme::active(), {.allowParentSelect = true});
    view.resize(350, 700);
    view.show();
    app.processEvents();
    f.load.push_back(ms(t));
    count = recs.size();
    widgets = int(view.findChildren<QWidget*>().size());

    const QString top = nodes.first().key;
    const QString mid = nodes.first().children.first().key;
    double worst = 0;
    int i = 0;
    auto step = [&](auto&& fn) {
      t.restart();
      fn();
      app.processEvents();
      const double took = ms(t);
      worst = std::max(worst, took);
      f.steps[i++].push_back(took);
    };
    step([&] {
      ctl = ctl.copyWith(std::nullopt, top);
      view.setController(ctl);
    });
    step([&] {
      ctl = ctl.copyWith(ctl.toggleNode(top));
      view.setController(ctl);
    });
    step([&] {
      ctl = ctl.copyWith(std::nullopt, mid);
      view.setController(ctl);
    });
    step([&] {
      ctl = ctl.copyWith(ctl.toggleNode(mid));
      view.setController(ctl);
    });
    step([&] {
      ctl = ctl.copyWith(ctl.toggleNode(top));
      view.setController(ctl);
    });
    step([&] {
      qcata::GetCataResp again;
      again.ParseFromString(wire);
      const QList<qcata::CataInfo> r2(again.data().begin(), again.data().end());
      ctl = TreeViewController(CataController::_makeTree(r2, 0, 1, &map), mid).withExpandToNode(mid);
      view.setController(ctl);
    });
    f.tapWorst.push_back(worst);
    widgetsAfter = int(view.findChildren<QWidget*>().size());
  }
  std::printf("records %lld, reply %zu KB\n", count, wire.size() / 1024);
  std::printf("decode, copy, grouping and first show: best %.2f ms, median %.2f ms (target %d), %d widgets\n",
              best(f.load), median(f.load), big ? 300 : 100, widgets);
  for (int i = 0; i < 6; ++i)
    std::printf("  %-30s best %8.2f ms, median %8.2f ms\n", names[i], best(f.steps[i]), median(f.steps[i]));
  std::printf("widgets now %d; slowest tap: best %.2f ms, median %.2f ms (target 50)\n", widgetsAfter,
              best(f.tapWorst), median(f.tapWorst));
  return 0;
}
