// The body-part question bank and the questionnaire rail against the dev
// backend: loading with duplicates, choosing codes on the diagrams, saving,
// and what is refused after a failed load or for an unreadable card.
#include "ai_fixture.h"
#include "pages/ai/body/controller.h"
#include "pages/ai/body/view.h"
#include "pages/ai/check/controller.h"
#include "pages/ai/check/view.h"
#include "pages/ai/ai_nav_page.h"
#include "pages/system/main/nav.h"
#include "support/devhost.h"

using namespace qor;
using Kind = LoadingState::Kind;
using aitest::kAdd;
using aitest::kDel;
using aitest::kGet;
using aitest::kSet;

namespace {
const QString kTopic = QStringLiteral("[{\"id\":\"1\",\"tp\":0,\"awes\":[]}]");
}  // namespace

class ItstAiBody : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  std::unique_ptr<AiBodyPage> page;

  AiBodyController* c() const { return Registry::tryFind<AiBodyController>(); }
  // A new controller and page, loaded.
  bool open() {
    page.reset();
    Registry::remove<AiBodyController>();
    shelltest::Shell::settle();
    const int g0 = aitest::count(kGet);
    page = std::make_unique<AiBodyPage>();
    page->resize(1500, 900);
    page->show();
    return QTest::qWaitFor(
        [&] { return aitest::count(kGet) > g0 && c() && !c()->loading(); }, 5000);
  }
  void removeAll() {
    for (const auto& t : aitest::cards(1)) QVERIFY(aitest::delCard(t.id()));
  }
  bool offersAddTopic() const {
    shelltest::Shell::settle();
    return page->findChild<QWidget*>("addTopic") != nullptr;
  }

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void init() {
    auto& s = shell.fresh();
    QVERIFY(shelltest::enter(s, "13366472024", 0, "平台"));
    removeAll();
    QVERIFY(aitest::addCard(1, 101, "左臂", kTopic) > 0);
    QVERIFY(aitest::addCard(1, 225, "左眼", kTopic) > 0);
  }
  void cleanup() {
    page.reset();
    QVERIFY(test::DevHost::setFaults({}));
    shelltest::Shell::settle();
  }
  void cleanupTestCase() {
    page.reset();
    Registry::remove<AiBodyController>();
    env.stop();
  }

  // Two cards of one code: the first in reply order stays, the other is
  // deleted during the load; a reload keeps the topics being edited.
  void loadDeletesDuplicates() {
    const qint64 dup = aitest::addCard(1, 101, "左臂", "[]");
    QVERIFY(dup > 0);
    const int d0 = aitest::count(kDel);
    const int g0 = aitest::count(kGet);
    QVERIFY(open());
    const auto get = aitest::requests(kGet, g0).first();
    QCOMPARE(get.value("TP").toString(), QString("1"));
    QCOMPARE(get.value("Page").toString(), QString("1"));
    QCOMPARE(get.value("PageSize").toString(), QString("100"));
    const auto del = aitest::requests(kDel, d0);
    QCOMPARE(del.size(), 1);
    QCOMPARE(del.first().value("ID").toString(), QString::number(dup));
    QCOMPARE(c()->bodyCards.size(), 2);
    QVERIFY(c()->bodyCards.value(101).id() != dup);
    QCOMPARE(aitest::cards(1).size(), 2);
    QVERIFY(c()->loaded());

    // At start: whole body, 部位:[部位无关], no add button.
    QCOMPARE(c()->bodyCode, 0);
    QVERIFY(!offersAddTopic());
    c()->onTapCode(101);
    QCOMPARE(c()->tops.size(), 1);
    c()->onAddTopic(TopicTp::branch);
    QCOMPARE(c()->tops.size(), 2);
    QTest::mouseClick(page->findChild<QWidget*>("AiBodySync"), Qt::LeftButton);
    QTRY_VERIFY(!c()->loading());
    QCOMPARE(c()->tops.size(), 2);
    QCOMPARE(c()->bodyCode, 101);
  }

  // A duplicate whose delete fails on the way is reported; it stays stored
  // and the first card is used.
  void duplicateDeleteFails() {
    const qint64 dup = aitest::addCard(1, 225, "左眼", "[]");
    QVERIFY(test::DevHost::setFaults({test::callFault("/quser.Card/DelCard", "down")}));
    QVERIFY(open());
    QTRY_COMPARE(shell.errors(), QStringList{"系统错误:无法连接服务器，请稍后重试（down）"});
    QVERIFY(c()->loaded());
    QVERIFY(c()->bodyCards.value(225).id() != dup);
    QCOMPARE(aitest::cards(1).size(), 3);
  }

  // A part without a card: empty topics with "主线" offered; the first save
  // adds the card (Data is the new id), the next one sets it.
  void saveAddsThenSets() {
    QVERIFY(open());
    c()->onTapCode(300);  // the trunk
    QCOMPARE(c()->layer, 2);
    shelltest::Shell::settle();
    QVERIFY(qobject_cast<AiTrunkWidget*>(page->diagram()));
    AiMarkWidget* m = page->diagram()->mark(305);
    QVERIFY(m);
    QTest::mouseClick(m, Qt::LeftButton, {}, m->chipRect().center().toPoint());
    QCOMPARE(c()->bodyCode, 305);
    QCOMPARE(c()->layer, 2);
    QVERIFY(c()->tops.isEmpty());
    QVERIFY(offersAddTopic());
    shelltest::Shell::settle();
    QVERIFY(page->diagram()->mark(305)->isSelected());
    c()->onAddTopic(TopicTp::main);
    c()->onAddAwe(AweTp::text);
    const int a0 = aitest::count(kAdd);
    QTest::mouseClick(page->findChild<QWidget*>("AiBodySave"), Qt::LeftButton);
    QTRY_COMPARE(shell.successes(), QStringList{"成功保存"});
    QTRY_VERIFY(shelltest::Shell::quiet());
    const auto add = aitest::requests(kAdd, a0);
    QCOMPARE(add.size(), 1);
    QCOMPARE(add.first().value("TP").toString(), QString("1"));
    QCOMPARE(add.first().value("BTP").toString(), QString("305"));
    QCOMPARE(add.first().value("Title").toString(), QString("胸骨线左侧"));
    QCOMPARE(add.first().value("Owner").toString(), QString("0"));
    const qint64 id = c()->bodyCards.value(305).id();
    QVERIFY(id > 0);
    const int s0 = aitest::count(kSet);
    test::await(c()->onSave());
    QCOMPARE(aitest::count(kAdd), a0 + 1);
    const auto set = aitest::requests(kSet, s0);
    QCOMPARE(set.size(), 1);
    QCOMPARE(set.first().value("ID").toString(), QString::number(id));
    // The turn of the trunk survived the editor's rebuilds; the back arrow
    // goes to the whole body with nothing selected.
    QTest::mouseClick(page->diagram()->findChild<QWidget*>("AiDiagramBack"), Qt::LeftButton);
    QCOMPARE(c()->bodyCode, 0);
    QCOMPARE(c()->layer, 0);
    QVERIFY(c()->tops.isEmpty());
  }

  // A body of megabytes is read on a worker: meanwhile the part shows no
  // topics and refuses to be saved (nothing stored is overwritten); then its
  // topics show, and a save writes them back.
  void largeBodyIsReadAside() {
    const QString body = aitest::mainLineOf(6000, QStringLiteral("第%1题 请根据最近一周的情况填写"));
    QVERIFY(body.toUtf8().size() >= qsizetype(AiBodyController::kWorkerBody));
    removeAll();
    QVERIFY(aitest::addCard(1, 101, "左臂", body) > 0);
    QVERIFY(open());
    c()->onTapCode(101);
    QVERIFY(c()->decoding());
    QVERIFY(c()->tops.isEmpty());
    QVERIFY(!c()->canEdit());
    const int s0 = aitest::count(kSet);
    test::await(c()->onSave());
    QCOMPARE(aitest::count(kSet), s0);
    QTRY_VERIFY(!c()->decoding());
    QCOMPARE(c()->tops.size(), 1);
    QCOMPARE(c()->tops.first().awes.size(), 6000);
    QVERIFY(c()->canEdit());
    test::await(c()->onSave());
    QTRY_VERIFY(shelltest::Shell::quiet());
    QCOMPARE(aitest::count(kSet), s0 + 1);
    QVERIFY(*TopicsModel::decode(QString::fromStdString(aitest::cards(1).first().body())) ==
            *TopicsModel::decode(body));
  }

  // An empty bank is a successful load: saving works.
  void emptyBank() {
    removeAll();
    QVERIFY(open());
    QVERIFY(c()->loaded());
    QVERIFY(c()->bodyCards.isEmpty());
    QVERIFY(shell.errors().isEmpty());
    c()->onTapCode(102);
    c()->onAddTopic(TopicTp::main);
    const int a0 = aitest::count(kAdd);
    test::await(c()->onSave());
    QCOMPARE(aitest::count(kAdd), a0 + 1);
  }

  // After a failed load nothing is saved (it would add a duplicate); the
  // topics stay on screen, and a good reload makes saving possible again.
  void failedLoadRefusesSave() {
    QVERIFY(test::DevHost::setFaults({test::replyFault("/quser.Card/GetCards", 5, "busy")}));
    QVERIFY(open());
    QTRY_COMPARE(shell.errors(), QStringList{"服务器开小差儿了:(5)busy"});
    QVERIFY(!c()->loaded());
    c()->onTapCode(101);
    c()->onAddTopic(TopicTp::main);
    const int a0 = aitest::count(kAdd), s0 = aitest::count(kSet);
    test::await(c()->onSave());
    QCOMPARE(aitest::count(kAdd), a0);
    QCOMPARE(aitest::count(kSet), s0);
    QTRY_COMPARE(shell.errors().size(), 2);
    QCOMPARE(c()->tops.size(), 1);
    QVERIFY(!Loading::state().inputBlocked());

    QVERIFY(test::DevHost::setFaults({test::callFault("/quser.Card/GetCards", "down")}));
    test::await(c()->getData());
    QTRY_COMPARE(shell.errors().last(), QString("系统错误:无法连接服务器，请稍后重试（down）"));
    QVERIFY(!c()->loaded());

    QVERIFY(test::DevHost::setFaults({}));
    test::await(c()->getData());
    QVERIFY(c()->loaded());
    QCOMPARE(c()->tops.size(), 1);
    test::await(c()->onSave());
    QCOMPARE(aitest::count(kSet), s0 + 1);  // 101 has a card: set, not add
    QCOMPARE(aitest::count(kAdd), a0);
  }

  // A refused or failed save leaves the cards as they were and says so.
  void saveFails() {
    QVERIFY(open());
    c()->onTapCode(104);
    c()->onAddTopic(TopicTp::main);
    QVERIFY(test::DevHost::setFaults({test::replyFault("/quser.Card/AddCard", 5, "满了")}));
    test::await(c()->onSave());
    // The save ends as its result is known; its toast follows 500 ms later.
    QTRY_COMPARE(shell.errors().size(), 1);
    QCOMPARE(shell.errors().last(), QString("服务器开小差儿了:(5)满了"));
    QVERIFY(!c()->bodyCards.contains(104));
    QVERIFY(test::DevHost::setFaults({test::callFault("/quser.Card/AddCard", "down")}));
    test::await(c()->onSave());
    QTRY_COMPARE(shell.errors().size(), 2);
    QCOMPARE(shell.errors().last(), QString("系统错误:无法连接服务器，请稍后重试（down）"));
    QVERIFY(!c()->bodyCards.contains(104));
    QTRY_VERIFY(shelltest::Shell::quiet());
  }

  // A card whose body cannot be read: an error toast, no topics, no add
  // button and no save, so the stored text stays; also after a reload.
  void unreadableBody() {
    QVERIFY(aitest::addCard(1, 230, "右颞部", "oops{") > 0);
    QVERIFY(aitest::addCard(1, 229, "左颞部", "[1, 2]") > 0);
    QVERIFY(open());
    for (int code : {230, 229}) {
      c()->onTapCode(code);
      QVERIFY(c()->bodyUnreadable);
      QVERIFY(c()->tops.isEmpty());
      QVERIFY(!offersAddTopic());
    }
    QTRY_COMPARE(shell.errors().size(), 2);
    const int s0 = aitest::count(kSet), a0 = aitest::count(kAdd);
    test::await(c()->onSave());
    QCOMPARE(aitest::count(kSet), s0);
    QCOMPARE(aitest::count(kAdd), a0);
    test::await(c()->getData());
    test::await(c()->onSave());
    QCOMPARE(aitest::count(kSet), s0);
    for (const auto& card : aitest::cards(1))
      if (card.btp() == 230) QCOMPARE(card.body(), std::string("oops{"));
  }

  // Codes 0, 200 and 300 only switch the diagram: no add button, no save.
  void diagramCodesRefuseSave() {
    QVERIFY(open());
    for (int code : {200, 300, 0}) {
      c()->onTapCode(code);
      QVERIFY(!offersAddTopic());
      const int s0 = aitest::count(kSet), a0 = aitest::count(kAdd);
      test::await(c()->onSave());
      QCOMPARE(aitest::count(kSet), s0);
      QCOMPARE(aitest::count(kAdd), a0);
    }
    c()->onTapCode(200);
    QCOMPARE(c()->layer, 1);
    shelltest::Shell::settle();
    auto* head = qobject_cast<AiHeaderWidget*>(page->diagram());
    QVERIFY(head);
    QCOMPARE(head->codes().first(), 201);
    QVERIFY(page->findChild<QWidget*>("topics"));
  }

  // The rail: the bank first; the templates with a new controller each time
  // they are shown; the bank keeps its controller and unsaved topics.
  void rail() {
    Registry::remove<AiBodyController>();
    Registry::lazyPut<AiBodyController>({}, true);
    auto nav = std::make_unique<AiNavPage>();
    nav->resize(1600, 900);
    nav->show();
    QVERIFY(nav->granted());
    QTRY_VERIFY(qobject_cast<AiBodyPage*>(nav->current()));
    QVERIFY(nav->rail()->destination(0)->isSelected());
    QTRY_VERIFY(c() && c()->loaded());
    AiBodyController* body = c();
    body->onTapCode(101);
    body->onAddTopic(TopicTp::branch);
    const int topics = int(body->tops.size());

    QTest::mouseClick(nav->rail()->destination(1), Qt::LeftButton);
    QVERIFY(nav->rail()->destination(1)->isSelected());
    auto* check = qobject_cast<AiCheckPage*>(nav->current());
    QVERIFY(check);
    QPointer<AiCheckController> first = check->controller();
    QVERIFY(first);

    QTest::mouseClick(nav->rail()->destination(0), Qt::LeftButton);
    shelltest::Shell::settle();
    QVERIFY(!first);
    QVERIFY(!Registry::tryFind<AiCheckController>());
    QCOMPARE(c(), body);
    QCOMPARE(body->bodyCode, 101);
    QCOMPARE(int(body->tops.size()), topics);

    QTest::mouseClick(nav->rail()->destination(1), Qt::LeftButton);
    auto* again = qobject_cast<AiCheckPage*>(nav->current());
    QVERIFY(again && again->controller());
    QTRY_VERIFY(!again->controller()->tpls.isEmpty());
    QCOMPARE(again->controller()->tplIndex, 0);
    // Leaving the area releases the templates' controller.
    nav->hide();
    shelltest::Shell::settle();
    QVERIFY(!Registry::tryFind<AiCheckController>());
    nav.reset();
    shelltest::Shell::settle();
  }

  // Without the ai right: both refusal toasts, neither rail nor pages.
  void railRefused() {
    auto& s = shell.fresh();
    QVERIFY(shelltest::enter(s, "13800000002", 1001, "康宁诊所"));
    auto nav = std::make_unique<AiNavPage>();
    nav->show();
    QVERIFY(!nav->granted());
    QVERIFY(!nav->rail());
    QVERIFY(!nav->current());
    QCOMPARE(shell.toasts(), QStringList{"没有访问权限, 请与管理员联系"});
    QTRY_COMPARE(shell.errors(), QStringList{"没有访问权限"});
  }
};

QTEST_MAIN(ItstAiBody)
#include "itst_ai_body.moc"
