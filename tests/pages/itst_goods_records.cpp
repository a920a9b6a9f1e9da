// The records of the catalogue and questionnaire screens as a person meets
// them against the dev backend: a failed load says so with 刷新 and offers
// nothing to edit, a write pressed again while what follows it is late is
// sent once, a press right after the result shows is sent, a write left
// unanswered by a closed screen is not sent again by the screen reopened, and
// nothing typed is overwritten or dropped without a word.
#include "ai/ai_fixture.h"
#include "common/frame/registry.h"
#include "common/widgets/button_awe_widget.h"
#include "common/widgets/failure_block.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/paged_list.h"
#include "pages/ai/body/controller.h"
#include "pages/ai/body/view.h"
#include "pages/ai/check/controller.h"
#include "pages/ai/check/view.h"
#include "common/components/shop/pub_item_widget.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/input_widget.h"
#include "common/widgets/text_field.h"
#include "pages/hall/ad/controller.h"
#include "pages/hall/ad/view.h"
#include "pages/hall/cata/controller.h"
#include "pages/hall/cata/view.h"
#include "pages/prod/info/base_page.h"
#include "pages/prod/info/controller.h"
#include "pages/prod/pub/controller.h"
#include "pages/prod/pub/view.h"
#include "support/devhost.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace qor;
using aitest::kAdd;
using aitest::kDel;
using aitest::kGet;
using aitest::kSet;

namespace {
const bool kNoStackDump = qputenv("QTEST_DISABLE_STACK_DUMP", "1");
const QString kStored = QStringLiteral("[{\"id\":\"1\",\"tp\":0,\"awes\":[]}]");
constexpr int kLateMs = 1500;

enum class Write { tplAdd, tplDel, tplRename, tplSave, tplSort, bankSave };

// The writes of the product's basic data and of the hall.
enum class Goods { baseSave, baseDel, adToggle, adReorder, adDel, cataAdd, cataDel, cataSave };

const QString kGetProd = QStringLiteral("/qshop.Prod/GetProd");
const QString kSetProd = QStringLiteral("/qshop.Prod/SetProd");
const QString kDelProd = QStringLiteral("/qshop.Prod/DelProd");
const QString kGetAd = QStringLiteral("/qcata.Cata/GetAd");
const QString kGetCata = QStringLiteral("/qcata.Cata/GetCata");
const QString kBaseTag = QStringLiteral("goodsbase");

qint64 newProduct(const QString& alias) {
  qshop::ProdInfo p;
  p.set_sid(0);
  p.set_tp(2);
  p.set_alias(alias.toStdString());
  auto r = test::await([](qshop::ProdInfo p) -> Task<Reply<qshop::BaseResp>> {
    co_return co_await QorProd::to().addProd(p);
  }(p));
  return r && r->code() == 0 ? QString::fromStdString(r->data()).toLongLong() : 0;
}

// A headline entry of a new product, first in the list (the highest weight).
qint64 newHeadline() {
  const qint64 prod = newProduct(QStringLiteral("头条测试品"));
  if (prod == 0) return 0;
  qcata::TagInfo t;
  t.set_oid(prod);
  t.set_otp(4);
  t.set_tp(2);
  t.set_cid(10);
  t.set_hat(QDateTime::currentSecsSinceEpoch());
  t.set_stat(1);
  auto r = test::await([](qcata::TagInfo t) -> Task<Reply<qcata::BaseResp>> {
    co_return co_await QorCata::to().addTag(t);
  }(t));
  return r && r->code() == 0 ? QString::fromStdString(r->data()).toLongLong() : 0;
}

qint64 newCategory() {
  qcata::CataInfo c;
  c.set_parentid(0);
  c.set_alias("记录测试分类");
  auto r = test::await([](qcata::CataInfo c) -> Task<Reply<qcata::BaseResp>> {
    co_return co_await QorCata::to().addCata(c);
  }(c));
  return r && r->code() == 0 ? QString::fromStdString(r->data()).toLongLong() : 0;
}

}  // namespace

Q_DECLARE_METATYPE(Write)
Q_DECLARE_METATYPE(Goods)

