// The application list and its export at 10,000 applications (100 pages of
// 100), against the dev backend, offscreen:
//  1. UI-thread time of each appended page, from the reply's arrival to the
//     rows laid out and the visible list painted, at every length;
//  2. the export's own work with every page loaded (the final page request,
//     decoding every Due, writing the 22 columns, committing the file) against
//     a reference that gives the writer the same cells ready (UTF-8 text and
//     numbers, built before it is timed) with the same writer options;
//     and the export's own work alone (decoding the loaded rows, the 22
//     columns, the file: the worker's part, which is what the target is on)
//     against the same reference;
//  3. the peak memory above the start of each of the two;
//  4. an export from a freshly loaded list, split into fetching, list appends
//     and writing.
//
// Leaves out: nothing of the export; the export's time also holds its last
// page request (a round trip to the dev backend) and the overlay, which the
// reference does not have. BENCH_REQU_ROUNDS sets the rounds of 2 (3).
//
//   bench_requ        (starts its own dev backend; run it in a network namespace)
#include "common/models/hd/hd_due.h"
#include "common/utils/file.h"
#include "common/widgets/paged_list.h"
#include "pages/requ/index/controller.h"
#include "pages/requ/index/excel.h"
#include "pages/requ/index/view.h"
#include "pages/system/main/nav.h"
#include "pages/system/shell_fixture.h"
#include "support/devhost.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

using namespace qor;

namespace {

constexpr int kTotal = 10000;

struct SaveTo : FileUi {
  QString path;
  Task<std::optional<QString>> openImage() override { co_return std::nullopt; }
  Task<std::optional<QString>> saveAs(QString) override {
    std::optional<QString> p = path;
    co_return p;
  }
  Task<std::optional<QString>> chooseFolder() override { co_return std::nullopt; }
};

long procKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  return -1;
}
// Resets the peak to the current size; the current size in kB.
long resetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return procKb("VmRSS:");
}

// The reference's input: every row's 22 cells, ready for the writer (UTF-8
// text, cleaned, or a number), made before the reference is timed.
struct ReadyCell {
  QByteArray text;
  double number = 0;
  bool isNumber = false;
};
using ReadyRows = std::vector<std::vector<ReadyCell>>;

ReadyRows readyCells(const QList<qcart::RequInfo>& rows) {
  ReadyRows out;
  out.reserve(size_t(rows.size()));
  for (const auto& q : rows) {
    QString why;
    const auto cells = requ_excel::rowCells(q, &why);
    if (!cells) continue;
    auto& row = out.emplace_back();
    row.reserve(size_t(cells->size()));
    for (const auto& cell : *cells) {
      if (const auto* n = std::get_if<qint64>(&cell)) row.push_back({{}, double(*n), true});
      else row.push_back({requ_excel::cellText(std::get<QString>(cell)).toUtf8(), 0, false});
    }
  }
  return out;
}

