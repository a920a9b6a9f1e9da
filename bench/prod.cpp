// The product screens' two heavy paths on the UI thread:
//
// grid:    appending a page of 20 product tiles (not the first page) to the
//          paged grid and their covers arriving, in milliseconds of UI-thread
//          CPU time: the append through layout and paint, then the covers
//          (2048x1536 JPEG photos, about 2 MB each) downloaded from the dev
//          host's front, decoded and scaled as in the console, until every
//          tile of the page has painted its cover. Each round first scrolls
//          to the end of the grid, as a person reaching it does, so that the
//          list builds the new page's tiles (it builds tiles near the view
//          only). Leaves out nothing of the covers' path. The first page's
//          covers are waited for before the rounds (they also wait for the
//          trusted roots, read on a worker as at the console's start), so
//          that each round counts the work of its own page; a round's covers
//          include the hand-over to the UI thread, which waits a frame to
//          gather the results that come together. The bench starts the dev
//          host itself (run it under unshare -n). Built without the tests'
//          support, it has no dev host: the covers fail and the figure is the
//          append alone, which the output says.
// preview: a Markdown body of 100 KB or the size given (headings, lists,
//          tables, 20 pictures) in the body editor with its preview; 200
//          characters typed at 10 per second. Reports the longest gap between
//          the ticks of a 5 ms timer (the longest stall of the UI thread) and
//          how long after the last keystroke the preview showed the final
//          text. Beside the longest stall, the UI thread's CPU time in it and
//          the most CPU time it spent between two ticks: on a loaded machine
//          a long gap can be the thread waiting for a core, which the CPU
//          figure tells apart.
//
//          The body's pictures are photo-like JPEGs of 1200x900 (350-770 KB)
//          on the dev host's front (started by the bench, as for the grid):
//          the typing starts right after the first render, while they are
//          downloaded (TLS, the trusted roots read by the first of them, as
//          for a body opened right after start), decoded and shown by a
//          render of their parts again, all inside the measured time. Without
//          the tests' support there is no dev host and they fail, which the
//          output says.
//
//          The stall covers the typing and the render after the last key
//          (the pause, the cut into parts, the worker, the swap of the parts
//          and the paint). Past the 20th picture the parts repeat the same
//          text, as bodies with a recurring heading do. With BENCH_DETAIL the
//          stalls over 30 ms are listed. BENCH_STACKS (see StackWatch) shows
//          where the UI thread is during a stall.
//
//          Leaves out the product page around the editor (its controller
//          only stores the text and asks the preview to follow it) and the
//          opening of the editor with the body (before the measured time).
//
// longline: a stored body of one very long line, as a hostile or broken
//          product may hold, through the body editor and its preview: "*a"
//          repeated to 400 KB ("stars", the default) or nested brackets
//          "[(" ... ")]" to 200 KB ("brackets"), or the size given. The
//          editor is shown empty, then the body arrives through its
//          controller, as the loaded body does; once it shows, the caret goes
//          to the middle of the line, 20 characters are typed at 10 per
//          second and the editor scrolls to the end. Reports the longest gap
//          between the ticks of a 5 ms timer (the longest stall of the UI
//          thread, from the body's arrival to the preview's last render), how
//          long after the arrival the editor painted the body and the preview
//          showed it, and the peak resident memory of the process (VmHWM).
//
//   QT_QPA_PLATFORM=offscreen bench_prod [grid|preview [kilobytes]|longline [stars|brackets] [kilobytes]]
#include "common/frame/obs.h"
#include "common/models/logo.h"
#include "common/utils/crop.h"
#include "common/utils/url.h"
#include "common/frame/pager.h"
#include "common/widgets/paged_list.h"
#include "pages/prod/index/prod_logo_widget.h"
#include "pages/prod/markdown/markdown_preview.h"
#include "pages/prod/markdown/markdown_text_input.h"
#include "qorshop.pb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#if __has_include("support/devhost.h")
#include "support/devhost.h"
#define QOR_BENCH_COVERS 1
#endif

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>
#include <time.h>

#include <atomic>
#include <thread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

using namespace qor;

