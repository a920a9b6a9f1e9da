// The product grid against the dev backend: what it asks for, what it shows,
// searching, paging, overlapping loads, and the editor opened from it
// (a new article saved, a product deleted).
#include "pages/prod/index/prod_logo_widget.h"
#include "pages/prod/index/view.h"
#include "common/widgets/input_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_input_widget.h"
#include "common/utils/file.h"
#include "pages/prod/info/controller.h"
#include "prod_fixture.h"
#include "support/devhost.h"
#include "support/testing.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace qor;
using shelltest::calls;

namespace {
const QString kProdShop = QStringLiteral("/qshop.Prod/ProdShop");
const QString kAddProd = QStringLiteral("/qshop.Prod/AddProd");
const QString kDelProd = QStringLiteral("/qshop.Prod/DelProd");
const QString kSetProd = QStringLiteral("/qshop.Prod/SetProd");
}  // namespace

class ItstProdGrid : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  prodtest::Area area{shell};

  QList<ProdLogoWidget*> tiles() const {
    QList<ProdLogoWidget*> out;
    if (QWidget* t = area.top())
      for (auto* w : t->findChildren<ProdLogoWidget*>()) out << w;
    return out;
  }
  QStringList shown() const {
    QStringList out;
    for (const auto& p : area.grid().prods()) out << QString::fromStdString(p.alias());
    return out;
  }

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void cleanupTestCase() { env.stop(); }

  // Organisation 0 is sent as ID 0; the keyword is set even when empty; no TP.
  void firstPageRequest() {
    const int before = calls(kProdShop).size();
    QVERIFY(area.open("13366472024", 0, "平台"));
    QTRY_COMPARE(area.grid().prods().size(), 12);
    const auto sent = calls(kProdShop);
    // A short first page is not followed by a load-more: that is the user's.
    QTest::qWait(200);
    QCOMPARE(calls(kProdShop).size(), before + 1);
    const QJsonObject req = sent.at(before).value("request").toObject();
    QCOMPARE(req, (QJsonObject{{"ID", "0"}, {"Keyword", ""}, {"Page", "1"}, {"PageSize", "20"}}));
    QTRY_COMPARE(tiles().size(), 12);
    // Newest first, with the state badges.
    QCOMPARE(shown().first(), QString("体检报告解读服务卡"));
    for (auto* t : tiles()) {
      if (t->item().id() == 2005) QCOMPARE(ProdLogoWidget::badgeText(t->item().stat()), QString("被禁"));
      if (t->item().id() == 2004) QCOMPARE(ProdLogoWidget::badgeText(t->item().stat()), QString("下架"));
    }
    QVERIFY(shell.toasts().isEmpty());
  }

  // Each keystroke loads at once (no pause); nothing found is an empty grid, silently.
  void searchByKeyword() {
    QVERIFY(area.open("13800000001", 1001, "康宁诊所"));
    QTRY_COMPARE(area.grid().prods().size(), 5);
    auto* field = area.find<QWidget>("ProdSearch")->findChild<QLineEdit*>();
    QVERIFY(field);
    const int before = calls(kProdShop).size();
    prodtest::typeText(field, " 体检 ");
    QTRY_COMPARE(shown(), QStringList{"入职体检套餐"});
    // One fresh load per keystroke, with the keyword trimmed (load-more may follow).
    auto keywords = [&] {
      QStringList out;
      for (const auto& c : calls(kProdShop).mid(before))
        if (c.value("request").toObject().value("Page").toString() == "1")
          out << c.value("request").toObject().value("Keyword").toString();
      return out;
    };
    // One fresh load per keystroke, at once, the keyword trimmed; no page 2
    // follows by itself. The loads run side by side and the dev backend serves
    // each on a thread of its own, so its log holds them in the order its
    // threads reached them, not the order they were sent: compare them sorted.
    auto sorted = [](QStringList l) {
      l.sort();
      return l;
    };
    QTRY_VERIFY2(sorted(keywords()) == (QStringList{"", "体", "体检", "体检"}),
                 qPrintable(keywords().join('|')));
    QTRY_VERIFY(!area.grid().pager.busy());
    QTest::qWait(200);
    QCOMPARE(calls(kProdShop).size(), before + 4);
    field->clear();
    QTest::keyClicks(field, "zzz");
    QTRY_VERIFY(!area.grid().pager.busy());
    QTRY_VERIFY(shown().isEmpty());
    QTRY_VERIFY(tiles().isEmpty());
    QVERIFY(shell.toasts().isEmpty());
  }

  // Typing keeps the tiles until its reply; the clear icon loads every
  // product again (page 1, empty keyword).
  void typingKeepsTilesAndClearReloads() {
    QVERIFY(area.open("13800000001", 1001, "康宁诊所"));
    QTRY_COMPARE(area.grid().prods().size(), 5);
    QTRY_COMPARE(tiles().size(), 5);
    auto* search = area.find<InputWidget>("ProdSearch");
    auto* field = search->findChild<QLineEdit*>();
    prodtest::typeText(field, "体");
    QVERIFY(area.grid().pager.busy());
    QCOMPARE(tiles().size(), 5);  // not blanked while the load is under way
    QTRY_COMPARE(shown(), QStringList{"入职体检套餐"});
    QTRY_COMPARE(tiles().size(), 1);
    const int before = calls(kProdShop).size();
    QTest::mouseClick(search->clearButton(), Qt::LeftButton);
    QCOMPARE(field->text(), QString());
    QTRY_COMPARE(area.grid().prods().size(), 5);
    QTRY_COMPARE(tiles().size(), 5);
    QCOMPARE(calls(kProdShop).size(), before + 1);
    const QJsonObject req = calls(kProdShop).at(before).value("request").toObject();
    QCOMPARE(req.value("Keyword").toString(), QString(""));
    QCOMPARE(req.value("Page").toString(), QString("1"));
  }

  // A load that fails on its way: silent, but the grid says it failed and
  // offers "刷新"; an empty result says "暂无数据".
  void failedLoadIsNoEmptyGrid_data() {
    QTest::addColumn<QJsonObject>("rule");
    QTest::newRow("unreachable") << test::callFault(kProdShop, "down");
    QTest::newRow("undecodable") << test::shapeFault(kProdShop, test::Reply::undecodable);
  }
  void failedLoadIsNoEmptyGrid() {
    QFETCH(QJsonObject, rule);
    QVERIFY(area.open("13800000001", 1001, "康宁诊所"));
    QTRY_COMPARE(area.grid().prods().size(), 5);
    test::DevHost::addFault(rule);
    auto* list = area.top()->findChild<PagedList*>();
    QVERIFY(list);
    QTest::mouseClick(list->refreshButton(), Qt::LeftButton);
    QTRY_VERIFY(!area.grid().pager.busy());
    QTRY_COMPARE(tiles().size(), 0);
    QVERIFY(list->emptyLabel()->text().startsWith(QStringLiteral("加载失败:")));
    QVERIFY(list->emptyRefreshButton()->isVisibleTo(list));
    QVERIFY(shell.toasts().isEmpty());
    test::DevHost::setFaults({});
    QTest::mouseClick(list->emptyRefreshButton(), Qt::LeftButton);
    QTRY_COMPARE(tiles().size(), 5);
    // Nothing found is an empty success.
    area.grid().keyCtl.set("zzz");
    test::await(area.grid().getData());
    QCOMPARE(list->emptyLabel()->text(), QString::fromUtf8(PagedList::kEmptyText));
    QVERIFY(!list->emptyRefreshButton()->isVisibleTo(list));
    area.grid().keyCtl.set("");
  }

  // Replies of hostile sizes: 10,000 products are shown without a tile for
  // each (tiles come as they near the view); 100,000 exceed what the channel
  // takes in one reply, which is a failed load like any other.
  void hugeRepliesKeepTheGridAnswering() {
    QVERIFY(area.open("13800000001", 1001, "康宁诊所"));
    QTRY_COMPARE(area.grid().prods().size(), 5);
    struct Clear {
      ~Clear() { test::DevHost::setFaults({}); }
    } clear;
    auto* list = area.top()->findChild<PagedList*>();
    QVERIFY(list);
    test::DevHost::addFault(test::shapeFault(kProdShop, test::Reply::rows, 1, 0, {}, 10000));
    QTest::mouseClick(list->refreshButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(area.grid().prods().size(), 10000, 30000);
    QCOMPARE(list->count(), 10000);
    QVERIFY(list->builtCount() < 1000);
    QVERIFY(tiles().size() < 1000);
    QVERIFY(list->footer()->isHidden());  // not every tile is built yet

    test::DevHost::setFaults({test::shapeFault(kProdShop, test::Reply::rows, 1, 0, {}, 100000)});
    QTest::mouseClick(list->refreshButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!area.grid().pager.busy(), 30000);
    QTRY_VERIFY(list->emptyLabel()->text().startsWith(QStringLiteral("加载失败:")));
    test::DevHost::setFaults({});
    test::await(area.grid().getData());
    QTRY_COMPARE(tiles().size(), 5);
  }

  // Loads that overlap: only the latest reply shows, and no page twice.
  void overlappingLoadsDropStaleReplies() {
    QVERIFY(area.open("13366472024", 0, "平台"));
    QTRY_COMPARE(area.grid().prods().size(), 12);
    auto& g = area.grid();
    g.keyCtl.set("器械");
    (void)g.getData();
    g.keyCtl.set("");
    (void)g.getData();
    g.keyCtl.set("体检");
    auto last = g.getData();
    test::await(std::move(last));
    QTest::qWait(300);  // the earlier replies have arrived by now
    QCOMPARE(shown(), (QStringList{"体检报告解读服务卡", "体检前的注意事项", "老年体检套餐", "入职体检套餐"}));
    g.keyCtl.set("");
  }

  // The area goes while an editor opened from the grid is on top (the window
  // closes): the tap that opened it ends without asking for the grid again,
  // so no call is left waiting on an application that is going.
  void areaGoneWithAnEditorOpenAsksNothing() {
    QVERIFY(area.open("13800000001", 1001, "康宁诊所"));
    QTRY_COMPARE(area.grid().prods().size(), 5);
    const auto first = area.grid().prods().first();
    bool ended = false;
    [](ProdIndexController& grid, qint64 id, qint64 tp, bool& ended) -> Task<> {
      co_await grid.onTap(id, tp);
      ended = true;
    }(area.grid(), first.id(), first.tp(), ended);
    QTRY_COMPARE(area.stack().size(), 2);
    const int before = calls(kProdShop).size();
    delete area.nav();
    QTRY_VERIFY(ended);
    test::drainEvents();
    QCOMPARE(calls(kProdShop).size(), before);
  }

  // The tiles from the keyboard: Left and Right move by tile, Up and Down by
  // line, Home and End to the first tile and the last; the tile reached has
  // focus and shows whole. Places are tile indexes, `across` tiles to a line.
  void keysMoveByTile_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("lines");  // the tile reached: so many lines down
    QTest::addColumn<int>("offset");  // and so many tiles on (-1 with lines -1: the last tile)
    using K = QList<int>;
    QTest::newRow("right") << K{Qt::Key_Right} << 0 << 1;
    QTest::newRow("right, down") << K{Qt::Key_Right, Qt::Key_Down} << 1 << 1;
    QTest::newRow("down, left: the end of the first line") << K{Qt::Key_Down, Qt::Key_Left} << 0 << -1;
    QTest::newRow("up and left at the first stay") << K{Qt::Key_Up, Qt::Key_Left} << 0 << 0;
    QTest::newRow("end: the last tile") << K{Qt::Key_End} << -1 << -1;
    QTest::newRow("end, up: the line above") << K{Qt::Key_End, Qt::Key_Up} << -2 << -1;
    QTest::newRow("end, home") << K{Qt::Key_End, Qt::Key_Home} << 0 << 0;
  }
  void keysMoveByTile() {
    QFETCH(QList<int>, keys);
    QFETCH(int, lines);
    QFETCH(int, offset);
    QVERIFY(area.open("13366472024", 0, "平台"));
    QTRY_COMPARE(area.grid().prods().size(), 12);
    auto* grid = area.find<PagedList>("ProdGrid");
    QVERIFY(grid);
    QTRY_COMPARE(grid->builtCount(), 12);
    QWidget* win = shell.window();
    QApplication::setActiveWindow(win);
    QVERIFY(QTest::qWaitForWindowActive(win));
    test::drainEvents();
    int across = 0;
    while (across < 12 && grid->itemAt(across)->y() == grid->itemAt(0)->y()) ++across;
    QVERIFY2(across >= 3 && across < 12, qPrintable(QString::number(across)));
    int to = lines * across + (offset < 0 ? across - 1 : offset);
    if (lines == -1) to = 11;
    if (lines == -2) to = 11 - across;
    grid->itemAt(0)->setFocus(Qt::TabFocusReason);
    QVERIFY(grid->itemAt(0)->hasFocus());
    for (int k : keys) QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
    QWidget* tile = grid->itemAt(to);
    QCOMPARE(QApplication::focusWidget(), tile);
    QVERIFY(qobject_cast<ProdLogoWidget*>(tile));
    QScrollArea* scroll = grid->scrollArea();
    const QRect r(tile->mapTo(scroll->widget(), QPoint(0, 0)), tile->size());
    const int top = scroll->verticalScrollBar()->value();
    QVERIFY2(r.top() >= top && r.bottom() < top + scroll->viewport()->height(),
             qPrintable(QString("tile at %1, view at %2").arg(r.top()).arg(top)));
  }

  // Page after page of 20; the end of the data leaves the grid as it was and
  // a fresh load makes load-more work again.
  void loadMoreToTheEnd() {
    QVERIFY(area.open("13800000001", 1002, "益生药房"));
    for (int i = 0; i < 20; ++i) QVERIFY(prodtest::addProd(1002, 3, QStringLiteral("批量货品%1").arg(i)) > 0);
    auto& g = area.grid();
    test::await(g.getData());
    QCOMPARE(g.prods().size(), 20);
    QCOMPARE(g.page(), 2);
    QVERIFY(test::await(g.getData(false)));
    QCOMPARE(g.prods().size(), 24);
    QCOMPARE(calls(kProdShop).last().value("request").toObject().value("Page").toString(), QString("2"));
    QVERIFY(!test::await(g.getData(false)));  // code 4: the end
    QCOMPARE(g.prods().size(), 24);
    QVERIFY(g.pager.atEnd());
    QVERIFY(!test::await(g.getData(false)));  // not asked again
    test::await(g.getData());
    QVERIFY(!g.pager.atEnd());
    QCOMPARE(g.prods().size(), 20);
  }

  // "+文章": one tab, the article's caption and rows; saving closes the
  // editor, the grid reloads and the cover is stored under the new id.
  void newArticleIsSavedAndShown() {
    QVERIFY(area.open("13800000001", 1001, "康宁诊所"));
    QTRY_COMPARE(area.grid().prods().size(), 5);
    QVERIFY(area.click("ProdAddArticle"));
    QTRY_COMPARE(area.stack(), (QStringList{"/index", "/info/0/1"}));
    auto* page = qobject_cast<ProdInfoPage*>(area.top());
    QVERIFY(page);
    QCOMPARE(page->tabs(), QStringList{"基本资料"});
    QTRY_COMPARE(area.find<TextWidget>("ProdBaseTitle")->text(), QString("知识型，无物流无签收，比如：文章"));
    QVERIFY(!area.find<QWidget>("ProdBanners"));
    QVERIFY(!area.find<QWidget>("ProdAct1"));
    QVERIFY(!area.find<QWidget>("ProdExp0"));
    QVERIFY(!area.find<QWidget>("ProdDel"));
    QVERIFY(!area.find<QWidget>("ProdBodyPic"));
    QCOMPARE(area.find<TitleInputWidget>("ProdIntro")->titleText()->text(), QString("作者"));

    ProdInfoController* c = area.editor();
    QVERIFY(c);
    // Too short a name blocks the save.
    c->nameCtl.set("ab");
    const int adds = calls(kAddProd).size();
    QVERIFY(area.click("ProdSave"));
    QTest::qWait(100);
    QCOMPARE(calls(kAddProd).size(), adds);
    QVERIFY(!area.find<TitleInputWidget>("ProdName")->errorText().isEmpty());

    c->nameCtl.set("  新的科普文章  ");
    c->bodyCtl.set("# 标题\n\n正文");
    c->logo.setPicked("/tmp/cover.jpg", prodtest::jpeg());
    QVERIFY(area.click("ProdSave"));
    QTRY_COMPARE(area.stack(), QStringList{"/index"});
    QTRY_VERIFY(shell.quiet());
    const auto sent = calls(kAddProd);
    QCOMPARE(sent.size(), adds + 1);
    const QJsonObject req = sent.last().value("request").toObject();
    QCOMPARE(req.value("Alias").toString(), QString("新的科普文章"));
    QCOMPARE(req.value("TP").toString(), QString("1"));
    QCOMPARE(req.value("SID").toString(), QString("1001"));
    QCOMPARE(req.value("Body").toString(), QString("# 标题\n\n正文"));
    QTRY_COMPARE(shown().value(0), QString("新的科普文章"));
    const qint64 newId = area.grid().prods().first().id();
    QVERIFY(QFile::exists(test::DevHost::dataDir() + QStringLiteral("/qorgoods/%1.jpg").arg(newId)));
    QCOMPARE(shell.successes().size(), 1);
  }

  // A new service: Act and Exp go out only once their radios were used; a
  // cover that fails to upload after the record was added says so, and that
  // the picture is added again from the grid (the editor has closed).
  void newServiceChoicesAndFailedCover_data() {
    QTest::addColumn<bool>("useRadios");
    QTest::newRow("radios untouched") << false;
    QTest::newRow("radios used") << true;
  }
  void newServiceChoicesAndFailedCover() {
    QFETCH(bool, useRadios);
    QVERIFY(area.open("13800000001", 1001, "康宁诊所"));
    QTRY_VERIFY(area.grid().prods().size() > 0);
    QVERIFY(area.click("ProdAddService"));
    QTRY_COMPARE(area.stack(), (QStringList{"/index", "/info/0/2"}));
    ProdInfoController* c = nullptr;
    QTRY_VERIFY((c = area.editor()) && c->isLoaded());
    if (useRadios) {
      QTRY_VERIFY(area.find<QWidget>("ProdAct3"));
      QVERIFY(area.click("ProdAct3"));
      QTRY_VERIFY(area.find<QWidget>("ProdExp0"));
      QVERIFY(area.click("ProdExp0"));
    }
    c->nameCtl.set("新的理疗服务");
    c->logo.setPicked("/tmp/cover.jpg", prodtest::jpeg());
    LogoInfo::setUploaderForTest([](QString, QString, QByteArray) -> Task<int> { co_return kMioFailed; });
    const int adds = calls(kAddProd).size();
    QVERIFY(area.click("ProdSave"));
    QTRY_COMPARE(area.stack(), QStringList{"/index"});
    QTRY_VERIFY(shell.quiet());
    LogoInfo::setUploaderForTest({});
    QCOMPARE(calls(kAddProd).size(), adds + 1);
    const QJsonObject req = calls(kAddProd).last().value("request").toObject();
    QCOMPARE(req.value("TP").toString(), QString("2"));
    QCOMPARE(req.contains("Act"), useRadios);
    QCOMPARE(req.contains("Exp"), useRadios);
    if (useRadios) {
      QCOMPARE(req.value("Act").toString(), QString("3"));
      QCOMPARE(req.value("Exp").toString(), QString("0"));
    }
    QCOMPARE(shell.successes().size(), 0);
    QCOMPARE(shell.errors(),
             QStringList{"商品已添加, 但1张图片上传失败, 请在列表中打开该商品重新上传"});
  }

  // Delete at once: the grid reloads and "/list" opens over the editor; the
  // deleted product's editor then refuses save and delete.
  void deleteOpensTheListAndLocksTheEditor() {
    QVERIFY(area.open("13800000001", 1001, "康宁诊所"));
    QTRY_VERIFY(!tiles().isEmpty());
    ProdLogoWidget* tile = nullptr;
    for (auto* t : tiles())
      if (t->item().id() == 2004) tile = t;
    QVERIFY(tile);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    QTRY_COMPARE(area.stack(), (QStringList{"/index", "/info/2004/3"}));
    QTRY_VERIFY(area.editor() && area.editor()->isLoaded());
    QVERIFY(area.click("ProdDel"));
    QTRY_COMPARE(area.stack(), (QStringList{"/index", "/info/2004/3", "/list"}));
    QTRY_VERIFY(shell.quiet());
    const QJsonObject req = calls(kDelProd).last().value("request").toObject();
    QCOMPARE(req, (QJsonObject{{"ID", "2004"}}));
    QVERIFY(!shown().contains("电子血压计"));
    QVERIFY(qobject_cast<ProdIndexPage*>(area.top()));

    Nav::back(3);
    QTRY_COMPARE(area.stack(), (QStringList{"/index", "/info/2004/3"}));
    shell.displays.frames.clear();
    const int sets = calls(kSetProd).size();
    const int dels = calls(kDelProd).size();
    QVERIFY(area.click("ProdSave"));
    QVERIFY(area.click("ProdDel"));
    QTRY_COMPARE(shell.toasts().size(), 2);
    QCOMPARE(shell.toasts().first(), QString("该商品已删除，不能再保存或删除"));
    QCOMPARE(calls(kSetProd).size(), sets);
    QCOMPARE(calls(kDelProd).size(), dels);
    // Back to the grid: it reloads from page 1.
    Nav::back(3);
    QTRY_COMPARE(area.stack(), QStringList{"/index"});
  }
};

QTEST_MAIN(ItstProdGrid)
#include "itst_prod_grid.moc"
