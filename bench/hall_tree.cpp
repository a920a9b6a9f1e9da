// The hall's category tree at its largest: 20 x 20 x 20 categories (8,420
// records), grouped into nodes, shown by the tree view, then tapped.
// Prints the UI-thread time of each step and the number of widgets made.
//
//   QT_QPA_PLATFORM=offscreen bench_hall_tree
#include "common/widgets/treeview/tree_view.h"
#include "pages/hall/cata/controller.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace qor;

namespace {

QList<qcata::CataInfo> records() {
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
      for (int k = 0; k < 20; ++k) {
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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QList<qcata::CataInfo> recs = records();
  QElapsedTimer t;
  {
    // What the first widgets of a process pay once (fonts, styles) is not the tree's.
    TreeView warm(TreeViewController({Node{.key = "w", .label = "分类子类叶子其他 0123456789"}}), {}, {});
    warm.show();
    app.processEvents();
  }

  t.start();
  QHash<qint64, qcata::CataInfo> map;
  QList<Node> nodes = CataController::_makeTree(recs, 0, 1, &map);
  const double group = ms(t);

  t.restart();
  TreeViewController ctl(nodes, QStringLiteral("0"));
  TreeView view(ctl, {}, {}, TreeViewTheme::active(), {.allowParentSelect = true});
  const double made = ms(t);
  view.resize(350, 700);
  view.show();
  app.processEvents();
  const double firstShow = ms(t);
  const int widgets = int(view.findChildren<QWidget*>().size());

  // Taps: select a top node, open it, select a child, open that, close it.
  const QString top = nodes.first().key;
  const QString mid = nodes.first().children.first().key;
  double worst = 0;
  auto step = [&](const char* what, auto&& fn) {
    t.restart();
    fn();
    app.processEvents();
    const double took = ms(t);
    worst = std::max(worst, took);
    std::printf("  %-28s %8.2f ms\n", what, took);
  };
  std::printf("records %lld, grouped into nodes in %.2f ms\n", qlonglong(recs.size()), group);
  std::printf("tree built in %.2f ms and first shown in %.2f ms, %d widgets\n", made, firstShow,
              widgets);
  std::printf("loading and first show: %.2f ms (target 100)\n", group + firstShow);
  step("select a top node", [&] {
    ctl = ctl.copyWith(std::nullopt, top);
    view.setController(ctl);
  });
  step("open it", [&] {
    ctl = ctl.copyWith(ctl.toggleNode(top));
    view.setController(ctl);
  });
  step("select a child", [&] {
    ctl = ctl.copyWith(std::nullopt, mid);
    view.setController(ctl);
  });
  step("open the child", [&] {
    ctl = ctl.copyWith(ctl.toggleNode(mid));
    view.setController(ctl);
  });
  step("close the top node", [&] {
    ctl = ctl.copyWith(ctl.toggleNode(top));
    view.setController(ctl);
  });
  step("reload, expanded to the child", [&] {
    ctl = TreeViewController(CataController::_makeTree(recs, 0, 1, &map), mid).withExpandToNode(mid);
    view.setController(ctl);
  });
  std::printf("widgets now %lld; slowest tap %.2f ms (target 50), first show target 100 ms\n",
              qlonglong(view.findChildren<QWidget*>().size()), worst);
  return 0;
}