namespace {

void settle(int ms = 50) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QList<qshop::ProdItem> page(int first) {
  QList<qshop::ProdItem> out;
  for (int i = 0; i < 20; ++i) {
    qshop::ProdItem p;
    p.set_id(first + i);
    p.set_tp(1 + i % 3);
    p.set_alias("测试商品名称 " + std::to_string(first + i));
    p.set_stock(100 + i);
    p.set_sale(i);
    p.set_stat(i % 3 - 1);
    out << p;
  }
  return out;
}

double uiCpuMs() {
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  return double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6;
}

// Photo-like covers: smooth colour fields with grain, so that they compress
// (and decode) like photographs rather than like flat colours.
QList<QByteArray> coverPhotos(int n) {
  QList<QByteArray> out;
  QRandomGenerator rng(7);
  for (int k = 0; k < n; ++k) {
    QImage img(2048, 1536, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) {
        const int g = int(rng.bounded(48));
        line[x] = qRgb((x / 8 + k * 13 + g) & 255, (y / 6 + g) & 255, ((x + y) / 16 + k * 29 + g) & 255);
      }
    }
    out << Crop::encodeJpeg(img, 85);
  }
  return out;
}

bool storeCover(qint64 id, const QByteArray& bytes) {
#ifdef QOR_BENCH_COVERS
  const LogoInfo logo(QorOss::goods, id);
  const QString folder = test::DevHost::dataDir() + "/" + logo.bucket();
  QDir().mkpath(folder);
  QFile f(folder + "/" + logo.file());
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
#else
  (void)id;
  (void)bytes;
  return false;
#endif
}