// The reference: the writer alone, given the ready cells, same options.
bool reference(const ReadyRows& rows, const QString& path, const QString& sheet) {
  lxw_workbook_options opts = {};
  opts.constant_memory = LXW_TRUE;
  const QByteArray name = QFile::encodeName(path);
  lxw_workbook* book = workbook_new_opt(name.constData(), &opts);
  const QByteArray s = sheet.toUtf8();
  lxw_worksheet* ws = workbook_add_worksheet(book, s.constData());
  lxw_row_t r = 0;
  for (int c = 0; c < requ_excel::headers().size(); ++c)
    worksheet_write_string(ws, r, lxw_col_t(c), requ_excel::headers().at(c).toUtf8().constData(), nullptr);
  for (const auto& row : rows) {
    ++r;
    for (size_t c = 0; c < row.size(); ++c) {
      const ReadyCell& cell = row[c];
      if (cell.isNumber) worksheet_write_number(ws, r, lxw_col_t(c), cell.number, nullptr);
      else if (!cell.text.isEmpty())
        worksheet_write_string(ws, r, lxw_col_t(c), cell.text.constData(), nullptr);
    }
  }
  return workbook_close(book) == LXW_NO_ERROR;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms(qint64 ns) { return double(ns) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("DEVBACKEND_REQUS", QByteArray::number(kTotal));
  QApplication app(argc, argv);
  test::DevHostScope host;
  if (!host.ok) return std::fprintf(stderr, "dev backend did not start\n"), 1;
  shelltest::Shell shell;
  if (!shell.start()) return std::fprintf(stderr, "start-up failed\n"), 1;
  Loading::setTimeScaleForTest(0.001);
  auto& s = shell.fresh();
  if (!shelltest::enter(s, "13366472024", 0, QStringLiteral("平台"))) return 1;
  Nav::offAll("/domain");
  Nav::off("/");
  if (!QTest::qWaitFor([&] { return shell.find<NaviRail>("NaviRail"); }, 5000)) return 1;
  QTest::mouseClick(shell.find<NaviRail>("NaviRail")->rail()->destination(1), Qt::LeftButton);
  if (!QTest::qWaitFor([&] {
        auto* c = Registry::tryFind<RequIndexController>();
        return c && c->isReady() && !c->pager.busy() && c->pager.count() > 0;
      }, 10000))
    return std::fprintf(stderr, "list did not load\n"), 1;
  auto& c = Registry::find<RequIndexController>();
  auto* view = shell.find<RequView>("RequView");
  // The list shown is "全部", the longest.
  QTest::mouseClick(view->tabButton(7), Qt::LeftButton);
  QWidget* shown = view->tabPage(7)->list();

  // ---- 1. appends ----
  QElapsedTimer t;
  std::vector<double> append;  // ms per page
  bool measuring = false;
  QObject::connect(&c, &RequIndexController::pageArrived, &c, [&] {
    measuring = true;
    t.start();
  });
  QObject::connect(&c, &Controller::updated, &c, [&](const QStringList& ids) {
    if (!measuring || !ids.contains("requ_list") || c.pager.busy()) return;
    shown->repaint();
    append.push_back(ms(t.nsecsElapsed()));
    measuring = false;
  });
  while (c.pager.count() < kTotal) {
    const auto before = c.pager.count();
    test::await(c.onLoading());
    if (c.pager.count() == before) break;
  }
  std::printf("1. list appends: %zu pages to %lld rows\n", append.size(), (long long)c.pager.count());
  if (!append.empty()) {
    std::vector<double> sorted = append;
    std::sort(sorted.begin(), sorted.end());
    std::printf("   per page of 100 rows (ms): median %.2f, p95 %.2f, max %.2f (target <= 50)\n",
                sorted[sorted.size() / 2], sorted[size_t(sorted.size() * 0.95)], sorted.back());
    for (size_t i : {size_t(0), size_t(9), size_t(49), append.size() - 1})
      if (i < append.size()) std::printf("   at %5zu rows: %.2f ms\n", (i + 2) * 100, append[i]);
  }

  // ---- 2 and 3. export with every page loaded vs the reference ----
  QTemporaryDir dir;
  auto ui = std::make_shared<SaveTo>();
  setFileUi(ui);
  const QString sheet = requ_excel::sheetName(c.snapshotDates()[0], c.snapshotDates()[1]);
  auto exportOnce = [&](const QString& path, double* seconds, long* peakKb) {
    ui->path = path;
    shell.displays.frames.clear();
    const long start = resetPeak();
    QElapsedTimer e;
    e.start();
    (void)c.toExcel();
    (void)QTest::qWaitFor([&] { return !shell.displays.texts(LoadingState::Kind::success).isEmpty() ||
                                 !shell.displays.texts(LoadingState::Kind::error).isEmpty(); },
                    120000);
    *seconds = e.nsecsElapsed() / 1e9;
    *peakKb = procKb("VmHWM:") - start;
    (void)QTest::qWaitFor([] { return shelltest::Shell::quiet(); }, 5000);
  };
  auto referenceOnce = [&](const QString& path, double* seconds, long* peakKb) {
    const ReadyRows rows = readyCells(c.pager.items());
    const long start = resetPeak();
    QElapsedTimer e;
    e.start();
    reference(rows, path, sheet);
    *seconds = e.nsecsElapsed() / 1e9;
    *peakKb = procKb("VmHWM:") - start;
  };
  // The writing alone, as the export's worker runs it: decoding every loaded
  // row, building the 22 columns and writing the file.
  auto workOnce = [&](const QString& path, double* seconds) {
    const QList<qcart::RequInfo> rows = c.pager.items();
    QElapsedTimer e;
    e.start();
    (void)requ_excel::writeWorkbook(rows, path, sheet);
    *seconds = e.nsecsElapsed() / 1e9;
  };
  double ex = 0, ref = 0, work = 0, best = 1e9, bestRef = 1e9;
  long exKb = 0, refKb = 0, maxEx = 0, maxRef = 0;
  std::vector<double> exAll, refAll, workAll;
  const int rounds = qEnvironmentVariableIntValue("BENCH_REQU_ROUNDS") > 0
                         ? qEnvironmentVariableIntValue("BENCH_REQU_ROUNDS") : 3;
  for (int round = 0; round < rounds; ++round) {
    referenceOnce(dir.filePath(QString("ref%1.xlsx").arg(round)), &ref, &refKb);
    exportOnce(dir.filePath(QString("out%1.xlsx").arg(round)), &ex, &exKb);
    workOnce(dir.filePath(QString("work%1.xlsx").arg(round)), &work);
    exAll.push_back(ex);
    refAll.push_back(ref);
    workAll.push_back(work);
    best = std::min(best, ex);
    bestRef = std::min(bestRef, ref);
    maxEx = std::max(maxEx, exKb);
    maxRef = std::max(maxRef, refKb);
  }
  std::printf("2. export of %lld loaded rows, in all (with the check for more pages, two requests, and the overlay): "
              "best %.3f s, reference best %.3f s, ratio %.3f\n",
              (long long)c.pager.count(), best, bestRef, best / bestRef);
  std::printf("   medians: export %.3f s, reference %.3f s, ratio %.3f\n", median(exAll), median(refAll),
              median(exAll) / median(refAll));
  std::printf("   the export's own work (decode, columns, file): best %.3f s, ratio %.3f; median %.3f s, ratio %.3f "
              "(target <= 1.3)\n",
              *std::min_element(workAll.begin(), workAll.end()),
              *std::min_element(workAll.begin(), workAll.end()) / bestRef, median(workAll),
              median(workAll) / median(refAll));
  // The reference is fair only when it writes what the export writes.
  auto sheetXml = [](const QString& file) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
  };
  const QByteArray exSheet = sheetXml(dir.filePath("out0.xlsx"));
  const bool same = !exSheet.isEmpty() && exSheet == sheetXml(dir.filePath("ref0.xlsx")) &&
                    exSheet == sheetXml(dir.filePath("work0.xlsx"));
  std::printf("   the sheet the export writes %s the reference's (%lld bytes)\n",
              same ? "is byte for byte" : "DIFFERS from", (long long)exSheet.size());
  std::printf("3. peak memory above start: export %ld kB, reference %ld kB, ratio %.3f (target <= 1.5)\n",
              maxEx, maxRef, maxRef > 0 ? double(maxEx) / double(maxRef) : 0.0);

  // ---- 4. end to end from a fresh list ----
  qint64 fetchNs = 0, appendNs = 0;
  QElapsedTimer asked, arrived;
  QObject::connect(&c, &RequIndexController::pageRequested, &c, [&] { asked.start(); });
  QObject::connect(&c, &RequIndexController::pageArrived, &c, [&] {
    if (asked.isValid()) fetchNs += asked.nsecsElapsed();
    arrived.start();
  });
  QObject::connect(&c, &Controller::updated, &c, [&](const QStringList& ids) {
    if (arrived.isValid() && ids.contains("requ_list") && !c.pager.busy()) {
      appendNs += arrived.nsecsElapsed();
      arrived.invalidate();
    }
  });
  test::await(c.getData(true));
  fetchNs = appendNs = 0;
  double total = 0;
  long kb = 0;
  exportOnce(dir.filePath("fresh.xlsx"), &total, &kb);
  std::printf("4. export from a fresh list (page 1 loaded): %.3f s in all; fetching %.3f s, "
              "list appends %.3f s, writing and the rest %.3f s\n",
              total, fetchNs / 1e9, appendNs / 1e9, total - (fetchNs + appendNs) / 1e9);
  setFileUi(nullptr);
  shell.stop();
  return 0;
}
