// The application list against the dev backend (250 applications): the
// first load, the query of the filters and its snapshot, the status tabs,
// the failure texts, the row tap (by the pointer and by the keyboard), and
// the export read back by openpyxl.
#include "common/widgets/check_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"
#include "pages/requ/index/date_range_dialog.h"
#include "pages/requ/index/excel.h"
#include "requ_fixture.h"
#include "support/dialog_clicks.h"
#include "xlsx_reader.h"

#include <QApplication>
#include <QComboBox>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QTemporaryDir>

using namespace qor;
using Kind = LoadingState::Kind;

namespace {
constexpr int kRows = 250;

const QString kList = QStringLiteral("/qcart.Requ/GetRequByShop");

// That reply for the list's page `page`.
QJsonObject reply(int page, int code, const QString& msg = QStringLiteral("忙")) {
  QJsonObject rule = test::replyFault(kList, code, msg);
  rule.insert("page", page);
  return rule;
}

QJsonObject lastRequest() { return requtest::lastRequest(kList); }

}  // namespace

class ItstRequList : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  requtest::Area area{shell};
  std::shared_ptr<requtest::AutoUi> ui;

  RequIndexController& c() { return *area.c(); }
  // Presses "搜索" and waits for its page.
  bool search() {
    const int before = int(shelltest::calls("/qcart.Requ/GetRequByShop").size());
    if (!area.click("RequSearchButton")) return false;
    return QTest::qWaitFor([&] {
      return !c().pager.busy() && shelltest::calls("/qcart.Requ/GetRequByShop").size() > before;
    }, 5000);
  }
  void choose(const QString& box, int index) {
    auto* b = area.find<QComboBox>(box);
    QVERIFY(b);
    emit b->activated(index);
  }
  bool exportDone() { return QTest::qWaitFor([] { return shelltest::Shell::quiet(); }, 15000); }

 private slots:
  void initTestCase() {
    qputenv("DEVBACKEND_REQUS", QByteArray::number(kRows));
    QVERIFY(env.start());
  }
  void cleanupTestCase() {
    setFileUi(nullptr);
    env.stop();
  }
  void init() {
    test::DevHost::setFaults({});
    ui = std::make_shared<requtest::AutoUi>();
    setFileUi(ui);
  }

  // Products first, then page 1 with every filter off; all nine fields sent.
  void firstLoad() {
    const int from = requtest::callCount();
    QVERIFY(area.open("13366472024", 0, "平台"));
    const QStringList m = requtest::methods(from);
    QVERIFY(m.indexOf("ProdCata") >= 0);
    QVERIFY(m.indexOf("ProdCata") < m.indexOf("GetRequByShop"));
    QCOMPARE(requtest::lastRequest("/qshop.Prod/ProdCata"),
             (QJsonObject{{"ID", "0"}, {"TP", "0"}, {"PageSize", "100"}}));
    QCOMPARE(lastRequest(), (QJsonObject{{"TP", "99"}, {"SID", "0"}, {"GID", "0"}, {"Stat", "99"},
                                         {"Begin", "0"}, {"End", "0"}, {"Keyword", ""},
                                         {"Page", "1"}, {"PageSize", "100"}}));
    QCOMPARE(c().pager.count(), 100);
    QVERIFY(c().prods && !c().prods->isEmpty());
    QVERIFY(shell.toasts().isEmpty());
  }

  // The header stands over the rows: once the list scrolls, it leaves the
  // scroll bar's width, so that its columns and the rows' match.
  void headerMatchesTheRows() {
    QVERIFY(area.open("13366472024", 0, "平台"));
    QTRY_COMPARE(c().pager.count(), 100);
    RequTabPage* tab = area.view()->tabPage(7);
    QTest::mouseClick(area.view()->tabButton(7), Qt::LeftButton);
    QTRY_VERIFY(tab->isVisible());
    QScrollBar* bar = tab->list()->scrollArea()->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    QWidget* rows = tab->list()->scrollArea()->viewport();
    QTRY_COMPARE(tab->header()->width(), rows->width());
    QCOMPARE(tab->header()->mapTo(tab, QPoint(0, 0)).x(), rows->mapTo(tab, QPoint(0, 0)).x());
    QVERIFY(tab->header()->width() < tab->list()->width());
    shelltest::snap(area.view()->window(), "requ-list", QSize());
  }

  // Each row goes to "全部" and to the first matching tab; tabs 0 to 3 count.
  void tabsSplitTheRows() {
    QVERIFY(area.open("13366472024", 0, "平台"));
    std::array<int, 7> expected{};
    bool sawAllOnly = false;
    for (const auto& r : c().pager.items()) {
      int t = -1;
      if (r.stat() == 2 && r.act() == 3) t = 0;
      else if (r.stat() == 1) t = 1;
      else if (r.stat() == 2 && r.act() == 2) t = 2;
      else if (r.stat() == 10) t = 3;
      else if (r.stat() == 20) t = 4;
      else if (r.stat() == 30) t = 5;
      else if (r.stat() == 31) t = 6;
      if (t >= 0) ++expected[size_t(t)];
      else sawAllOnly = true;
    }
    QVERIFY(sawAllOnly);  // draft rows and rows awaiting a merchant-only review
    const QStringList labels = RequIndexController::tabLabels();
    for (int i = 0; i < 8; ++i) {
      const int n = i == 7 ? 100 : expected[size_t(i)];
      QCOMPARE(c().tabCount(i), n);
      QCOMPARE(area.view()->tabPage(i)->list()->count(), n);
      const QString text = i < 4 ? QString("%1(%2)").arg(labels.at(i)).arg(n) : labels.at(i);
      QCOMPARE(area.view()->tabButton(i)->text(), text);
    }
    // The tab shown survives a fresh load; counts grow with a next page.
    QTest::mouseClick(area.view()->tabButton(3), Qt::LeftButton);
    QCOMPARE(c().tabIndex, 3);
    QVERIFY(search());
    QCOMPARE(c().tabIndex, 3);
    const int before = c().tabCount(3);
    c().onLoading();
    QVERIFY(area.settled());
    QCOMPARE(c().pager.count(), 200);
    QVERIFY(c().tabCount(3) > before);
    QCOMPARE(area.view()->tabButton(3)->text(), QString("待发货(%1)").arg(c().tabCount(3)));
    // A row's columns: flow label first, then the number.
    const auto& row = c().pager.items().first();
    const QStringList texts = RequItemWidget::texts(row);
    QCOMPARE(texts.size(), 9);
    QCOMPARE(texts.at(1), QString::fromStdString(row.sn()));
    QCOMPARE(texts.at(6), QString::number(row.num()));
  }

  // The status tabs by keys: Enter, keypad Enter and Space on a focused tab
  // each choose it, as a click does; Enter with a modifier does not.
  void tabsByKeys() {
    QVERIFY(area.open("13366472024", 0, "平台"));
    QMainWindow* w = shell.window();
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    struct Press {
      int tab;
      Qt::Key key;
      Qt::KeyboardModifiers mods;
      int chosen;
    };
    const QList<Press> presses{{3, Qt::Key_Return, Qt::NoModifier, 3},
                               {5, Qt::Key_Enter, Qt::KeypadModifier, 5},
                               {1, Qt::Key_Space, Qt::NoModifier, 1},
                               {6, Qt::Key_Return, Qt::ControlModifier, 1},
                               {7, Qt::Key_Return, Qt::NoModifier, 7}};
    for (const Press& p : presses) {
      QPushButton* b = area.view()->tabButton(p.tab);
      b->setFocus(Qt::TabFocusReason);
      QVERIFY(b->hasFocus());
      QTest::keyClick(b, p.key, p.mods);
      QCOMPARE(c().tabIndex, p.chosen);
      QTRY_VERIFY(area.view()->tabPage(p.chosen)->isVisible());
      QVERIFY(b->hasFocus());  // the keys go on from the tab
    }
  }

  // Toggles and drop-downs load nothing; "搜索" sends them; load-more pages
  // the snapshot of the last fresh load, not the live toggles.
  void filtersAndSnapshot() {
    QVERIFY(area.open("13366472024", 0, "平台"));
    const int before = int(shelltest::calls("/qcart.Requ/GetRequByShop").size());
    QVERIFY(area.click("RequEnST"));
    QVERIFY(area.click("RequEnTP"));
    QVERIFY(area.click("RequEnPD"));
    QTest::qWait(50);
    QCOMPARE(shelltest::calls("/qcart.Requ/GetRequByShop").size(), before);
    // Turned on: Stat 0, TP 2, GID 0 until something else is chosen.
    QVERIFY(search());
    QJsonObject r = lastRequest();
    QCOMPARE(r.value("Stat").toString(), QString("0"));
    QCOMPARE(r.value("TP").toString(), QString("2"));
    QCOMPARE(r.value("GID").toString(), QString("0"));
    choose("RequST", 3);  // "待发货"
    choose("RequTP", 1);  // "货品"
    const qint64 prod = c().prods->first().id();
    choose("RequPD", 0);
    area.c()->keyCtl.set("  SN  ");
    QCOMPARE(shelltest::calls("/qcart.Requ/GetRequByShop").size(), before + 1);
    QVERIFY(search());
    r = lastRequest();
    QCOMPARE(r.value("Stat").toString(), QString("10"));
    QCOMPARE(r.value("TP").toString(), QString("3"));
    QCOMPARE(r.value("GID").toString(), QString::number(prod));
    QCOMPARE(r.value("Keyword").toString(), QString("SN"));
    // Everything off again, then a fresh load of all, then a filter without "搜索".
    area.c()->keyCtl.set("");
    QVERIFY(area.click("RequEnST"));
    QVERIFY(area.click("RequEnTP"));
    QVERIFY(area.click("RequEnPD"));
    QVERIFY(search());
    QVERIFY(area.click("RequEnST"));
    QVERIFY(area.click("RequEnDT"));
    c().onLoading();
    QVERIFY(area.settled());
    r = lastRequest();
    QCOMPARE(r.value("Page").toString(), QString("2"));
    QCOMPARE(r.value("Stat").toString(), QString("99"));
    QCOMPARE(r.value("Begin").toString(), QString("0"));
    QCOMPARE(c().pager.count(), 200);
  }

  // The range, clicked in its dialog: one day or equal days are refused, a
  // cancel changes nothing, two days apply in order and the last counts
  // whole; with "按时段" off nothing of it is sent.
  void dateRange() {
    QVERIFY(area.open("13366472024", 0, "平台"));
    QVERIFY(area.click("RequEnDT"));
    const auto before = c().dates;
    // One day picked, twice over: refused, the range kept.
    QVERIFY(area.click("RequRange"));
    auto* d = test::shownDialog<RequRangeDialog>("RequRangeDialog");
    QVERIFY(d);
    QCOMPARE(d->picked(), (QList<QDate>{before[0].date(), before[1].date()}));
    QVERIFY(test::clickDay(d->calendar(), QDate(2026, 12, 4)));
    QVERIFY(test::clickDay(d->calendar(), QDate(2026, 12, 4)));
    QTest::mouseClick(d->findChild<QPushButton*>("RequRangeOk"), Qt::LeftButton);
    QTRY_COMPARE(shell.toasts(), QStringList{"起始请选择不同日期"});
    QCOMPARE(c().dates, before);
    QTRY_VERIFY(!test::dialogShown("RequRangeDialog"));
    // One click only: the same.
    shell.displays.frames.clear();
    QVERIFY(area.click("RequRange"));
    d = test::shownDialog<RequRangeDialog>("RequRangeDialog");
    QVERIFY(d);
    QVERIFY(test::clickDay(d->calendar(), QDate(2026, 12, 9)));
    QTest::mouseClick(d->findChild<QPushButton*>("RequRangeOk"), Qt::LeftButton);
    QTRY_COMPARE(shell.toasts(), QStringList{"起始请选择不同日期"});
    QCOMPARE(c().dates, before);
    QTRY_VERIFY(!test::dialogShown("RequRangeDialog"));
    // Cancelled: nothing changes.
    QVERIFY(area.click("RequRange"));
    d = test::shownDialog<RequRangeDialog>("RequRangeDialog");
    QVERIFY(d);
    QVERIFY(test::clickDay(d->calendar(), QDate(2026, 12, 1)));
    QVERIFY(test::clickDay(d->calendar(), QDate(2026, 12, 2)));
    QTest::mouseClick(d->findChild<QPushButton*>("RequRangeCancel"), Qt::LeftButton);
    QTRY_VERIFY(!test::dialogShown("RequRangeDialog"));
    QTest::qWait(50);
    QCOMPARE(c().dates, before);
    // Two days, the later first: the range in order, shown and sent.
    QVERIFY(area.click("RequRange"));
    d = test::shownDialog<RequRangeDialog>("RequRangeDialog");
    QVERIFY(d);
    QVERIFY(test::clickDay(d->calendar(), QDate(2026, 12, 14)));
    QVERIFY(test::clickDay(d->calendar(), QDate(2026, 12, 4)));
    QTest::mouseClick(d->findChild<QPushButton*>("RequRangeOk"), Qt::LeftButton);
    QTRY_COMPARE(c().dates[0], QDate(2026, 12, 4).startOfDay());
    // The last day counts whole, up to 23:59:59.
    QCOMPARE(c().dates[1], QDate(2026, 12, 14).endOfDay());
    QCOMPARE(c().dates[1].time(), QTime(23, 59, 59, 999));
    QStringList texts;
    QTRY_VERIFY2([&] {
      texts.clear();
      auto* range = area.find<QWidget>("RequRange");
      if (range)
        for (auto* t : range->findChildren<TextWidget*>()) texts << t->text();
      return texts.contains("从 2026-12-04 到 2026-12-14");
    }(), qPrintable(texts.join('|')));
    QVERIFY(search());
    QCOMPARE(lastRequest().value("Begin").toString(),
             QString::number(QDate(2026, 12, 4).startOfDay().toSecsSinceEpoch()));
    QCOMPARE(lastRequest().value("End").toString(),
             QString::number(QDate(2026, 12, 14).endOfDay().toSecsSinceEpoch()));
    // Off: 0 and 0, the dates kept for the next time.
    QVERIFY(area.click("RequEnDT"));
    QVERIFY(search());
    QCOMPARE(lastRequest().value("Begin").toString(), QString("0"));
    QCOMPARE(c().dates[0], QDate(2026, 12, 4).startOfDay());
  }

  // "清除条件" clears toggles, keyword and dates, and loads nothing.
  void resetLoadsNothing() {
    QVERIFY(area.open("13366472024", 0, "平台"));
    c().applyRange({QDate(2026, 1, 1), QDate(2026, 2, 1)});
    QVERIFY(area.click("RequEnST"));
    QVERIFY(area.click("RequEnDT"));
    c().keyCtl.set("abc");
    const int before = int(shelltest::calls("/qcart.Requ/GetRequByShop").size());
    QVERIFY(area.click("RequReset"));
    QTest::qWait(50);
    QCOMPARE(shelltest::calls("/qcart.Requ/GetRequByShop").size(), before);
    QVERIFY(!c().enST && !c().enDT && !c().st);
    QCOMPARE(c().keyCtl(), QString());
    QVERIFY(qAbs(c().dates[1].secsTo(QDateTime::currentDateTime())) < 60);
    QCOMPARE(c().dates[0].secsTo(c().dates[1]), RequIndexController::kDefaultSpan);
    QCOMPARE(c().pager.count(), 100);
    QVERIFY(!area.find<QWidget>("RequST"));
  }

  // Nothing found: "无申请单", every tab "无数据", counts 0. A next page
  // that finds nothing shows nothing; a refused page shows its code.
  void emptyAndRefused() {
    QVERIFY(area.open("13366472024", 0, "平台"));
    c().keyCtl.set("没有这样的单");
    QVERIFY(search());
    QCOMPARE(shell.toasts(), QStringList{"无申请单"});
    for (int i = 0; i < 8; ++i) {
      auto* list = area.view()->tabPage(i)->list();
      QCOMPARE(list->count(), 0);
      QCOMPARE(list->emptyLabel()->text(), QString("无数据"));
      QVERIFY(area.view()->tabPage(i)->header()->isHidden());
    }
    QCOMPARE(area.view()->tabButton(0)->text(), QString("前置待审(0)"));
    c().keyCtl.set("");
    QVERIFY(search());
    test::DevHost::setFaults({reply(2, 4, "没有数据")});
    shell.displays.frames.clear();
    c().onLoading();
    QVERIFY(area.settled());
    QVERIFY(shell.toasts().isEmpty());
    QVERIFY(c().pager.atEnd());
    QCOMPARE(area.view()->tabPage(7)->list()->footer()->text(), QString(PagedList::kEndText));
    test::DevHost::setFaults({reply(1, 5)});
    QVERIFY(search());
    QCOMPARE(shell.toasts(), QStringList{"获取数据失败:(5)忙"});
    // A failed call: no toast, the load ends.
    test::DevHost::setFaults({test::callFault(kList, {})});
    shell.displays.frames.clear();
    QVERIFY(search());
    QVERIFY(shell.toasts().isEmpty());
    QVERIFY(!c().pager.busy());
  }

  // A row opens "/info" with its id in navigator 8; closing it reloads page 1.
  void rowOpensDetail() {
    QVERIFY(area.open("13366472024", 0, "平台"));
    auto* list = area.view()->tabPage(7)->list();
    const qint64 id = c().pager.items().first().id();
    QWidget* body = list->scrollArea()->widget();
    QTest::mouseClick(body, Qt::LeftButton, {}, list->rowRect(0).center());
    QTRY_COMPARE(Nav::nested(8)->current(), QString("/info"));
    QCOMPARE(Nav::nested(8)->arguments().value("id").toLongLong(), id);
    c().onLoading();
    QVERIFY(area.settled());
    QCOMPARE(c().pager.count(), 200);
    const int before = int(shelltest::calls("/qcart.Requ/GetRequByShop").size());
    Nav::back(8);
    QTRY_VERIFY(shelltest::calls("/qcart.Requ/GetRequByShop").size() > before);
    QVERIFY(area.settled());
    QCOMPARE(lastRequest().value("Page").toString(), QString("1"));
    QCOMPARE(c().pager.count(), 100);
  }

  // Keyboard only: Tab reaches the rows, Down moves, Enter opens the row's
  // detail; End reaches the footer, which asks for nothing until Enter.
  void keyboardOpensARowAndPagesOn() {
    QVERIFY(area.open("13366472024", 0, "平台"));
    QMainWindow* w = shell.window();
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    // "全部", then Tab goes on from its button to the rows.
    QTest::mouseClick(area.view()->tabButton(7), Qt::LeftButton);
    PagedList* list = area.view()->tabPage(7)->list();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->count(), 100);
    for (int i = 0; i < 40 && !list->hasFocus(); ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(list->hasFocus());
    QCOMPARE(list->currentRow(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    const qint64 id = c().pager.items().at(2).id();
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(Nav::nested(8)->current(), QString("/info"));
    QCOMPARE(Nav::nested(8)->arguments().value("id").toLongLong(), id);
    const int reloads = int(shelltest::calls(kList).size());
    Nav::back(8);  // the list loads page 1 again
    QTRY_VERIFY(int(shelltest::calls(kList).size()) > reloads);
    QVERIFY(area.settled());
    QTRY_VERIFY(list->isVisible());
    list->setFocus(Qt::TabFocusReason);
    const int before = int(shelltest::calls(kList).size());
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(list->currentRow(), list->count());
    shelltest::callsLogged();  // a page asked for by mistake would be logged by now
    QCOMPARE(int(shelltest::calls(kList).size()), before);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(int(shelltest::calls(kList).size()), before + 1);
    QCOMPARE(lastRequest().value("Page").toString(), QString("2"));
    QVERIFY(area.settled());
    QTRY_COMPARE(list->count(), 200);
    QCOMPARE(list->currentRow(), 100);  // on the first row of the new page
  }

  // Without "requView" the area is an empty page and loads nothing.
  void refusedArea() {
    auto& s = shell.fresh();
    QVERIFY(shelltest::enter(s, "zhao.min@example.com", 1001, "康宁诊所"));
    const int before = int(shelltest::calls("/qcart.Requ/GetRequByShop").size());
    Nav::offAll("/domain");
    Nav::off("/");
    QTRY_VERIFY(shell.find<NaviRail>("NaviRail"));
    QWidget* page = shell.find<NaviRail>("NaviRail")->pages()->page(0);
    QVERIFY(page);
    QCOMPARE(page->objectName(), QString("RequNavPage"));
    QVERIFY(!page->property("granted").toBool());
    QVERIFY(!page->findChild<RequView*>());
    QCOMPARE(shell.toasts(), QStringList{"没有访问权限, 请与管理员联系"});
    QTest::qWait(50);
    QCOMPARE(shelltest::calls("/qcart.Requ/GetRequByShop").size(), before);
  }

  // ---- Export ----

  void exportWithoutRows() {
    QVERIFY(area.open("13366472024", 0, "平台"));
    c().keyCtl.set("没有这样的单");
    QVERIFY(search());
    shell.displays.frames.clear();
    QVERIFY(area.click("RequExport"));
    QTRY_COMPARE(shell.toasts(), QStringList{"无数据"});
    QCOMPARE(ui->saves, 0);
  }

  void exportCancelled() {
    QVERIFY(area.open("13366472024", 0, "平台"));
    const int before = requtest::callCount();
    ui->path.reset();
    QVERIFY(area.click("RequExport"));
    QTRY_COMPARE(ui->saves, 1);
    QTest::qWait(50);
    QCOMPARE(requtest::callCount(), before);
    QVERIFY(shell.displays.all().isEmpty());
  }

  // Every remaining page, then the workbook; the names come from the dates
  // of the last fresh load, not from the range changed since.
  void exportWritesEveryRow() {
    QVERIFY(area.open("13366472024", 0, "平台"));
    const auto dates = c().snapshotDates();
    c().applyRange({QDate(2026, 1, 1), QDate(2026, 2, 1)});
    QTemporaryDir dir;
    ui->path = dir.filePath("out.xlsx");
    const int from = int(shelltest::calls("/qcart.Requ/GetRequByShop").size());
    QVERIFY(area.click("RequExport"));
    QVERIFY(exportDone());
    const QString sheet = requ_excel::sheetName(dates[0], dates[1]);
    QCOMPARE(ui->proposed, "requ" + sheet + ".xlsx");
    QCOMPARE(shell.errors(), QStringList{});
    QCOMPARE(shell.successes().size(), 1);
    const auto reqs = requtest::requests("/qcart.Requ/GetRequByShop").mid(from);
    QStringList pages;
    for (const auto& r : reqs) pages << r.value("Page").toString();
    QCOMPARE(pages, (QStringList{"2", "3", "4"}));
    QCOMPARE(c().pager.count(), kRows);
    int withDue = 0;
    for (const auto& r : c().pager.items()) withDue += r.due().empty() ? 0 : 1;
    QVERIFY(withDue < kRows);
    const auto s = requtest::readXlsx(*ui->path);
    QVERIFY2(s.ok, qPrintable(s.error));
    QCOMPARE(s.sheets, QStringList{sheet});
    QCOMPARE(s.count(), 1 + withDue);
    QCOMPARE(s.text(0, 0), QString("申请时间"));
    QCOMPARE(s.type(1, 14), QString("int"));
    QCOMPARE(s.type(1, 18), QString("int"));
    // The first exported row is the first row with a Due.
    for (const auto& r : c().pager.items())
      if (!r.due().empty()) {
        QCOMPARE(s.text(1, 3), QString::fromStdString(r.sn()));
        break;
      }
    // At the end already: still one request, which finds nothing.
    const int again = int(shelltest::calls("/qcart.Requ/GetRequByShop").size());
    shell.displays.frames.clear();
    QVERIFY(area.click("RequExport"));
    QVERIFY(exportDone());
    QCOMPARE(shelltest::calls("/qcart.Requ/GetRequByShop").size(), again + 1);
    QCOMPARE(shell.successes().size(), 1);
  }

  // A backend whose every page has rows: the export stops at its page cap
  // with the error and writes nothing. The cap is lowered to reach it in a
  // few calls; the console's own is 10000 pages.
  void exportStopsAtThePageCap() {
    QCOMPARE(RequIndexController::kMaxExportPages, 10000);
    QCOMPARE(RequIndexController::exportPageCap(), RequIndexController::kMaxExportPages);
    RequIndexController::setExportPageCap(5);
    const auto restore = qScopeGuard([] { RequIndexController::setExportPageCap(0); });
    test::DevHost::setFaults(
        {test::shapeFault(kList, test::Reply::rows, 0, 0, {}, RequIndexController::kPageSize)});
    QVERIFY(area.open("13366472024", 0, "平台"));
    QTemporaryDir dir;
    ui->path = dir.filePath("out.xlsx");
    const int from = int(shelltest::calls(kList).size());
    QVERIFY(area.click("RequExport"));
    QVERIFY(exportDone());
    QCOMPARE(shell.errors(), QStringList{"导出excel错误:后台在5页后仍未结束列表"});
    QVERIFY(shell.successes().isEmpty());
    QStringList pages;
    for (const auto& r : requtest::requests(kList).mid(from)) pages << r.value("Page").toString();
    QCOMPARE(pages, (QStringList{"2", "3", "4", "5", "6"}));
    QCOMPARE(c().pager.count(), 6 * RequIndexController::kPageSize);
    QVERIFY(!QFile::exists(*ui->path));
    // Back at the console's own cap, an export that ends writes its file.
    RequIndexController::setExportPageCap(0);
    QCOMPARE(RequIndexController::exportPageCap(), 10000);
  }

  // A refused page, a failed call or an unreadable Due ends the export with
  // its error; the file at the path stays as it was, nothing else is left.
  void exportFailures_data() {
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<QString>("error");
    QTest::newRow("refused page") << reply(3, 5) << "导出excel错误:获取数据失败:(5)忙";
    QTest::newRow("failed call")
        << QJsonObject{{"method", "/qcart.Requ/GetRequByShop"}, {"page", 2}, {"status", 14}, {"msg", "断开"}}
        << "导出excel错误:无法连接服务器，请稍后重试（断开）";
    QTest::newRow("unreadable due") << QJsonObject{{"requ", 5001}, {"due", "{broken"}}
                                    << "导出excel错误:申请单SN20245001的资料无法读取";
  }
  void exportFailures() {
    QFETCH(QJsonObject, fault);
    QFETCH(QString, error);
    test::DevHost::setFaults({fault});
    QVERIFY(area.open("13366472024", 0, "平台"));
    QTemporaryDir dir;
    ui->path = dir.filePath("out.xlsx");
    QFile old(*ui->path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QVERIFY(area.click("RequExport"));
    QVERIFY(exportDone());
    const QStringList errors = shell.errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(error), qPrintable(errors.first()));
    QVERIFY(shell.successes().isEmpty());
    QFile again(*ui->path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.xlsx"});
  }
};

QTEST_MAIN(ItstRequList)
#include "itst_requ_list.moc"