int grid() {
  constexpr int kRounds = 8;
  bool covers = false;
#ifdef QOR_BENCH_COVERS
  // The covers are read from this folder's assets (the placeholder) and the front.
  covers = test::DevHost::start();
  struct Stop {
    ~Stop() { test::DevHost::stop(); }
  } stop;
  if (!covers) std::fprintf(stderr, "the dev host did not start: the covers are left out\n");
#endif
  if (covers) {
    const QList<QByteArray> photos = coverPhotos(20);
    std::printf("grid: covers of %lld KB on average\n",
                static_cast<long long>(std::accumulate(photos.begin(), photos.end(), qsizetype(0),
                                                       [](qsizetype a, const QByteArray& b) { return a + b.size(); }) /
                                       photos.size() / 1024));
    for (int id = 1; id <= 20 * (kRounds + 1); ++id) covers &= storeCover(id, photos.at(id % 20));
  }
  Pager<qshop::ProdItem> pager(20);
  PagedList list([&pager](int i) { return new ProdLogoWidget(pager.items().at(i), {}); });
  list.setGrid(PagedGrid{.maxTileWidth = 220, .aspectRatio = 0.75, .mainSpacing = 10, .crossSpacing = 8});
  list.resize(1500, 820);
  list.show();
  auto gen = pager.refresh();
  pager.append(gen, page(1));
  list.sync(pager);
  settle(300);
  // The first page's covers are in before the rounds, as for a person who
  // scrolls down past them: a round counts its own page alone.
  if (covers) {
    QElapsedTimer firstPage;
    firstPage.start();
    auto firstShown = [&list, &pager] {
      for (int i = 0; i < pager.count(); ++i) {
        auto* w = qobject_cast<ProdLogoWidget*>(list.itemAt(i));
        if (w && !w->coverShown()) return false;
      }
      return true;
    };
    while (!firstShown() && firstPage.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    settle(30);
  }
  // Wakes the wait below now and then, nothing else: seldom, as each wake-up
  // of the UI thread is UI-thread time the console would not spend.
  QTimer wake;
  wake.start(1000);
  std::vector<double> costs, appends;
  // The page's tiles once built (the list builds tiles near the view only).
  auto pageTiles = [&list, &pager] {
    QList<ProdLogoWidget*> tiles;
    for (int i = pager.count() - 20; i < pager.count(); ++i)
      if (auto* w = qobject_cast<ProdLogoWidget*>(list.itemAt(i))) tiles << w;
    return tiles;
  };
  for (int round = 0; round < kRounds; ++round) {
    auto g = pager.loadMore();
    if (!g) break;
    // As a person reaches the end of the grid, where the next page shows.
    QScrollBar* bar = list.scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle(30);
    const double cpu0 = uiCpuMs();
    QElapsedTimer t;
    t.start();
    pager.append(*g, page(1 + 20 * (round + 1)));
    list.sync(pager);
    const double tSync = t.nsecsElapsed() / 1e6;
    QCoreApplication::sendPostedEvents();
    const double tPosted = t.nsecsElapsed() / 1e6;
    // Every tile of the page built: those beyond the first ones come from
    // the event loop.
    while (pageTiles().size() < 20 && t.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    const QList<ProdLogoWidget*> tiles = pageTiles();
    if (tiles.size() < 20) {
      std::fprintf(stderr, "round %d: %lld of the page's 20 tiles were built\n", round, qlonglong(tiles.size()));
      return 1;
    }
    list.repaint();
    // What the tiles paint when scrolled into view.
    for (ProdLogoWidget* w : tiles) w->repaint();
    const double appended = uiCpuMs() - cpu0;
    double waitedMs = 0;
    if (covers) {
      // The covers as they arrive: the UI thread sleeps between events.
      QElapsedTimer wall;
      wall.start();
      auto shown = [&tiles] {
        return std::all_of(tiles.begin(), tiles.end(), [](ProdLogoWidget* w) { return w->coverShown(); });
      };
      while (!shown() && wall.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
      if (!shown()) {
        std::fprintf(stderr, "round %d: the covers did not arrive\n", round);
        return 1;
      }
      waitedMs = wall.nsecsElapsed() / 1e6;
      // Their paint (in the console the update() of each arrival).
      for (ProdLogoWidget* w : tiles) w->repaint();
    }
    costs.push_back(uiCpuMs() - cpu0);
    appends.push_back(appended);
    if (std::getenv("BENCH_DETAIL"))
      std::printf("  sync %.1f posted %.1f appended %.1f; covers after %.0f ms wall, all %.1f ms cpu\n", tSync,
                  tPosted, appended, waitedMs, costs.back());
    settle(30);
  }
  std::sort(costs.begin(), costs.end());
  std::sort(appends.begin(), appends.end());
  std::printf("grid: append 20 tiles, %zu rounds, UI-thread CPU: median %.1f ms, worst %.1f ms\n", appends.size(),
              appends[appends.size() / 2], appends.back());
  if (covers)
    std::printf("grid: append 20 tiles with their covers, UI-thread CPU: best %.1f ms, median %.1f ms, worst %.1f ms "
                "(target <= 16, worst)\n",
                costs.front(), costs[costs.size() / 2], costs.back());
  else
    std::printf("grid: covers left out (no dev host)\n");
  return 0;
}

constexpr int kBodyPictures = 20;

QString bodyPicturePath(int i) { return "/qorban/bench-body-" + QString::number(i) + ".jpg"; }

QString body(int kb) {
  QString md;
  int pic = 0;
  while (md.size() < kb * 1024) {
    md += "## 第" + QString::number(pic) + "节 说明\n\n";
    md += "这是一段较长的正文，用来模拟商品详情里的文字内容，包含**加粗**和_斜体_以及`代码`。\n\n";
    md += "- 第一项\n- 第二项\n- 第三项\n\n| 项目 | 说明 |\n|---|---|\n| 有效期 | 90天 |\n| 退改 | 可退 |\n\n";
    if (pic < kBodyPictures) md += "![图](" + backendUrl(bodyPicturePath(pic++)) + ")\n\n";
  }
  return md;
}

// The body's pictures on the dev host's front, as uploaded pictures are:
// photo-like JPEGs of 1200x900. False when there is no dev host.
bool storeBodyPictures() {
#ifdef QOR_BENCH_COVERS
  QRandomGenerator rng(11);
  const QString folder = test::DevHost::dataDir() + "/qorban";
  QDir().mkpath(folder);
  for (int k = 0; k < kBodyPictures; ++k) {
    QImage img(1200, 900, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) {
        const int g = int(rng.bounded(40));
        line[x] = qRgb((x / 6 + k * 17 + g) & 255, (y / 5 + g) & 255, ((x + y) / 12 + k * 31 + g) & 255);
      }
    }
    const QByteArray jpeg = Crop::encodeJpeg(img, 85);
    QFile f(folder + bodyPicturePath(k).mid(QStringLiteral("/qorban").size()));
    if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size()) return false;
  }
  return true;
#else
  return false;
#endif
}

// With BENCH_STACKS, a watchdog thread looks at the UI thread while it is
// late (its 5 ms beat missed) during the typing: BENCH_STACKS=all prints
// every thread's stack once per 40 ms of a stall over 60 ms (who the UI
// thread waits for); BENCH_STACKS=ui prints the UI thread's stack every 2 ms
// of a stall over 20 ms, one line a sample (what it does, or where it was
// when it lost its core). A signal has the thread record its own frames.
std::atomic<qint64> g_beat{0};
void* g_frames[64];
std::atomic<int> g_depth{-1};
std::atomic<bool> g_armed{false};
void onStackSignal(int) { g_depth = backtrace(g_frames, 64); }

qint64 monoMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The frames of thread `tid`, or none when it did not answer in 20 ms.
QList<QByteArray> stackOf(pid_t tid) {
  g_depth = -1;
  tgkill(getpid(), tid, SIGUSR2);
  for (int i = 0; i < 200 && g_depth < 0; ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
  QList<QByteArray> out;
  if (g_depth < 0) return out;
  char** names = backtrace_symbols(g_frames, g_depth);
  for (int i = 2; i < g_depth; ++i) out << QByteArray(names[i]);  // past the handler and the signal frame
  std::free(names);
  return out;
}

struct StackWatch {
  std::atomic<bool> stop{false};
  std::thread thread;
  QTimer beat;
  StackWatch() {
    const QByteArray mode = qgetenv("BENCH_STACKS");
    if (mode.isEmpty()) return;
    signal(SIGUSR2, onStackSignal);
    QObject::connect(&beat, &QTimer::timeout, [] { g_beat = monoMs(); });
    beat.start(5);
    const pid_t ui = gettid();
    thread = std::thread([this, ui, all = mode == "all"] {
      qint64 sampled = 0;
      while (!stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(all ? 5 : 2));
        const qint64 now = monoMs(), late = now - g_beat;
        if (!g_armed || late < (all ? 60 : 20) || (all && now - sampled < 40)) continue;
        sampled = now;
        if (!all) {
          std::fprintf(stderr, "@ %lld ms:", static_cast<long long>(late));
          for (const QByteArray& f : stackOf(ui)) std::fprintf(stderr, " %s", f.constData());
          std::fprintf(stderr, "\n");
          continue;
        }
        std::fprintf(stderr, "=== UI thread late by %lld ms\n", static_cast<long long>(late));
        const QStringList tids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& t : tids) {
          if (t.toInt() == gettid()) continue;
          QFile comm("/proc/self/task/" + t + "/comm");
          (void)comm.open(QIODevice::ReadOnly);
          std::fprintf(stderr, "--- thread %s %s\n", qPrintable(t), comm.readAll().trimmed().constData());
          for (const QByteArray& f : stackOf(t.toInt())) std::fprintf(stderr, "  %s\n", f.constData());
        }
      }
    });
  }
  ~StackWatch() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
};

