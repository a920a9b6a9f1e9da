// The hall's category page given 100,000 top-level categories, the whole path
// a person takes: the dev backend's GetCata reply grown to N records (its
// first, a top-level category, repeated under new ids), the real CataPage
// shown over a fresh controller, the reply decoded, grouped into nodes and
// shown by the tree; then the tree walked from the keyboard (a hundred Downs
// past the rows made, Enter on the row reached, which selects it and loads its
// placements; Home; Right and Left on the first category, which open and close
// it; End and Home) and scrolled down twenty screens, then dragged to the end
// and scrolled up twenty screens.
//
// The UI thread is watched with a 10 ms timer (its largest gap is the worst
// stall), and the process's peak resident memory is read from /proc. Three
// rounds; best and median are printed, with the widgets made.
//
//   QT_QPA_PLATFORM=offscreen bench_hall_top [records]   (runs the dev backend itself)
#include "common/frame/registry.h"
#include "common/widgets/treeview/tree_view.h"
#include "pages/hall/cata/controller.h"
#include "pages/hall/cata/view.h"
#include "pages/hall/hall_fixture.h"
#include "stats.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>
#include <vector>

using namespace qor;
using bench::median;
using bench::peakMb;

namespace {

CataController* ctl() { return Registry::tryFind<CataController>(); }

bool idle() {
  CataController* c = ctl();
  return c && !c->treeBusy() && !c->pager.busy();
}

void key(TreeView* tree, Qt::Key k) {
  QTest::keyClick(tree, k);
  QCoreApplication::processEvents();
}

qint64 best(const std::vector<qint64>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const qint64 records = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
  halltest::Hall hall;
  if (!hall.start()) {
    std::fprintf(stderr, "the dev backend did not start\n");
    return 1;
  }
  const long before = peakMb();
  std::vector<qint64> loads, loadStalls, walkStalls, scrollStalls;
  int widgets = 0, made = 0;
  for (int round = 0; round < 3; ++round) {
    test::DevHost::setFaults({});
    test::DevHost::addFault(test::shapeFault(QStringLiteral("/qcata.Cata/GetCata"),
                                             test::Reply::rows, 0, 0, {}, records));
    Registry::remove<CataController>();
    CataPage* page = nullptr;
    {
      bench::StallWatch watch;
      page = hall.host_(new CataPage);
      if (!QTest::qWaitFor([] { return idle() && ctl()->nodes.size() >= 1000; }, 600000)) {
        std::fprintf(stderr, "the tree did not load\n");
        return 1;
      }
      page->repaint();
      QCoreApplication::processEvents();
      const auto [total, worst] = watch.stop();
      loads.push_back(total);
      loadStalls.push_back(worst);
    }
    TreeView* tree = page->tree();
    tree->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    {
      bench::StallWatch watch;
      for (int i = 0; i < 100; ++i) key(tree, Qt::Key_Down);
      key(tree, Qt::Key_Return);
      if (!QTest::qWaitFor(idle, 30000)) {
        std::fprintf(stderr, "the selection's load did not end\n");
        return 1;
      }
      key(tree, Qt::Key_Home);
      key(tree, Qt::Key_Right);
      QTest::qWait(200);  // the opening animates
      key(tree, Qt::Key_Left);
      QTest::qWait(200);
      // To the last category and back.
      key(tree, Qt::Key_End);
      QTest::qWait(100);
      key(tree, Qt::Key_Home);
      QTest::qWait(100);
      walkStalls.push_back(watch.stop().worst);
    }
    if (!tree->currentRow() || tree->currentRow() != tree->rows().first()) {
      std::fprintf(stderr, "the keys did not walk the tree\n");
      return 1;
    }
    {
      bench::StallWatch watch;
      QScrollBar* bar = tree->scrollArea()->verticalScrollBar();
      for (int i = 0; i < 20; ++i) {
        bar->setValue(bar->value() + tree->scrollArea()->viewport()->height());
        QTest::qWait(30);
      }
      // The bar dragged to the end, then a screen at a time back up.
      bar->setValue(bar->maximum());
      QTest::qWait(100);
      for (int i = 0; i < 20; ++i) {
        bar->setValue(bar->value() - tree->scrollArea()->viewport()->height());
        QTest::qWait(30);
      }
      scrollStalls.push_back(watch.stop().worst);
    }
    widgets = int(page->findChildren<QWidget*>().size());
    made = int(tree->rows().size());
    std::printf("round %d: %lld nodes, load %lld ms (worst stall %lld ms), walk worst stall %lld ms, "
                "scroll worst stall %lld ms; %d top rows made, %d widgets\n",
                round + 1, qlonglong(ctl()->nodes.size()), qlonglong(loads.back()),
                qlonglong(loadStalls.back()), qlonglong(walkStalls.back()),
                qlonglong(scrollStalls.back()), made, widgets);
    hall.close();
  }
  Registry::remove<CataController>();
  std::printf("%lld records: load best %lld ms, median %lld ms; worst UI-thread stall: load median "
              "%lld ms, keys median %lld ms, scrolling median %lld ms (target below 200); peak "
              "memory %ld MB (before: %ld MB; target below 500)\n",
              qlonglong(records), qlonglong(best(loads)), qlonglong(median(loads)),
              qlonglong(median(loadStalls)), qlonglong(median(walkStalls)),
              qlonglong(median(scrollStalls)), peakMb(), before);
  hall.stop();
  return 0;
}
