// The promotion areas and the category entries against the dev backend: what
// each list asks for and highlights, a fresh load on every visit, the order
// stored from the top down and the reload after a failed reorder, the
// online/offline switch and delete.
#include "common/components/shop/pub_item_widget.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"
#include "hall_fixture.h"
#include "pages/hall/ad/controller.h"
#include "pages/hall/ad/view.h"
#include "pages/hall/cata/controller.h"
#include "pages/hall/cata/view.h"
#include "pages/hall/hall_nav_page.h"
#include "pages/system/main/nav.h"

#include <QToolButton>

using namespace qor;
using halltest::calls;
using halltest::lastRequest;

namespace {

const QString kGetAd = QStringLiteral("/qcata.Cata/GetAd");
const QString kSetTagInt = QStringLiteral("/qcata.Cata/SetTagInt");
const QString kActBan = QStringLiteral("/qcart.Dash/ActBan");
const QString kDelTag = QStringLiteral("/qcata.Cata/DelTag");

QWidget* makeArea(const QString& name) {
  if (name == "banner") return new BannerPage;
  if (name == "king2") return new King2Page;
  if (name == "king8") return new King8Page;
  return new CataPage;
}

PlacementController* controllerOf(const QString& name) {
  if (name == "banner") return Registry::tryFind<BannerController>();
  if (name == "king2") return Registry::tryFind<King2Controller>();
  if (name == "king8") return Registry::tryFind<King8Controller>();
  return Registry::tryFind<CataController>();
}

// Fresh loads so far (a list that shows its end also asks for page 2).
int firstPages() {
  int n = 0;
  for (const auto& c : calls(kGetAd))
    if (c.value("request").toObject().value("Page").toString() == "1") ++n;
  return n;
}

}  // namespace

class ItstHallAd : public QObject {
  Q_OBJECT
  halltest::Hall hall;
  QWidget* page = nullptr;

  PlacementListView* listView() const { return page->findChild<PlacementListView*>(); }
  QList<PubItemWidget*> rows() const {
    QList<PubItemWidget*> out;
    PagedList* l = listView()->list();
    for (int i = 0; i < l->count(); ++i)
      if (auto* r = qobject_cast<PubItemWidget*>(l->itemAt(i))) out << r;
    return out;
  }
  QStringList shownIds() const {
    QStringList out;
    if (auto* c = controllerOf(area)) {
      for (const auto& it : c->items()) out << QString::number(it.id());
    }
    return out;
  }
  QString area;
  // Opens the area page and waits for its first load.
  bool open(const QString& name) {
    area = name;
    hall.close();
    // The category page's controller lives on; a fresh one loads afresh.
    if (name == "cata") Registry::remove<CataController>();
    hall.shell.settle();
    const int before = calls(kGetAd).size();
    page = hall.host_(makeArea(name));
    if (!QTest::qWaitFor([&] { return calls(kGetAd).size() > before; }, 5000)) return false;
    PlacementController* c = controllerOf(name);
    return c && QTest::qWaitFor([c] { return !c->pager.busy(); }, 5000);
  }
  bool settled() const {
    PlacementController* c = controllerOf(area);
    return c && !c->pager.busy() && !c->act.running();
  }

 private slots:
  void initTestCase() { QVERIFY(hall.start()); }
  void cleanupTestCase() { hall.stop(); }
  void init() { hall.reset(); }