class ItstGoodsRecords : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  std::unique_ptr<QWidget> page;

  AiBodyController* body() const { return Registry::tryFind<AiBodyController>(); }
  AiCheckController* check() const { return Registry::tryFind<AiCheckController>(); }
  template <class W = QWidget>
  W* named(const QString& name) const {
    if (!page) return nullptr;
    for (W* w : page->findChildren<W*>(name))
      if (w->isVisibleTo(page.get())) return w;
    return nullptr;
  }
  bool enabled(const QString& name) const {
    QWidget* w = named(name);
    return w && w->isEnabled();
  }
  template <class P>
  void host(P* p) {
    page.reset(p);
    page->resize(1500, 900);
    page->show();
  }
  // The bank, with a controller of its own (it outlives its page otherwise).
  void openBank() {
    page.reset();
    Registry::remove<AiBodyController>();
    shelltest::Shell::settle();
    host(new AiBodyPage);
  }
  bool openTemplates() {
    const int g0 = aitest::count(kGet);
    host(new AiCheckPage);
    return QTest::qWaitFor(
        [&] { return aitest::count(kGet) > g0 && check() && check()->state.shown(); }, 5000);
  }
  QWidget* tplRowButton(int row, const char* which) const {
    auto rows = page->findChildren<ButtonAweWidget*>("AiTpl");
    for (ButtonAweWidget* r : rows) {
      if (!r->isVisibleTo(page.get()) || --row >= 0) continue;
      if (QByteArray(which) == "del") return r->deleteButton();
      if (QByteArray(which) == "down") return r->downButton();
      return r->upButton();
    }
    return nullptr;
  }
  void seedTemplates() {
    for (const auto& t : aitest::cards(2)) QVERIFY(aitest::delCard(t.id()));
    for (int i = 0; i < 3; ++i)
      QVERIFY(aitest::addCard(2, i, QStringLiteral("模板%1").arg(i + 1), kStored) > 0);
  }
  // Presses the write's control once, on a screen that shows its record.
  void press(Write w) {
    switch (w) {
      case Write::tplAdd:
        if (!check()->isNewTpl) QTest::mouseClick(named("AiTplNew"), Qt::LeftButton);
        QTRY_VERIFY(named("AiTplAddButton"));
        QTest::mouseClick(named("AiTplAddButton"), Qt::LeftButton);
        break;
      case Write::tplDel: QTest::mouseClick(tplRowButton(0, "del"), Qt::LeftButton); break;
      case Write::tplRename:
        check()->nameCtl.set(check()->nameCtl() + QStringLiteral("x"));
        check()->onChange();
        QTRY_VERIFY(named("AiTplRenButton"));
        QTest::mouseClick(named("AiTplRenButton"), Qt::LeftButton);
        break;
      case Write::tplSave: QTest::mouseClick(named("AiCheckSave"), Qt::LeftButton); break;
      case Write::tplSort: QTest::mouseClick(tplRowButton(0, "down"), Qt::LeftButton); break;
      case Write::bankSave: QTest::mouseClick(named("AiBodySave"), Qt::LeftButton); break;
    }
  }
  static QString method(Write w) {
    switch (w) {
      case Write::tplAdd: return kAdd;
      case Write::tplDel: return kDel;
      default: return kSet;
    }
  }
  // What follows the write: the reload, or nothing but the write itself.
  static QString after(Write w) {
    return w == Write::tplAdd || w == Write::tplDel ? kGet : method(w);
  }
  bool running(Write w) const {
    return w == Write::bankSave ? body() && body()->save.running() : check() && check()->write.running();
  }
  void openFor(Write w) {
    if (w == Write::bankSave) {
      openBank();
      QTRY_VERIFY(body() && body()->state.shown());
      body()->onTapCode(101);
      body()->onAddTopic(TopicTp::branch);
      return;
    }
    QVERIFY(openTemplates());
  }

  // ---- the product's basic data and the hall ----
  qint64 goodsId = 0;  // the product, entry or category the write acts on
  int perPress = 1;    // calls of the write one press sends
  Action prodProbe{nullptr, {}, QStringLiteral("prod.save")};
  Action adProbe{nullptr, {}, QStringLiteral("hall.ad:banner")};
  Action cataProbe{nullptr, {}, QStringLiteral("hall.cata")};

  ProdInfoController* base() const { return Registry::tryFind<ProdInfoController>(kBaseTag); }
  CataController* cata() const { return Registry::tryFind<CataController>(); }
  static QString method(Goods w) {
    switch (w) {
      case Goods::baseSave: return kSetProd;
      case Goods::baseDel: return kDelProd;
      case Goods::adToggle: return QStringLiteral("/qcart.Dash/ActBan");
      case Goods::adReorder: return QStringLiteral("/qcata.Cata/SetTagInt");
      case Goods::adDel: return QStringLiteral("/qcata.Cata/DelTag");
      case Goods::cataAdd: return QStringLiteral("/qcata.Cata/AddCata");
      case Goods::cataDel: return QStringLiteral("/qcata.Cata/DelCata");
      case Goods::cataSave: return QStringLiteral("/qcata.Cata/SetCata");
    }
    return {};
  }
  // The reload that shows what the write did.
  static QString reload(Goods w) {
    switch (w) {
      case Goods::baseSave: return kGetProd;
      case Goods::baseDel: return kDelProd;  // the editor goes: nothing of it is read again
      case Goods::adToggle:
      case Goods::adReorder:
      case Goods::adDel: return kGetAd;
      default: return kGetCata;
    }
  }
  bool isBase(Goods w) const { return w == Goods::baseSave || w == Goods::baseDel; }
  bool isAd(Goods w) const { return w == Goods::adToggle || w == Goods::adReorder || w == Goods::adDel; }
  bool running(Goods w) const {
    return isBase(w) ? prodProbe.running() : isAd(w) ? adProbe.running() : cataProbe.running();
  }
  QList<PubItemWidget*> adRows() const {
    QList<PubItemWidget*> out;
    auto* view = page ? page->findChild<PlacementListView*>() : nullptr;
    if (!view) return out;
    for (int i = 0; i < view->list()->count(); ++i)
      if (auto* r = qobject_cast<PubItemWidget*>(view->list()->itemAt(i))) out << r;
    return out;
  }
  // The row of the entry made for the write; -1 when it is not shown.
  int adRow() const {
    auto* c = Registry::tryFind<BannerController>();
    if (!c) return -1;
    for (int i = 0; i < c->items().size() && i < adRows().size(); ++i)
      if (c->items().at(i).id() == goodsId) return i;
    return -1;
  }
  void openBase(qint64 id) {
    host(new ProdBasePage(kBaseTag, QString::number(id), QStringLiteral("2")));
    QTRY_VERIFY(base() && base()->state.shown());
    QTRY_VERIFY(enabled("ProdSave"));
  }
  void openBanner() {
    host(new BannerPage);
    auto* c = Registry::tryFind<BannerController>();
    QVERIFY(c);
    QTRY_VERIFY(!c->pager.busy() && !adRows().isEmpty());
  }
  void openCata() {
    Registry::remove<CataController>();
    host(new CataPage);
    QTRY_VERIFY(cata() && cata()->treeState.shown() && !cata()->pager.busy());
  }
  void cataTrigger(const QString& item) {
    QMenu* m = static_cast<CataPage*>(page.get())->makeMenu(page.get());
    for (QAction* a : m->actions())
      if (a->text() == item) a->trigger();
    m->deleteLater();
  }
  void cataType(const QString& text) {
    auto* in = named<InputWidget>("CataName");
    QVERIFY(in);
    QLineEdit* l = in->field()->lineEdit();
    l->setFocus();
    l->selectAll();
    QTest::keyClick(l, Qt::Key_Backspace);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(l, &commit);
  }
  // Opens the screen of `w` on a record of its own (made for it).
  void openFor(Goods w) {
    perPress = 1;
    if (isBase(w)) {
      goodsId = newProduct(QStringLiteral("记录测试品"));
      QVERIFY(goodsId > 0);
      openBase(goodsId);
    } else if (isAd(w)) {
      goodsId = newHeadline();
      QVERIFY(goodsId > 0);
      openBanner();
      QTRY_VERIFY(adRow() >= 0);
      if (w == Goods::adReorder) perPress = int(Registry::find<BannerController>().items().size());
    } else {
      goodsId = newCategory();
      QVERIFY(goodsId > 0);
      openCata();
      if (w != Goods::cataAdd) {
        cata()->onCataTap(QString::number(goodsId));
        QTRY_VERIFY(!cata()->pager.busy() && cata()->cataId == goodsId);
      }
    }
  }
  // Presses the write's control once, as a person does.
  void press(Goods w) {
    switch (w) {
      case Goods::baseSave: QTest::mouseClick(named("ProdSave"), Qt::LeftButton); break;
      case Goods::baseDel: QTest::mouseClick(named("ProdDel"), Qt::LeftButton); break;
      case Goods::adToggle:
      case Goods::adReorder:
      case Goods::adDel: {
        // The entry made for the write (once gone, the first one); a
        // reorder moves the first row down.
        const auto rows = adRows();
        QVERIFY(!rows.isEmpty());
        PubItemWidget* row = w == Goods::adReorder || adRow() < 0 ? rows.first() : rows.at(adRow());
        QWidget* b = w == Goods::adToggle ? row->toggleButton()
                     : w == Goods::adDel  ? row->deleteButton()
                                          : row->downButton();
        QTest::mouseClick(b, Qt::LeftButton);
        break;
      }
      case Goods::cataAdd: cataTrigger(QStringLiteral("加根分类")); break;
      case Goods::cataDel: cataTrigger(QStringLiteral("删除")); break;
      case Goods::cataSave:
        if (!named("CataSave")) cataType(QStringLiteral("改名%1").arg(QDateTime::currentMSecsSinceEpoch() % 1000));
        QTRY_VERIFY(named("CataSave"));
        QTest::mouseClick(named("CataSave"), Qt::LeftButton);
        break;
    }
  }
  // Leaves the screen of `w`: its page and its controller go.
  void leave(Goods w) {
    page.reset();
    if (isBase(w)) Registry::remove<ProdInfoController>(kBaseTag);
    if (!isBase(w) && !isAd(w)) Registry::remove<CataController>();
    shelltest::Shell::settle();
  }

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void init() {
    auto& s = shell.fresh();
    QVERIFY(shelltest::enter(s, "13366472024", 0, "平台"));
    for (const auto& t : aitest::cards(1)) QVERIFY(aitest::delCard(t.id()));
    QVERIFY(aitest::addCard(1, 101, "左臂", kStored) > 0);
    seedTemplates();
  }
  void cleanup() {
    QVERIFY(test::DevHost::setFaults({}));
    // Writes still under way end before the next test.
    QTRY_VERIFY(!running(Write::bankSave) && !running(Write::tplAdd));
    QTRY_VERIFY(!prodProbe.running() && !adProbe.running() && !cataProbe.running());
    page.reset();
    Registry::remove<AiBodyController>();
    Registry::remove<ProdInfoController>(kBaseTag);
    Registry::remove<CataController>();
    QTRY_VERIFY(shelltest::Shell::quiet());
    shelltest::Shell::settle();
  }
  void cleanupTestCase() {
    page.reset();
    env.stop();
  }

  // Every record of these screens whose load fails: the page says so with
  // 刷新 and offers nothing to edit; 刷新 with the fault gone shows it whole.
  void failedLoadSaysSo_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QJsonArray>("faults");
    QTest::addColumn<QString>("cause");
    const QJsonArray refused{test::replyFault(kGet, 5, "busy")};
    const QJsonArray down{test::callFault(kGet, "down")};
    QTest::newRow("bank refused") << "bank" << refused << "服务器开小差儿了:(5)busy";
    QTest::newRow("bank on its way") << "bank" << down << "系统错误:无法连接服务器，请稍后重试（down）";
    QTest::newRow("templates refused") << "templates" << refused << "服务器开小差儿了:(5)busy";
    QTest::newRow("templates on its way")
        << "templates" << down << "系统错误:无法连接服务器，请稍后重试（down）";
  }
  void failedLoadSaysSo() {
    QFETCH(QString, screen);
    QFETCH(QJsonArray, faults);
    QFETCH(QString, cause);
    QVERIFY(test::DevHost::setFaults(faults));
    const bool bank = screen == "bank";
    const QString block = bank ? "AiBodyLoadFailed" : "AiCheckLoadFailed";
    const QString retry = bank ? "AiBodyLoadRetry" : "AiCheckLoadRetry";
    const QString save = bank ? "AiBodySave" : "AiCheckSave";
    if (bank) openBank();
    else host(new AiCheckPage);
    QTRY_VERIFY(named<TextWidget>(block));
    QCOMPARE(named<TextWidget>(block)->text(), cause);
    QVERIFY(!named("topics"));
    QVERIFY(!enabled(save));
    if (bank) {
      // A part chosen meanwhile offers nothing either.
      body()->onTapCode(101);
      shelltest::Shell::settle();
      QVERIFY(!named("topics"));
    } else {
      QVERIFY(!named("AiTplNameBox"));
    }
    QVERIFY(test::DevHost::setFaults({}));
    QTest::mouseClick(named(retry), Qt::LeftButton);
    QTRY_VERIFY(!named(block));
    QTRY_VERIFY(named("topics"));
    QTRY_VERIFY(enabled(save));
    // The selected record shows what is stored for it.
    if (bank) QCOMPARE(body()->tops.size(), 1);
    else QCOMPARE(check()->nameCtl(), QString("模板1"));
  }

  // The bank: a part chosen while the cards had not come, then a load that
  // succeeds: the part shows its stored topics, and 保存 sends them, never
  // what could have been typed over the card unseen.
  void bankNeverSavesOverAnUnshownCard() {
    QVERIFY(test::DevHost::setFaults({test::replyFault(kGet, 5, "busy")}));
    openBank();
    QTRY_VERIFY(body()->state.failed());
    body()->onTapCode(101);
    QVERIFY(!body()->canEdit());
    QVERIFY(test::DevHost::setFaults({}));
    QTest::mouseClick(named("AiBodyLoadRetry"), Qt::LeftButton);
    QTRY_VERIFY(named("topics"));
    QCOMPARE(body()->bodyCode, 101);
    QCOMPARE(body()->tops.size(), 1);
    QVERIFY(!body()->hasUnsavedEdits());
    const int s0 = aitest::count(kSet), a0 = aitest::count(kAdd);
    QTest::mouseClick(named("AiBodySave"), Qt::LeftButton);
    QTRY_COMPARE(aitest::count(kSet), s0 + 1);
    QCOMPARE(aitest::count(kAdd), a0);
    const auto sent = aitest::requests(kSet, s0).first();
    QCOMPARE(sent.value("ID").toString(), QString::number(body()->bodyCards.value(101).id()));
    QCOMPARE(QJsonDocument::fromJson(sent.value("Body").toString().toUtf8()).array().size(), 1);
  }

  // Topics typed for a part stay with it while another part, or the whole
  // body (←), is chosen; they show again when it is chosen back.
  void bankKeepsUnsavedTopicsPerPart() {
    openBank();
    QTRY_VERIFY(body()->state.shown());
    body()->onTapCode(101);
    body()->onAddTopic(TopicTp::branch);
    QCOMPARE(body()->tops.size(), 2);
    body()->onTapCode(102);
    QVERIFY(body()->tops.isEmpty());
    body()->onAddTopic(TopicTp::main);
    body()->onTapCode(0);  // the back arrow
    QVERIFY(body()->hasUnsavedEdits());
    body()->onTapCode(101);
    QCOMPARE(body()->tops.size(), 2);
    body()->onTapCode(102);
    QCOMPARE(body()->tops.size(), 1);
    // Saved, a part's topics are no longer kept aside.
    QTest::mouseClick(named("AiBodySave"), Qt::LeftButton);
    QTRY_VERIFY(body()->bodyCards.contains(102));
    QVERIFY(!body()->drafts().contains(102));
    QVERIFY(body()->drafts().contains(101));
  }

  // A template's name typed and not confirmed with 确定 goes with 保存.
  void templateNameGoesWithSave() {
    QVERIFY(openTemplates());
    check()->nameCtl.set(QStringLiteral("新名字"));
    check()->onChange();
    QTRY_VERIFY(named("AiTplRenButton"));
    const int s0 = aitest::count(kSet);
    QTest::mouseClick(named("AiCheckSave"), Qt::LeftButton);
    QTRY_COMPARE(aitest::count(kSet), s0 + 1);
    QCOMPARE(aitest::requests(kSet, s0).first().value("Title").toString(), QString("新名字"));
    QTRY_VERIFY(!check()->isChange());
    QTRY_VERIFY(!named("AiTplRenButton"));
  }

  // (a) pressed 2 and 3 times while what follows is late: one write.
  void writes_data() {
    QTest::addColumn<Write>("write");
    QTest::newRow("template add") << Write::tplAdd;
    QTest::newRow("template delete") << Write::tplDel;
    QTest::newRow("template rename") << Write::tplRename;
    QTest::newRow("template save") << Write::tplSave;
    QTest::newRow("template sort") << Write::tplSort;
    QTest::newRow("bank save") << Write::bankSave;
  }
  void pressedAgainWhileLate_data() { writes_data(); }
  void pressedAgainWhileLate() {
    QFETCH(Write, write);
    openFor(write);
    QVERIFY(test::DevHost::setFaults({test::delayFault(after(write), kLateMs)}));
    const int n0 = aitest::count(method(write));
    press(write);
    QTRY_VERIFY(running(write));
    for (int i = 0; i < 2; ++i) {
      if (write == Write::tplRename) {
        // Its button is off, and the controller refuses all the same.
        if (QWidget* b = named("AiTplRenButton")) QVERIFY(!b->isEnabled());
        (void)check()->onRenTpl();
      } else {
        press(write);
      }
    }
    QTRY_VERIFY(!running(write));
    shelltest::callsLogged();  // every call the presses made is in the log
    QCOMPARE(aitest::count(method(write)) - n0, write == Write::tplSort ? 3 : 1);
  }

  // (b) the reload after the write fails: nothing of the old list acts, and
  // the page says so.
  void reloadFailsAfterWrite_data() {
    QTest::addColumn<Write>("write");
    QTest::newRow("template add") << Write::tplAdd;
    QTest::newRow("template delete") << Write::tplDel;
  }
  void reloadFailsAfterWrite() {
    QFETCH(Write, write);
    openFor(write);
    QVERIFY(test::DevHost::setFaults({test::replyFault(kGet, 5, "busy")}));
    press(write);
    QTRY_VERIFY(named("AiCheckLoadFailed"));
    QVERIFY(!running(write));
    QVERIFY(check()->state.stale());
    QVERIFY(!enabled("AiCheckSave"));
    QVERIFY(!named("topics"));
    for (QWidget* b : {tplRowButton(0, "del"), tplRowButton(0, "down")})
      if (b) QVERIFY(!b->isEnabled());
    const int d0 = aitest::count(kDel);
    (void)check()->onDelTpl(0);
    QCOMPARE(aitest::count(kDel), d0);
  }

  // (c) pressed again within a second of the result showing: a second write.
  void pressedRightAfterResult_data() { writes_data(); }
  void pressedRightAfterResult() {
    QFETCH(Write, write);
    openFor(write);
    const int n0 = aitest::count(method(write));
    const int per = write == Write::tplSort ? 3 : 1;
    press(write);
    QTRY_VERIFY(!running(write) && aitest::count(method(write)) == n0 + per);
    // The overlay's fade is under way: the control acts all the same (a move
    // button takes no second half of a double click).
    QTest::qWait(write == Write::tplSort ? QApplication::doubleClickInterval() + 50 : 100);
    press(write);
    QTRY_COMPARE(aitest::count(method(write)), n0 + 2 * per);
  }

  // (d) the screen left and reopened while the write is unanswered: the
  // reopened screen does not send it again, and shows it once answered.
  void leftAndReopened_data() {
    QTest::addColumn<Write>("write");
    QTest::newRow("template add") << Write::tplAdd;
    QTest::newRow("template delete") << Write::tplDel;
    QTest::newRow("template save") << Write::tplSave;
  }
  void leftAndReopened() {
    QFETCH(Write, write);
    openFor(write);
    QVERIFY(test::DevHost::setFaults({test::delayFault(method(write), kLateMs)}));
    const int n0 = aitest::count(method(write));
    press(write);
    QTRY_VERIFY(running(write));
    page.reset();
    shelltest::Shell::settle();
    QVERIFY(openTemplates());
    QVERIFY(running(write));
    QVERIFY(!enabled("AiCheckSave"));
    QVERIFY(!enabled("AiTplNew"));
    if (write == Write::tplAdd) {
      check()->onNewTpl();
      (void)check()->onAddTpl();
    } else if (write == Write::tplDel) {
      (void)check()->onDelTpl(0);
    } else {
      (void)check()->onSave();
    }
    const int g0 = aitest::count(kGet);
    QTRY_VERIFY(!running(write));
    // The write of the screen left ended: this one reads the list again.
    if (write != Write::tplSave) QTRY_VERIFY(aitest::count(kGet) > g0);
    QCOMPARE(aitest::count(method(write)), n0 + 1);
    QTRY_VERIFY(check()->state.shown());
    QTRY_VERIFY(enabled("AiCheckSave"));
  }

  // The publish tab with only the tree or the tags failing: stock, shelf
  // state, save and codes work; the category part says each cause by its load.
  void publishCategoriesAlone_data() {
    QTest::addColumn<QJsonArray>("faults");
    QTest::addColumn<QStringList>("causes");
    QTest::newRow("tags") << QJsonArray{test::shapeFault("/qcata.Cata/GetTags", test::Reply::code, 0, 5, "忙")}
                          << QStringList{"获取标签失败:(5)忙"};
    QTest::newRow("tree") << QJsonArray{test::shapeFault("/qcata.Cata/GetCata", test::Reply::code, 0, 5, "忙")}
                          << QStringList{"获取分类数据失败:(5)忙"};
    QTest::newRow("tree undecodable")
        << QJsonArray{test::shapeFault("/qcata.Cata/GetCata", test::Reply::undecodable)}
        << QStringList{"获取分类数据失败:请求未能完成（reply does not decode）"};
    QTest::newRow("both, same words")
        << QJsonArray{test::shapeFault("/qcata.Cata/GetCata", test::Reply::code, 0, 5, "忙"),
                      test::shapeFault("/qcata.Cata/GetTags", test::Reply::code, 0, 5, "忙")}
        << QStringList{"获取分类数据失败:(5)忙", "获取标签失败:(5)忙"};
  }
  void publishCategoriesAlone() {
    QFETCH(QJsonArray, faults);
    QFETCH(QStringList, causes);
    QVERIFY(test::DevHost::setFaults(faults));
    host(new ProdPubPage(QStringLiteral("goodsrec"), QStringLiteral("2002")));
    auto* c = Registry::tryFind<ProdPubController>(QStringLiteral("goodsrec"));
    QVERIFY(c);
    QTRY_VERIFY(c->cataState.failed());
    QVERIFY(c->state.shown());
    QVERIFY(!named("PubLoadFailed"));
    QTRY_VERIFY(named<TextWidget>("PubCataLoadFailed"));
    QCOMPARE(named<TextWidget>("PubCataLoadFailed")->text(), causes.join('\n'));
    QVERIFY(named("PubStock"));
    QVERIFY(named("PubQr1") && named("PubQr2"));
    QVERIFY(enabled("PubShelf"));
    QTest::mouseClick(named("PubShelf"), Qt::LeftButton);
    QTRY_VERIFY(enabled("PubSave"));
    QVERIFY(test::DevHost::setFaults({}));
    QTest::mouseClick(named("PubCataLoadRetry"), Qt::LeftButton);
    QTRY_VERIFY(c->cataState.shown());
    QTRY_VERIFY(!named("PubCataLoadFailed"));
    page.reset();
    Registry::remove<ProdPubController>(QStringLiteral("goodsrec"));
  }

  // The basic data and the hall's screens whose load fails: the page says
  // so with 刷新 and offers nothing to edit; 刷新 with the fault gone shows
  // it whole.
  void goodsFailedLoadSaysSo_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("load");
    QTest::newRow("basic data") << "base" << kGetProd;
    QTest::newRow("category tree") << "cata" << kGetCata;
    QTest::newRow("placements") << "ad" << kGetAd;
  }
  void goodsFailedLoadSaysSo() {
    QFETCH(QString, screen);
    QFETCH(QString, load);
    QVERIFY(test::DevHost::setFaults({test::callFault(load, "down")}));
    if (screen == "base") {
      host(new ProdBasePage(kBaseTag, QStringLiteral("2002"), QStringLiteral("2")));
      QTRY_VERIFY(named<TextWidget>("ProdLoadFailed"));
      QVERIFY(named<TextWidget>("ProdLoadFailed")->text().contains("down"));
      for (const char* offered : {"ProdSave", "ProdDel", "ProdName", "ProdCover", "ProdBodyPic"})
        QVERIFY2(!named(offered), offered);
      QVERIFY(test::DevHost::setFaults({}));
      QTest::mouseClick(named("ProdLoadRetry"), Qt::LeftButton);
      QTRY_VERIFY(!named("ProdLoadFailed"));
      QTRY_VERIFY(named("ProdName") && named("ProdCover") && enabled("ProdSave") && enabled("ProdDel"));
      QCOMPARE(base()->nameCtl(), QString("中医推拿理疗"));
    } else if (screen == "cata") {
      Registry::remove<CataController>();
      host(new CataPage);
      QTRY_VERIFY(named<TextWidget>("CataLoadFailed"));
      QVERIFY(named<TextWidget>("CataLoadFailed")->text().contains("down"));
      QVERIFY(!named("CataTree") && !named("CataEditor") && !named("PlacementList"));
      QVERIFY(test::DevHost::setFaults({}));
      QTest::mouseClick(named("CataLoadRetry"), Qt::LeftButton);
      QTRY_VERIFY(named("CataTree") && named("PlacementList"));
      QVERIFY(!named("CataLoadFailed"));
      QTRY_VERIFY(cata()->treeState.shown() && !cata()->nodes.isEmpty());
    } else {
      host(new BannerPage);
      auto* list = page->findChild<PlacementListView*>()->list();
      QTRY_VERIFY(list->emptyLabel()->isVisibleTo(list) &&
                  list->emptyLabel()->text().startsWith(QString::fromUtf8(PagedList::kFailText)));
      QVERIFY(adRows().isEmpty());
      QVERIFY(test::DevHost::setFaults({}));
      QTest::mouseClick(list->emptyRefreshButton(), Qt::LeftButton);
      QTRY_VERIFY(!adRows().isEmpty());
      QVERIFY(adRows().first()->toggleButton()->isEnabled());
    }
  }

  // A cover shown, then the tab left and opened again while the picture can
  // no longer be fetched: the cover shown stays, no placeholder.
  void coverStaysOnComingBack() {
    const qint64 id = newProduct(QStringLiteral("封面测试品"));
    QVERIFY(id > 0);
    const LogoInfo stored(QorOss::goods, id);
    const QString folder = test::DevHost::dataDir() + "/" + stored.bucket();
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + "/" + stored.file());
    QImage img(90, 60, QImage::Format_RGB32);
    img.fill(QColor(20, 160, 60));
    QVERIFY(file.open(QIODevice::WriteOnly) && img.save(&file, "JPEG"));
    file.close();
    openBase(id);
    QTRY_VERIFY(named<AvatarWidget>("ProdCover") &&
                named<AvatarWidget>("ProdCover")->state() == AvatarWidget::State::loaded);
    QVERIFY(QFile::remove(file.fileName()));
    // Another tab, then back: the tab is built again on the same record.
    page.reset();
    shelltest::Shell::settle();
    host(new ProdBasePage(kBaseTag, QString::number(id), QStringLiteral("2")));
    QTRY_VERIFY(named<AvatarWidget>("ProdCover"));
    auto* cover = named<AvatarWidget>("ProdCover");
    QTRY_VERIFY(cover->state() != AvatarWidget::State::loading);
    QCOMPARE(cover->state(), AvatarWidget::State::loaded);
    QVERIFY(cover->shownAsset().isEmpty());
    const QRgb mid = cover->picture().pixel(cover->picture().rect().center());
    QVERIFY(qGreen(mid) > 120 && qRed(mid) < 80);
  }

  void goodsWrites_data() {
    QTest::addColumn<Goods>("write");
    QTest::newRow("basic data 保存") << Goods::baseSave;
    QTest::newRow("basic data 删除") << Goods::baseDel;
    QTest::newRow("placement 上线/下线") << Goods::adToggle;
    QTest::newRow("placement reorder") << Goods::adReorder;
    QTest::newRow("placement 删除") << Goods::adDel;
    QTest::newRow("category add") << Goods::cataAdd;
    QTest::newRow("category 删除") << Goods::cataDel;
    QTest::newRow("category 保存") << Goods::cataSave;
  }

  // (a) pressed 2 and 3 times while what follows is late: one write.
  void goodsPressedAgainWhileLate_data() { goodsWrites_data(); }
  void goodsPressedAgainWhileLate() {
    QFETCH(Goods, write);
    openFor(write);
    QVERIFY(test::DevHost::setFaults({test::delayFault(reload(write), kLateMs)}));
    const int n0 = aitest::count(method(write));
    press(write);
    QTRY_VERIFY(running(write));
    for (int i = 0; i < 2; ++i) {
      test::drainEvents();
      press(write);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!running(write), 10000);
    shelltest::callsLogged();  // every call the presses made is in the log
    QCOMPARE(aitest::count(method(write)) - n0, perPress);
  }

  // (b) the reload after the write fails: the page says so, and nothing of
  // the record shown before acts.
  void goodsReloadFailsAfterWrite_data() {
    // Not the product's delete: its editor goes, nothing of it is read again.
    QTest::addColumn<Goods>("write");
    QTest::newRow("placement 上线/下线") << Goods::adToggle;
    QTest::newRow("placement reorder") << Goods::adReorder;
    QTest::newRow("placement 删除") << Goods::adDel;
    QTest::newRow("category add") << Goods::cataAdd;
    QTest::newRow("category 删除") << Goods::cataDel;
    QTest::newRow("category 保存") << Goods::cataSave;
  }
  void goodsReloadFailsAfterWrite() {
    QFETCH(Goods, write);
    openFor(write);
    const int n0 = aitest::count(method(write));
    if (isBase(write)) {
      // The save reads the record before it writes: the read after it fails.
      QVERIFY(test::DevHost::setFaults({test::delayFault(method(write), 300)}));
      press(write);
      QTRY_VERIFY(aitest::count(method(write)) > n0);
      QVERIFY(test::DevHost::setFaults({test::callFault(reload(write), "down")}));
    } else {
      QVERIFY(test::DevHost::setFaults({test::callFault(reload(write), "down")}));
      press(write);
    }
    QTRY_VERIFY_WITH_TIMEOUT(aitest::count(method(write)) > n0 && !running(write), 10000);
    if (isBase(write)) {
      QTRY_VERIFY(named("ProdLoadFailed"));
      QVERIFY(base()->state.stale());
      for (const char* offered : {"ProdSave", "ProdDel", "ProdName", "ProdCover"})
        QVERIFY2(!named(offered), offered);
      const int s0 = aitest::count(kSetProd), d0 = aitest::count(kDelProd);
      test::await(base()->onSave());
      test::await(base()->onDel());
      QCOMPARE(aitest::count(kSetProd), s0);
      QCOMPARE(aitest::count(kDelProd), d0);
    } else if (isAd(write)) {
      auto* list = page->findChild<PlacementListView*>()->list();
      QTRY_VERIFY(list->emptyLabel()->isVisibleTo(list) &&
                  list->emptyLabel()->text().startsWith(QString::fromUtf8(PagedList::kFailText)));
      QVERIFY(adRows().isEmpty());
      auto& c = Registry::find<BannerController>();
      QVERIFY(c.items().isEmpty());
    } else {
      QTRY_VERIFY(named("CataLoadFailed"));
      QVERIFY(cata()->treeState.stale());
      QVERIFY(!named("CataTree") && !named("CataSave") && !named("PlacementList"));
      const int a0 = aitest::count(method(Goods::cataAdd)), d0 = aitest::count(method(Goods::cataDel));
      cataTrigger(QStringLiteral("加根分类"));
      test::await(cata()->onDelCata());
      test::await(cata()->onAddCata(false));
      QCOMPARE(aitest::count(method(Goods::cataAdd)), a0);
      QCOMPARE(aitest::count(method(Goods::cataDel)), d0);
    }
  }

  // (c) pressed again within a second of the result showing: a second write.
  // A delete is refused the first time, so that there is one to send again.
  void goodsPressedRightAfterResult_data() { goodsWrites_data(); }
  void goodsPressedRightAfterResult() {
    QFETCH(Goods, write);
    openFor(write);
    const bool refusedFirst = write == Goods::baseDel || write == Goods::cataDel;
    if (refusedFirst)
      QVERIFY(test::DevHost::setFaults({test::shapeFault(method(write), test::Reply::code, 0, 5, "忙")}));
    const int n0 = aitest::count(method(write));
    press(write);
    QTRY_VERIFY(!running(write) && aitest::count(method(write)) == n0 + perPress);
    if (refusedFirst) QVERIFY(test::DevHost::setFaults({}));
    if (isAd(write)) QTRY_VERIFY(!Registry::find<BannerController>().pager.busy() && !adRows().isEmpty());
    if (write == Goods::adReorder) perPress = int(Registry::find<BannerController>().items().size());
    // A move button takes no second half of a double click.
    QTest::qWait(write == Goods::adReorder ? QApplication::doubleClickInterval() + 50 : 100);
    const int n1 = aitest::count(method(write));
    press(write);
    QTRY_COMPARE(aitest::count(method(write)), n1 + perPress);
  }

  // (d) the screen left and opened again while the write is unanswered: the
  // screen opened again does not send it a second time.
  void goodsLeftAndReopened_data() { goodsWrites_data(); }
  void goodsLeftAndReopened() {
    QFETCH(Goods, write);
    openFor(write);
    QVERIFY(test::DevHost::setFaults({test::delayFault(method(write), kLateMs)}));
    const int n0 = aitest::count(method(write));
    press(write);
    QTRY_VERIFY(running(write) && aitest::count(method(write)) == n0 + 1);
    leave(write);
    QVERIFY(running(write));
    if (isBase(write)) {
      host(new ProdBasePage(kBaseTag, QString::number(goodsId), QStringLiteral("2")));
      QTRY_VERIFY(base() && base()->state.shown());
      QVERIFY(!enabled("ProdSave") && !enabled("ProdDel"));
      (void)base()->onSave();
      (void)base()->onDel();
    } else if (isAd(write)) {
      host(new BannerPage);
      QTRY_VERIFY(!adRows().isEmpty());
      QVERIFY(!adRows().first()->toggleButton()->isEnabled());
      // The entry written, pressed again by the controller: refused; so is
      // a reorder of the list while any of its changes runs.
      auto& c = Registry::find<BannerController>();
      QTRY_VERIFY(adRow() >= 0);
      (void)c.onPub(adRow());
      (void)c.onDel(adRow());
      (void)c.onDown(0);
    } else {
      Registry::remove<CataController>();
      host(new CataPage);
      QTRY_VERIFY(cata() && cata()->treeState.shown());
      if (write != Goods::cataAdd) cata()->onCataTap(QString::number(goodsId));
      if (write != Goods::cataSave)
        cataTrigger(write == Goods::cataDel ? QStringLiteral("删除") : QStringLiteral("加根分类"));
      if (write == Goods::cataSave) {
        cataType(QStringLiteral("又一个名字"));
        (void)cata()->onSaveCata();
      }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!running(write), 10000);
    shelltest::callsLogged();  // every call the presses made is in the log
    QCOMPARE(aitest::count(method(write)), n0 + 1);
  }
};

QTEST_MAIN(ItstGoodsRecords)
#include "itst_goods_records.moc"