int preview(int kb) {
  bool pictures = false;
#ifdef QOR_BENCH_COVERS
  pictures = test::DevHost::start();
  struct Stop {
    ~Stop() { test::DevHost::stop(); }
  } stop;
#endif
  pictures = pictures && storeBodyPictures();
  if (!pictures) std::fprintf(stderr, "no dev host: the body's pictures fail to load\n");
  StackWatch watch;
  Obs<QString> ctl;
  QWidget host;
  auto* row = new QHBoxLayout(&host);
  MarkdownPreview* pv = new MarkdownPreview(372, 333);
  auto* input = new MarkdownTextInput({.onTextChange = [pv](const QString& t) { pv->setMarkdown(t); },
                                       .initialValue = body(kb),
                                       .controller = &ctl});
  row->addWidget(input);
  row->addWidget(pv);
  host.resize(900, 600);
  host.show();
  pv->setMarkdown(ctl(), true);
  QElapsedTimer first;
  first.start();
  while (pv->renderedMarkdown().isEmpty()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  g_beat = monoMs();
  g_armed = true;
  std::printf("preview: first render of %lld KB: %lld ms after asking (off the UI thread)\n",
              static_cast<long long>(ctl().size() / 1024), static_cast<long long>(first.elapsed()));

  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.elapsed(), worst = 0;
  // On a busy machine a wall-clock gap may be the thread waiting for a core:
  // the UI thread's own CPU time between two ticks is kept beside it.
  double lastCpu = uiCpuMs(), worstCpu = 0, worstGapCpu = 0;
  QTimer tick;
  const bool detail = std::getenv("BENCH_DETAIL") != nullptr;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    const double cpu = uiCpuMs();
    if (detail && now - last > 30)
      std::printf("  stall %lld ms ending at %lld ms, %.1f ms UI-thread CPU\n", static_cast<long long>(now - last),
                  static_cast<long long>(now), cpu - lastCpu);
    if (now - last > worst) {
      worst = now - last;
      worstGapCpu = cpu - lastCpu;
    }
    worstCpu = std::max(worstCpu, cpu - lastCpu);
    last = now;
    lastCpu = cpu;
  });
  tick.start(5);
  QElapsedTimer step;
  step.start();
  input->editor()->setFocus();
  QTextCursor c = input->editor()->textCursor();
  c.setPosition(ctl().size() / 2);
  input->editor()->setTextCursor(c);
  if (detail) std::printf("  caret placed: %.1f ms\n", step.nsecsElapsed() / 1e6);
  step.restart();
  QCoreApplication::processEvents();
  if (detail) std::printf("  events after it: %.1f ms\n", step.nsecsElapsed() / 1e6);
  int typed = 0;
  qint64 lastKey = 0;
  QTimer typist;
  std::vector<double> keyMs;
  QObject::connect(&typist, &QTimer::timeout, [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QElapsedTimer key;
    key.start();
    QCoreApplication::sendEvent(input->editor(), &press);
    keyMs.push_back(key.nsecsElapsed() / 1e6);
    lastKey = clock.elapsed();
    if (++typed == 200) typist.stop();
  });
  typist.start(100);
  while (typed < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  while (pv->renderedMarkdown() != ctl() && clock.elapsed() - lastKey < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const qint64 shown = clock.elapsed() - lastKey;
  tick.stop();
  g_armed = false;
  std::printf("preview: 200 keystrokes at 10/s: longest UI stall %lld ms (target <= 50); final text shown %lld ms "
              "after the last key (target <= 1000)\n",
              static_cast<long long>(worst), static_cast<long long>(shown));
  std::printf("preview: UI-thread CPU in that stall %.1f ms; most UI-thread CPU between two ticks %.1f ms\n",
              worstGapCpu, worstCpu);
  if (pictures)
    std::printf("preview: pictures shown in the final render: %d of %d\n", pv->shownPictures(), kBodyPictures);
  std::sort(keyMs.begin(), keyMs.end());
  std::printf("preview: one keystroke handled by the editor: median %.1f ms, worst %.1f ms\n",
              keyMs[keyMs.size() / 2], keyMs.back());
  return 0;
}

// The peak resident memory of the process so far, in MB.
double peakMb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  return -1;
}