  // Each list asks with its own values and highlights its places.
  void listsAskAndHighlight_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<int>("rowsShown");
    QTest::addColumn<int>("highlighted");
    QTest::addColumn<bool>("move");
    QTest::newRow("headline") << "banner" << "首页顶部五个位置,  进入头条区及广告图在商品[发布]中设置"
                              << QJsonObject{{"TP", "2"}, {"CID", "10"}, {"OTP", "4"},
                                             {"Ban", "1"}, {"Page", "1"}}
                              << 3 << 3 << true;
    QTest::newRow("two-slot") << "king2" << "首页中上两个位置,  进入金刚区及广告图在商品[发布]中设置"
                              << QJsonObject{{"TP", "2"}, {"CID", "20"}, {"OTP", "4"},
                                             {"Ban", "1"}, {"Page", "1"}}
                              << 2 << 2 << true;
    QTest::newRow("eight-slot") << "king8" << "首页中部八个位置,  进入瓷片区及广告图在商品[发布]中设置"
                                << QJsonObject{{"TP", "2"}, {"CID", "80"}, {"OTP", "4"},
                                               {"Ban", "1"}, {"Page", "1"}}
                                << 5 << 5 << true;
    // "所有对象": CID 0, set and so sent; no move buttons, no highlight.
    QTest::newRow("all categories") << "cata" << QString()
                                    << QJsonObject{{"TP", "1"}, {"CID", "0"}, {"OTP", "4"},
                                                   {"Ban", "1"}, {"Page", "1"}}
                                    << 10 << 0 << false;
  }
  void listsAskAndHighlight() {
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QJsonObject, request);
    QFETCH(int, rowsShown);
    QFETCH(int, highlighted);
    QFETCH(bool, move);
    QVERIFY(open(name));
    QCOMPARE(lastRequest(kGetAd), request);
    QTRY_COMPARE(rows().size(), rowsShown);
    int lit = 0;
    for (auto* r : rows()) {
      if (r->isHighlighted()) ++lit;
      QCOMPARE(r->upButton() != nullptr, move);
    }
    QCOMPARE(lit, highlighted);
    // The first rows are the highlighted ones.
    for (int i = 0; i < highlighted; ++i) QVERIFY(rows().at(i)->isHighlighted());
    if (!title.isEmpty())
      QCOMPARE(page->findChild<TextWidget*>("HallTitle")->text(), title);
    QVERIFY(hall.shell.toasts().isEmpty());
  }

  // The hall's rail: an area page and its controller go when the rail leaves
  // them, and come back with a fresh load.
  void areasLoadOnEveryVisit() {
    auto* nav = hall.host_(new HallNavPage);
    page = nav;
    QCOMPARE(nav->destinations().size(), 4);
    QStringList labels;
    for (auto* d : nav->destinations()) labels << d->label();
    QCOMPARE(labels, (QStringList{"分类管理", "头条区", "金刚区", "瓷片区"}));
    QCOMPARE(nav->page(0)->objectName(), QString("CataPage"));
    // The category page loads its tree, then its entries.
    QTRY_VERIFY(Registry::tryFind<CataController>() &&
                Registry::tryFind<CataController>()->pager.count() > 0);
    QTRY_VERIFY(!Registry::tryFind<CataController>()->pager.busy());
    QTest::qWait(50);
    const int before = firstPages();
    QTest::mouseClick(nav->destinations().at(1), Qt::LeftButton);
    QCOMPARE(nav->page(1)->objectName(), QString("BannerPage"));
    QTRY_COMPARE(firstPages(), before + 1);
    QTest::mouseClick(nav->destinations().at(2), Qt::LeftButton);
    QVERIFY(!nav->page(1));
    hall.shell.settle();
    QVERIFY(!Registry::isCreated<BannerController>());
    QTRY_COMPARE(firstPages(), before + 2);
    QTest::mouseClick(nav->destinations().at(1), Qt::LeftButton);
    QTRY_COMPARE(firstPages(), before + 3);
    QCOMPARE(lastRequest(kGetAd).value("CID").toString(), QString("10"));
    // The category page stays, with its controller.
    QTest::mouseClick(nav->destinations().at(0), Qt::LeftButton);
    QCOMPARE(nav->page(0)->objectName(), QString("CataPage"));
    QCOMPARE(nav->selectedIndex(), 0);
  }

  // A, B, C: moving C up stores Hat 3 on A, 2 on C, 1 on B, one call after
  // the other, and the reload shows A, C, B.
  void reorderStoresFromTheTop() {
    QVERIFY(open("banner"));
    QTRY_COMPARE(shownIds(), (QStringList{"3011", "3012", "3013"}));
    const int before = calls(kSetTagInt).size();
    // The first row up and the last down send nothing.
    QTest::mouseClick(rows().first()->upButton(), Qt::LeftButton);
    QTest::mouseClick(rows().last()->downButton(), Qt::LeftButton);
    QCOMPARE(calls(kSetTagInt).size(), before);
    QTest::mouseClick(rows().at(2)->upButton(), Qt::LeftButton);
    // While the order is sent, no row can be moved again.
    QVERIFY(controllerOf(area)->act.running());
    for (auto* r : rows()) QVERIFY(!r->upButton()->isEnabled());
    QTRY_VERIFY(settled());
    const auto sent = calls(kSetTagInt).mid(before);
    QStringList got;
    for (const auto& c : sent) {
      const QJsonObject r = c.value("request").toObject();
      got << r.value("ID").toString() + "=" + r.value("Value").toString();
      QCOMPARE(r.value("Key").toString(), QString("Hat"));
    }
    QCOMPARE(got, (QStringList{"3011=3", "3013=2", "3012=1"}));
    QTRY_COMPARE(shownIds(), (QStringList{"3011", "3013", "3012"}));
    for (auto* r : rows()) QVERIFY(r->upButton()->isEnabled());
    QVERIFY(hall.shell.toasts().isEmpty());
  }

  // A reorder that fails half-way, by a reply code or in the transport: the
  // rest is not sent, the error names it, and the list shows what the backend
  // holds.
  void failedReorderReloads() {
    // By a reply code: the third entry was deleted meanwhile.
    QVERIFY(open("king8"));
    QTRY_COMPARE(shownIds(), (QStringList{"3016", "3017", "3018", "3019", "3020"}));
    QCOMPARE(halltest::delTag(3018), 0);
    int before = calls(kSetTagInt).size();
    int loads = firstPages();
    QTest::mouseClick(rows().at(0)->downButton(), Qt::LeftButton);
    QTRY_VERIFY(settled());
    QCOMPARE(calls(kSetTagInt).size(), before + 3);  // 3017, 3016, then 3018 fails
    QCOMPARE(firstPages(), loads + 1);
    QCOMPARE(hall.shell.toasts(), QStringList{"更新数据失败:(4)标签不存在"});
    QCOMPARE(shownIds(), (QStringList{"3017", "3016", "3019", "3020"}));

    // In the transport: the first call fails, the former order comes back.
    hall.shell.displays.frames.clear();
    QVERIFY(open("king2"));
    QTRY_COMPARE(shownIds(), (QStringList{"3014", "3015"}));
    halltest::injectFault(kSetTagInt, {{"ID", "3015"}});
    before = calls(kSetTagInt).size();
    loads = firstPages();
    QTest::mouseClick(rows().at(0)->downButton(), Qt::LeftButton);
    QCOMPARE(shownIds(), (QStringList{"3015", "3014"}));  // moved on screen at once
    QTRY_VERIFY(settled());
    QCOMPARE(calls(kSetTagInt).size(), before + 1);
    QCOMPARE(firstPages(), loads + 1);
    QCOMPARE(hall.shell.toasts(), QStringList{"更新数据失败:无法连接服务器，请稍后重试（injected failure）"});
    QCOMPARE(shownIds(), (QStringList{"3014", "3015"}));
    for (auto* r : rows()) QVERIFY(r->downButton()->isEnabled());
  }

  // The next page only at the user's gesture; a code-0 page without rows
  // ends that load as succeeded ("加载更多"), code 4 ends the data.
  void nextPageEndsEveryLoad() {
    using test::Reply;
    test::DevHost::addFault(test::shapeFault(kGetAd, Reply::empty, 2));
    QVERIFY(open("banner"));
    QTRY_COMPARE(rows().size(), 3);
    PagedList* list = listView()->list();
    auto pages = [] {
      QStringList out;
      for (const auto& c : calls(kGetAd)) out << c.value("request").toObject().value("Page").toString();
      return out;
    };
    const int before = pages().size();
    QTest::qWait(200);
    QCOMPARE(pages().size(), before);  // rows short of the view ask nothing by themselves
    QCOMPARE(list->footer()->text(), QString::fromUtf8(PagedList::kMoreText));
    struct Step {
      const char* page;
      const char* footer;
    };
    for (const Step& step : {Step{"2", PagedList::kMoreText}, Step{"3", PagedList::kEndText}}) {
      QTest::mouseClick(list->footer(), Qt::LeftButton);
      QTRY_VERIFY(settled());
      QTRY_COMPARE(list->footer()->text(), QString::fromUtf8(step.footer));
      QTest::qWait(200);
      QCOMPARE(pages().mid(before).last(), QString(step.page));
    }
    QCOMPARE(pages().mid(before), (QStringList{"2", "3"}));
    QCOMPARE(rows().size(), 3);
    QVERIFY(hall.shell.toasts().isEmpty());
  }

  // A reorder keeps the rows that did not move (same widgets), and only the
  // moved ones are built again.
  void reorderKeepsUnmovedRows() {
    QVERIFY(open("king8"));
    QTRY_VERIFY(rows().size() >= 3);
    QStringList ids = shownIds();
    const int n = int(ids.size());
    const QList<PubItemWidget*> before = rows();
    QTest::mouseClick(rows().at(n - 1)->upButton(), Qt::LeftButton);
    QTRY_VERIFY(settled());
    ids.swapItemsAt(n - 2, n - 1);
    QTRY_COMPARE(shownIds(), ids);
    const QList<PubItemWidget*> after = rows();
    // Compared as addresses only: a row that went is deleted.
    for (int i = 0; i < n - 2; ++i) QVERIFY2(after.at(i) == before.at(i), qPrintable(QString::number(i)));
    QVERIFY(after.at(n - 2) != before.at(n - 2));
    for (auto* r : after) QVERIFY(r->upButton()->isEnabled());
  }

  // A load that fails on its way is no empty area: "加载失败" and "刷新".
  void failedLoadIsNoEmptyList_data() {
    QTest::addColumn<QJsonObject>("rule");
    QTest::newRow("unreachable") << test::callFault(kGetAd, "down");
    QTest::newRow("undecodable") << test::shapeFault(kGetAd, test::Reply::undecodable);
  }
  void failedLoadIsNoEmptyList() {
    QFETCH(QJsonObject, rule);
    test::DevHost::addFault(rule);
    QVERIFY(open("banner"));
    PagedList* list = listView()->list();
    QTRY_VERIFY(list->emptyLabel()->text().startsWith(QString::fromUtf8(PagedList::kFailText)));
    QVERIFY(list->emptyRefreshButton()->isVisibleTo(list));
    QCOMPARE(rows().size(), 0);
    halltest::clearFaults();
    QTest::mouseClick(list->emptyRefreshButton(), Qt::LeftButton);
    QTRY_COMPARE(rows().size(), 3);
    QVERIFY(list->emptyLabel()->isHidden());
  }

  // ActBan carries the entry, its states, the user and the list's name.
  void switchSendsTheListsName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("info");
    QTest::newRow("headline") << "banner" << "头条区管理";
    QTest::newRow("two-slot") << "king2" << "金刚区管理";
    QTest::newRow("eight-slot") << "king8" << "瓷片区管理";
    QTest::newRow("category") << "cata" << "分类管理";
  }
  void switchSendsTheListsName() {
    QFETCH(QString, name);
    QFETCH(QString, info);
    QVERIFY(open(name));
    QTRY_VERIFY(!rows().isEmpty());
    const qcata::AdItem item = controllerOf(name)->items().first();
    const qint64 next = item.stat() > 0 ? 0 : 1;
    QCOMPARE(rows().first()->toggleButton()->texts().last(),
             item.stat() == 1 ? QString("下线") : QString("上线"));
    const int before = calls(kActBan).size();
    QTest::mouseClick(rows().first()->toggleButton(), Qt::LeftButton);
    QTRY_VERIFY(settled());
    QCOMPARE(calls(kActBan).size(), before + 1);
    QJsonObject want{{"TP", "2"},
                     {"OID", QString::number(item.id())},
                     {"Prev", QString::number(item.stat())},
                     {"Next", QString::number(next)},
                     {"AID", "1"},
                     {"Actor", "超级管理员"},
                     {"Action", next == 0 ? "下线" : "上线"},
                     {"Info", info},
                     {"Shop", "平台"}};
    QCOMPARE(lastRequest(kActBan), want);
    QTRY_COMPARE(controllerOf(name)->items().first().stat(), next);
    QVERIFY(hall.shell.toasts().isEmpty());
  }

  // A refused switch and a refused delete say so with the list's text.
  void refusedChangesAreReported_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("toast");
    QTest::newRow("area switch") << "banner" << "toggle" << "修改失败:(4)标签不存在";
    QTest::newRow("category switch") << "cata" << "toggle" << "上线操作失败:(4)标签不存在";
    QTest::newRow("delete") << "banner" << "delete" << "删除数据失败:(4)标签不存在";
  }
  void refusedChangesAreReported() {
    QFETCH(QString, name);
    QFETCH(QString, button);
    QFETCH(QString, toast);
    QVERIFY(open(name));
    QTRY_VERIFY(!rows().isEmpty());
    const QStringList before = shownIds();
    QCOMPARE(halltest::delTag(controllerOf(name)->items().first().id()), 0);
    auto* r = rows().first();
    QTest::mouseClick(button == "toggle" ? r->toggleButton() : r->deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(settled());
    QCOMPARE(hall.shell.toasts(), QStringList{toast});
    QCOMPARE(shownIds(), before);  // unchanged until the next load
  }

  // Delete sends the entry's id and reloads.
  void deleteReloads() {
    QVERIFY(open("king8"));
    QTRY_VERIFY(rows().size() >= 2);
    const QString id = shownIds().first();
    QTest::mouseClick(rows().first()->deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(settled());
    QCOMPARE(lastRequest(kDelTag), (QJsonObject{{"ID", id}}));
    QTRY_VERIFY(!shownIds().contains(id));
    QVERIFY(hall.shell.toasts().isEmpty());
  }

  // A switch asked for while the session is still loading the profile waits
  // for it: the entry never names user 0 or an empty actor.
  void switchWaitsForTheProfile() {
    QVERIFY(open("king2"));
    QTRY_VERIFY(!rows().isEmpty());
    const qint64 id = controllerOf(area)->items().first().id();
    Session& s = hall.shell.renewSession();  // restores the stored login in the background
    QVERIFY(s.restoring());
    QCOMPARE(s.profile().id(), 0);
    const int before = calls(kActBan).size();
    QTest::mouseClick(rows().first()->toggleButton(), Qt::LeftButton);
    QTRY_VERIFY(settled());
    QCOMPARE(calls(kActBan).size(), before + 1);
    const QJsonObject sent = lastRequest(kActBan);
    QCOMPARE(sent.value("OID").toString(), QString::number(id));
    QCOMPARE(sent.value("AID").toString(), QString("1"));
    QCOMPARE(sent.value("Actor").toString(), QString("超级管理员"));
  }
};

QTEST_MAIN(ItstHallAd)
#include "itst_hall_ad.moc"
