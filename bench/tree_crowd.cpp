// A tree whose one node holds 100,000 children (or N), open, in a tree view
// as the hall's category column and the publish tab's picker show it (350 x
// 700), the owner keeping the model as those screens do. Each round, on a
// fresh view, from the keyboard and the scroll bar:
//
//   End          to the last child;
//   Home         back to the top;
//   Page Down    ten times from the top, 100 ms apart;
//   Page Up      ten times back;
//   bar, middle  the scroll bar dragged to the middle of its range;
//   bar, end     and on to its end;
//   End          from there (the keyboard's row was left at the top);
//   Enter        the last child selected (the owner's new model, the rows
//                following it in place).
//
// Each step is sent from the event loop, and the loop runs on for 400 ms
// after it (the rows in sight are made a step at a time from there): the
// largest gap between the ticks of a 10 ms timer over both is the step's
// longest stall of the UI thread. Also printed: the rows made after the
// step, and the process's peak resident memory (the model itself included;
// its figure before the first view is printed beside it). Five rounds;
// best and median.
//
//   QT_QPA_PLATFORM=offscreen bench_tree_crowd [children]
#include "common/widgets/treeview/tree_view.h"
#include "stats.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace qor;
using bench::best;
using bench::median;
using bench::peakMb;

namespace {

QList<Node> crowd(int count) {
  const Glyph g = icons::glyph("folder");
  Node big{.key = "1", .label = "健康服务", .icon = icons::glyph("folder_open"), .expanded = true, .data = 1};
  QList<Node> kids;
  kids.reserve(count);
  for (int i = 0; i < count; ++i)
    kids << Node{.key = QString::number(100000 + i), .label = QStringLiteral("分类%1").arg(i), .icon = g, .data = 2};
  big.children = std::move(kids);
  return {Node{.key = "0", .label = "其他", .icon = g, .data = 1}, big};
}

// Runs the event loop for `ms`.
void run(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void key(QWidget* w, Qt::Key k) {
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

// The rows made in the view now (those going excluded).
int madeRows(TreeView* view) {
  int n = 0;
  for (TreeNode* r : view->findChildren<TreeNode*>())
    if (!r->isHidden()) ++n;
  return n;
}

struct Step {
  const char* name;
  std::function<void(TreeView*)> act;
  int times = 1;  // presses, each from the event loop
  std::vector<double> stall;
  int rows = 0;
  QString landed;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  TreeViewController ctl(crowd(count));
  const long modelMb = peakMb();

  std::vector<Step> steps;
  steps.push_back({"End", [](TreeView* v) { key(v, Qt::Key_End); }});
  steps.push_back({"Home", [](TreeView* v) { key(v, Qt::Key_Home); }});
  steps.push_back({"Page Down x10", [](TreeView* v) { key(v, Qt::Key_PageDown); }, 10});
  steps.push_back({"Page Up x10", [](TreeView* v) { key(v, Qt::Key_PageUp); }, 10});
  steps.push_back({"bar dragged to the middle", [](TreeView* v) {
                     QScrollBar* b = v->scrollArea()->verticalScrollBar();
                     b->setValue(b->maximum() / 2);
                   }});
  steps.push_back({"bar dragged to the end", [](TreeView* v) {
                     QScrollBar* b = v->scrollArea()->verticalScrollBar();
                     b->setValue(b->maximum());
                   }});
  steps.push_back({"End", [](TreeView* v) { key(v, Qt::Key_End); }});
  steps.push_back({"Enter (the last child selected)", [](TreeView* v) { key(v, Qt::Key_Return); }});

  for (int round = 0; round < 5; ++round) {
    QWidget window;
    auto* lay = new QVBoxLayout(&window);
    TreeViewController model = ctl;
    TreeView* view = nullptr;
    view = new TreeView(
        model,
        [&](const QString& k, bool) {
          model = model.copyWith(model.toggleNode(k));
          view->setController(model);
        },
        [&](const QString& k) {
          model = model.copyWith(std::nullopt, k);
          view->setController(model);
        },
        TreeViewTheme::active(), {.allowParentSelect = true, .supportParentDoubleTap = true});
    lay->addWidget(view);
    window.resize(350, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    run(300);
    view->setFocus(Qt::TabFocusReason);
    run(100);
    for (Step& s : steps) {
      bench::StallWatch watch;
      for (int i = 0; i < s.times; ++i) {
        QTimer::singleShot(0, view, [&s, view] { s.act(view); });
        run(i + 1 < s.times ? 100 : 400);
      }
      s.stall.push_back(double(watch.stop().worst));
      s.rows = madeRows(view);
      s.landed = view->currentRow() ? view->currentRow()->node().label : QString();
    }
  }
  std::printf("a node of %d children, open; peak memory after the model was made: %ld MB\n", count, modelMb);
  for (const Step& s : steps)
    std::printf("  %-28s longest UI-thread stall best %4.0f ms, median %4.0f ms; %4d rows made; on \"%s\"\n",
                s.name, best(s.stall), median(s.stall), s.rows, qPrintable(s.landed));
  double worst = 0;
  for (const Step& s : steps) worst = std::max(worst, median(s.stall));
  std::printf("worst step (median) %.0f ms (target 50); peak memory %ld MB (target 300)\n", worst, peakMb());
  return 0;
}
