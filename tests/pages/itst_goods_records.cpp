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
#include "pages/prod/pub/controller.h"
#include "pages/prod/pub/view.h"
#include "support/devhost.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>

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

}  // namespace

Q_DECLARE_METATYPE(Write)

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
    page.reset();
    Registry::remove<AiBodyController>();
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
    QTest::qWait(kLateMs / 3);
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
};

QTEST_MAIN(ItstGoodsRecords)
#include "itst_goods_records.moc"