QString longLine(const QString& kind, int kb) {
  const qsizetype n = qsizetype(kb) * 1024;
  QString s;
  s.reserve(n);
  if (kind == QLatin1String("brackets")) {
    const qsizetype half = n / 2;
    for (qsizetype i = 0; i < half; i += 2) s += QStringLiteral("[(");
    for (qsizetype i = 0; i < half; i += 2) s += QStringLiteral(")]");
  } else {
    while (s.size() < n) s += QStringLiteral("*a");
  }
  return s;
}

int longline(const QString& kind, int kb) {
  const QString text = longLine(kind, kb);
  Obs<QString> ctl;
  QWidget host;
  auto* row = new QHBoxLayout(&host);
  MarkdownPreview* pv = new MarkdownPreview(372, 333);
  auto* input = new MarkdownTextInput({.onTextChange = [pv](const QString& t) { pv->setMarkdown(t); },
                                       .controller = &ctl});
  row->addWidget(input);
  row->addWidget(pv);
  host.resize(1200, 600);
  host.show();
  settle(300);
  const double before = peakMb();

  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.elapsed(), worst = 0, worstAt = 0;
  double lastCpu = uiCpuMs(), worstGapCpu = 0;
  const bool detail = std::getenv("BENCH_DETAIL") != nullptr;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    const double cpu = uiCpuMs();
    if (detail && now - last > 30)
      std::printf("  stall %lld ms ending at %lld ms, %.1f ms UI-thread CPU\n", static_cast<long long>(now - last),
                  static_cast<long long>(now), cpu - lastCpu);
    if (now - last > worst) {
      worst = now - last;
      worstAt = now;
      worstGapCpu = cpu - lastCpu;
    }
    last = now;
    lastCpu = cpu;
  });
  tick.start(5);
  // The body arrives from the event loop, as a reply does.
  qint64 arrived = -1, painted = -1;
  QTimer::singleShot(20, [&] {
    arrived = clock.elapsed();
    ctl.set(text);
    input->editor()->viewport()->repaint();
    painted = clock.elapsed();
  });
  while (arrived < 0 || painted < 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const QString md = ctl();
  while (pv->renderedMarkdown() != md && clock.elapsed() - arrived < 120000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const qint64 previewShown = pv->renderedMarkdown() == md ? clock.elapsed() - arrived : -1;

  input->editor()->setFocus();
  QTextCursor c = input->editor()->textCursor();
  c.setPosition(int(md.size() / 2));
  input->editor()->setTextCursor(c);
  int typed = 0;
  QTimer typist;
  std::vector<double> keyMs;
  QObject::connect(&typist, &QTimer::timeout, [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QElapsedTimer key;
    key.start();
    QCoreApplication::sendEvent(input->editor(), &press);
    keyMs.push_back(key.nsecsElapsed() / 1e6);
    if (++typed == 20) typist.stop();
  });
  typist.start(100);
  while (typed < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QScrollBar* bar = input->editor()->verticalScrollBar();
  bar->setValue(bar->maximum());
  input->editor()->horizontalScrollBar()->setValue(input->editor()->horizontalScrollBar()->maximum());
  const qint64 typedAt = clock.elapsed();
  while (pv->renderedMarkdown() != ctl() && clock.elapsed() - typedAt < 120000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  settle(300);
  tick.stop();
  // A body shown read-only takes none of the keys.
  const qsizetype typedIn = ctl().size() - md.size();
  std::printf("longline: %s, one line of %lld KB: longest UI stall %lld ms at %lld ms (target <= 500), "
              "%.1f ms UI-thread CPU in it\n",
              qPrintable(kind), static_cast<long long>(md.size() / 1024), static_cast<long long>(worst),
              static_cast<long long>(worstAt - arrived), worstGapCpu);
  std::printf("longline: editor painted the body %lld ms after it arrived; preview shown after %lld ms\n",
              static_cast<long long>(painted - arrived), static_cast<long long>(previewShown));
  std::sort(keyMs.begin(), keyMs.end());
  std::printf("longline: one keystroke in the line: median %.1f ms, worst %.1f ms; %lld of 20 typed into the body\n",
              keyMs[keyMs.size() / 2], keyMs.back(), static_cast<long long>(typedIn));
  std::printf("longline: peak resident memory %.0f MB (%.0f MB before the body)\n", peakMb(), before);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  int rc = 0;
  if (what.isEmpty() || what == "grid") rc |= grid();
  const int kb = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
  if (what.isEmpty() || what == "preview") rc |= preview(kb);
  if (what == "longline") {
    const QString kind = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("stars");
    const int size = argc > 3 ? std::max(1, std::atoi(argv[3])) : (kind == "brackets" ? 200 : 400);
    rc |= longline(kind, size);
  }
  return rc;
}
