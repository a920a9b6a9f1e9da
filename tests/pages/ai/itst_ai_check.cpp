// The exam templates against the dev backend: the list by pages, add,
// rename, reorder and delete, saving, and what is refused; large templates
// read and written on a worker.
#include "ai_fixture.h"
#include "common/extension/ex_focus.h"
#include "common/widgets/button_awe_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"
#include "pages/ai/check/controller.h"
#include "pages/ai/check/view.h"
#include "pages/ai/ai_nav_page.h"
#include "pages/system/main/nav.h"
#include "support/devhost.h"
#include "support/global_pool_taken.h"
#include "common/utils/workers.h"

#include <QFontMetricsF>
#include <QTimer>

#include <cmath>

using namespace qor;
using Kind = LoadingState::Kind;
using aitest::kAdd;
using aitest::kDel;
using aitest::kGet;
using aitest::kSet;

class ItstAiCheck : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  std::unique_ptr<AiCheckPage> page;

  AiCheckController* c() const { return page ? page->controller() : nullptr; }
  // A fresh page on the demo data's templates, loaded.
  bool open() {
    page.reset();
    shelltest::Shell::settle();
    page = std::make_unique<AiCheckPage>();
    page->resize(1400, 800);
    page->show();
    return QTest::qWaitFor([this] { return c() && !c()->tpls.isEmpty(); }, 5000);
  }
  QStringList titles() const {
    QStringList out;
    for (const auto& t : c()->tpls) out << QString::fromStdString(t.title());
    return out;
  }
  bool shows(const QString& name) const {
    shelltest::Shell::settle();
    auto* w = page->findChild<QWidget*>(name);
    return w && w->isVisibleTo(page.get());
  }
  void removeAll() {
    for (const auto& t : aitest::cards(2)) QVERIFY(aitest::delCard(t.id()));
  }
  // The three templates every test starts from.
  void seed() {
    removeAll();
    const QString topic = QStringLiteral("[{\"id\":\"1\",\"tp\":0,\"awes\":[]}]");
    QVERIFY(aitest::addCard(2, 0, "入职体检问卷", topic) > 0);
    QVERIFY(aitest::addCard(2, 1, "老年健康评估", topic) > 0);
    QVERIFY(aitest::addCard(2, 2, "慢病随访表", "") > 0);
  }

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void init() {
    auto& s = shell.fresh();
    QVERIFY(shelltest::enter(s, "13366472024", 0, "平台"));
    seed();
  }
  void cleanup() {
    page.reset();
    QVERIFY(test::DevHost::setFaults({}));
    shelltest::Shell::settle();
  }
  void cleanupTestCase() { env.stop(); }

  // The first page by TP 2, 20 a page, in BTP order; the first is selected
  // with its name and topics; a following empty page ends the list.
  void loadsAndSelectsFirst() {
    const int g0 = aitest::count(kGet);
    QVERIFY(open());
    const auto req = aitest::requests(kGet, g0).first();
    QCOMPARE(req.value("TP").toString(), QString("2"));
    QCOMPARE(req.value("Page").toString(), QString("1"));
    QCOMPARE(req.value("PageSize").toString(), QString("20"));
    QCOMPARE(titles(), (QStringList{"入职体检问卷", "老年健康评估", "慢病随访表"}));
    QCOMPARE(c()->tplIndex, 0);
    QCOMPARE(c()->nameCtl(), QString("入职体检问卷"));
    QVERIFY(!c()->tops.isEmpty());
    QVERIFY(shows("AiTplNameBox"));
    QVERIFY(!shows("AiTplRenButton"));
    // Page 2 is asked for only when the footer is tapped; it is the end.
    shelltest::callsLogged();
    QCOMPARE(aitest::count(kGet), g0 + 1);
    QVERIFY(!page->list()->atEnd());
    auto* footer = page->list()->footer();
    QTest::mouseClick(footer, Qt::LeftButton, {}, footer->rect().center());
    QTRY_VERIFY(page->list()->atEnd());
    QCOMPARE(aitest::requests(kGet, g0 + 1).first().value("Page").toString(), QString("2"));
    QCOMPARE(page->list()->count(), 3);
    // The sync button loads page 1 afresh and asks for nothing more by itself.
    const int g1 = aitest::count(kGet);
    QTest::mouseClick(page->findChild<QWidget*>("AiCheckSync"), Qt::LeftButton);
    QTRY_COMPARE(aitest::count(kGet), g1 + 1);
    QCOMPARE(aitest::requests(kGet, g1).first().value("Page").toString(), QString("1"));
    // Its end is forgotten once the fresh page is in.
    QTRY_VERIFY(!page->list()->atEnd());
    QCOMPARE(titles().size(), 3);
    shelltest::callsLogged();
    QCOMPARE(aitest::count(kGet), g1 + 1);
  }

  // By keys, in the console's window: Tab reaches the list's "加载更多" as
  // it reaches every control a mouse can press, and Enter on it asks for
  // the next page.
  void loadMoreByKeys_data() {
    QTest::addColumn<int>("templates");
    QTest::newRow("three, the footer in view") << 3;
    QTest::newRow("a full page, the footer below the view") << 25;
  }
  void loadMoreByKeys() {
    QFETCH(int, templates);
    for (int i = 3; i < templates; ++i) QVERIFY(aitest::addCard(2, i, QString("模板%1").arg(i), "") > 0);
    QVERIFY(shelltest::enterAt(shell, "13366472024", 0, "平台", "/"));
    QMainWindow* w = shell.window();
    w->resize(1280, 720);
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTRY_VERIFY(shell.find<NaviRail>("NaviRail"));
    Navi* navi = shell.find<NaviRail>("NaviRail")->rail();
    for (int i = 0; i < navi->count(); ++i)
      if (navi->destination(i)->label() == QStringLiteral("健康助手")) navi->select(i);
    QWidget* area = shell.find<NaviRail>("NaviRail")->pages()->currentWidget();
    QTRY_VERIFY(area && area->findChild<AiNav*>());
    area->findChild<AiNav*>()->select(1);
    AiCheckPage* p = nullptr;
    QTRY_VERIFY((p = area->findChild<AiCheckPage*>()) && p->isVisible() && !p->controller()->tpls.isEmpty());
    QTRY_VERIFY(shelltest::Shell::quiet());
    shelltest::callsLogged();
    auto* footer = p->list()->footer();
    QTRY_VERIFY(footer->isVisible());
    QCOMPARE(footer->text(), QString::fromUtf8(PagedList::kMoreText));
    p->findChild<QWidget*>("AiCheckSync")->setFocus(Qt::TabFocusReason);
    QStringList seen;
    for (int i = 0; i < 4 * templates + 20 && QApplication::focusWidget() != footer; ++i) {
      seen << shelltest::describe(QApplication::focusWidget()).section('/', -2) + (footer->isVisible() ? "" : " (footer hidden)") + " [" + footer->text() + "]";
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      test::drainEvents();
    }
    QVERIFY2(QApplication::focusWidget() == footer, qPrintable(seen.join(" > ")));
    // Reaching it asked for nothing: the press does.
    const int g0 = aitest::count(kGet);
    QCOMPARE(footer->text(), QString::fromUtf8(PagedList::kMoreText));
    QTest::keyClick(footer, Qt::Key_Return);
    QTRY_COMPARE(aitest::count(kGet), g0 + 1);
    QCOMPARE(aitest::requests(kGet, g0).first().value("Page").toString(), QString("2"));
    // Page 2: the rest of a full page's list, or the end of a short one.
    QTRY_COMPARE(p->list()->count(), templates);
    QTRY_COMPARE(p->list()->atEnd(), templates <= 20);
  }

  // The item panel's title "题库" keeps its whole width beside the four add
  // buttons, at the page's width in a full-size window and in a small one.
  void bankTitleShowsWhole_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("1600 wide window") << 1400;
    QTest::newRow("1366 wide screen") << 1150;
  }
  void bankTitleShowsWhole() {
    QFETCH(int, width);
    QVERIFY(open());
    page->resize(width, 800);
    QTRY_VERIFY(shows("addAwe3"));
    TextWidget* title = nullptr;
    for (auto* t : page->findChildren<TextWidget*>("header"))
      if (t->text() == "题库" && t->isVisibleTo(page.get())) title = t;
    QVERIFY(title);
    const int whole = int(std::ceil(QFontMetricsF(title->font()).horizontalAdvance("题库")));
    QVERIFY2(title->width() >= whole,
             qPrintable(QString("%1 px for %2 px of title").arg(title->width()).arg(whole)));
    QCOMPARE(title->visibleLines(), QStringList{"题库"});
    // The add buttons stand after it, or on a line below it when the panel
    // is narrow, all inside the window.
    const QRect titleRect(title->mapTo(page.get(), QPoint(0, 0)), title->size());
    for (int tp = 0; tp < 4; ++tp) {
      auto* b = page->findChild<QWidget*>(QString("addAwe%1").arg(tp));
      QVERIFY(b && b->isVisibleTo(page.get()));
      const QRect r(b->mapTo(page.get(), QPoint(0, 0)), b->size());
      QVERIFY2(r.left() > titleRect.right() || r.top() > titleRect.bottom(),
               qPrintable(QString("addAwe%1 at %2,%3").arg(tp).arg(r.left()).arg(r.top())));
      QVERIFY(page->rect().contains(r));
    }
  }

  // "+", then "增加": AddCard with the owner, TP 2, the trimmed name and BTP
  // the count, no body; the list reloads and selects again.
  void addTemplate() {
    QVERIFY(open());
    QTest::mouseClick(page->findChild<QWidget*>("AiTplNew"), Qt::LeftButton);
    QVERIFY(c()->isNewTpl);
    QCOMPARE(c()->nameCtl(), QString("新模版"));
    QVERIFY(c()->tops.isEmpty());
    QTRY_VERIFY(shows("AiTplAddButton"));
    QVERIFY(!page->findChild<QWidget*>("AiTplNew"));
    // Saving while naming sends nothing.
    const int s0 = aitest::count(kSet);
    test::await(c()->onSave());
    QTRY_VERIFY(!shell.errors().isEmpty());
    QCOMPARE(aitest::count(kSet), s0);

    const int a0 = aitest::count(kAdd);
    c()->nameCtl.set("  体检A  ");
    test::await(c()->onAddTpl());
    const auto add = aitest::requests(kAdd, a0);
    QCOMPARE(add.size(), 1);
    QCOMPARE(add.first().value("Owner").toString(), QString("1"));
    QCOMPARE(add.first().value("TP").toString(), QString("2"));
    QCOMPARE(add.first().value("Title").toString(), QString("体检A"));
    QCOMPARE(add.first().value("BTP").toString(), QString("3"));
    QVERIFY(!add.first().contains("Body"));
    QCOMPARE(titles().size(), 4);
    QVERIFY(!c()->isNewTpl);
    QCOMPARE(c()->tplIndex, 0);
  }

  // An empty library: no name box; "+" opens it; the first template gets BTP 0.
  void emptyLibrary() {
    removeAll();
    page.reset();
    page = std::make_unique<AiCheckPage>();
    page->show();
    QTRY_VERIFY(page->list()->atEnd() || !page->list()->isLoading());
    QTest::qWait(200);
    QVERIFY(c()->tpls.isEmpty());
    QVERIFY(!shows("AiTplNameBox"));
    const int s0 = aitest::count(kSet);
    test::await(c()->onSave());
    QCOMPARE(aitest::count(kSet), s0);
    QTRY_COMPARE(shell.errors().size(), 1);
    c()->onNewTpl();
    QVERIFY(shows("AiTplNameBox"));
    const int a0 = aitest::count(kAdd);
    test::await(c()->onAddTpl());
    QCOMPARE(aitest::requests(kAdd, a0).first().value("BTP").toString(), QString("0"));
    QCOMPARE(titles(), QStringList{"新模版"});
    QCOMPARE(c()->tplIndex, 0);
  }

  // "确定" shows while the name differs; SetCard carries the whole record.
  void renameTemplate() {
    QVERIFY(open());
    c()->nameCtl.set("入职体检问卷2");
    c()->onChange();
    QVERIFY(c()->isChange());
    QVERIFY(shows("AiTplRenButton"));
    c()->nameCtl.set("入职体检问卷");
    c()->onChange();
    QVERIFY(!shows("AiTplRenButton"));
    c()->nameCtl.set(" 入职问卷 ");
    const qint64 id = c()->tpls.first().id();
    const int s0 = aitest::count(kSet);
    test::await(c()->onRenTpl());
    const auto set = aitest::requests(kSet, s0);
    QCOMPARE(set.size(), 1);
    QCOMPARE(set.first().value("ID").toString(), QString::number(id));
    QCOMPARE(set.first().value("Title").toString(), QString("入职问卷"));
    QCOMPARE(set.first().value("TP").toString(), QString("2"));
    QVERIFY(set.first().contains("Body"));
    QCOMPARE(titles().first(), QString("入职问卷"));
  }

  // Moving the second up stores BTP 0, 1, 2 in list order, one SetCard each,
  // and keeps the moved template selected; the first up changes nothing.
  void reorder() {
    QVERIFY(open());
    const int s0 = aitest::count(kSet);
    c()->onUpTpl(0);
    c()->onDownTpl(2);
    QCOMPARE(aitest::count(kSet), s0);
    const QStringList before = titles();
    c()->onUpTpl(1);
    QVERIFY(c()->sorting());
    // A move while the positions are stored is not taken.
    c()->onDownTpl(0);
    QTRY_VERIFY(!c()->sorting());
    const auto set = aitest::requests(kSet, s0);
    QCOMPARE(set.size(), 3);
    QCOMPARE(set.at(0).value("Title").toString(), before.at(1));
    QCOMPARE(set.at(1).value("Title").toString(), before.at(0));
    for (int i = 0; i < 3; ++i) QCOMPARE(set.at(i).value("BTP").toString(), QString::number(i));
    QCOMPARE(titles(), (QStringList{before.at(1), before.at(0), before.at(2)}));
    QCOMPARE(c()->tplIndex, 0);
    QCOMPARE(c()->nameCtl(), before.at(1));
    // The backend keeps the new order.
    QCOMPARE(QString::fromStdString(aitest::cards(2).first().title()), before.at(1));
  }

  // "↑" clicked twice as a double click moves the template once (the second
  // click lands on the row moved under the pointer); a later click moves again.
  void doubleClickMovesOnce() {
    QVERIFY(open());
    const int interval = QApplication::doubleClickInterval();
    auto upOf = [this](int row) -> QWidget* {
      shelltest::Shell::settle();
      auto* w = qobject_cast<ButtonAweWidget*>(page->findChild<PagedList*>("AiTplList")->itemAt(row));
      return w ? w->upButton() : nullptr;
    };
    const QStringList before = titles();
    QApplication::setDoubleClickInterval(60000);  // however slow the machine, the clicks are one gesture
    QWidget* up = upOf(1);
    QVERIFY(up);
    QTest::mouseClick(up, Qt::LeftButton);
    QTRY_VERIFY(!c()->sorting());
    const int sets = aitest::count(kSet);
    up = upOf(1);
    QVERIFY(up);
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseDClick(up, Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY(!c()->sorting());
    QCOMPARE(aitest::count(kSet), sets);
    QCOMPARE(titles(), (QStringList{before.at(1), before.at(0), before.at(2)}));
    // Past the interval a click is a new move.
    QApplication::setDoubleClickInterval(1);
    QTest::qWait(10);
    up = upOf(2);
    QVERIFY(up);
    QTest::mouseClick(up, Qt::LeftButton);
    QTRY_VERIFY(!c()->sorting());
    QApplication::setDoubleClickInterval(interval);
    shelltest::snap(page.get(), "ai-check", QSize());
    QCOMPARE(titles(), (QStringList{before.at(1), before.at(2), before.at(0)}));
  }

  // A failed store of the positions is reported.
  void reorderFails() {
    QVERIFY(open());
    QVERIFY(test::DevHost::setFaults({test::callFault("/quser.Card/SetCard", "down")}));
    c()->onDownTpl(0);
    QTRY_VERIFY(!c()->sorting());
    QTRY_COMPARE(shell.errors().size(), 1);
    QVERIFY(shell.errors().first().startsWith("系统错误:"));
    QVERIFY(shelltest::Shell::quiet() || !Loading::state().blocking);
  }

  // Deleting the selected last of three leaves two and selects the new last.
  void deleteLast() {
    QVERIFY(open());
    c()->onTapTpl(2);
    const qint64 id = c()->tpls.at(2).id();
    const int d0 = aitest::count(kDel);
    test::await(c()->onDelTpl(2));
    QCOMPARE(aitest::requests(kDel, d0).first().value("ID").toString(), QString::number(id));
    QCOMPARE(titles().size(), 2);
    QCOMPARE(c()->tplIndex, 1);
  }

  // Saving stores the topics as the body; a refusal names the Msg.
  void save() {
    QVERIFY(open());
    c()->onTapTpl(2);  // the template with an empty body
    QVERIFY(c()->tops.isEmpty());
    c()->onAddTopic(TopicTp::main);
    c()->onAddAwe(AweTp::choice);
    const int s0 = aitest::count(kSet);
    QTest::mouseClick(page->findChild<QWidget*>("AiCheckSave"), Qt::LeftButton);
    QTRY_COMPARE(shell.successes(), QStringList{"成功保存"});
    QTRY_VERIFY(shelltest::Shell::quiet());
    const auto body = aitest::requests(kSet, s0).first().value("Body").toString();
    QCOMPARE(QJsonDocument::fromJson(body.toUtf8()).array().size(), 1);
    QCOMPARE(aitest::cards(2).at(2).body(), body.toStdString());

    QVERIFY(test::DevHost::setFaults({test::replyFault("/quser.Card/SetCard", 5, "忙")}));
    test::await(c()->onSave());
    // The save ends as its result is known; its toast follows 500 ms later.
    QTRY_COMPARE(shell.errors(), QStringList{"保存失败:忙"});
    // A refusal without a message is still a refusal, not a network error.
    QVERIFY(test::DevHost::setFaults({test::replyFault("/quser.Card/SetCard", 5, "")}));
    test::await(c()->onSave());
    QTRY_COMPARE(shell.errors().size(), 2);
    QCOMPARE(shell.errors().last(), QString("保存失败:"));
    QVERIFY(test::DevHost::setFaults({test::callFault("/quser.Card/SetCard", "down")}));
    test::await(c()->onSave());
    QTRY_COMPARE(shell.errors().size(), 3);
    QCOMPARE(shell.errors().last(), QString("服务器开小差儿了:无法连接服务器，请稍后重试（down）"));
    QTRY_VERIFY(shelltest::Shell::quiet());
  }

  // A body that cannot be read: an error toast, no topics, and no save, so
  // the stored text stays; also when a reload selects it again.
  void unreadableBody() {
    removeAll();
    const qint64 bad = aitest::addCard(2, 0, "坏模板", "{not json");
    QVERIFY(bad > 0);
    QVERIFY(aitest::addCard(2, 1, "数组外", "{\"a\":1}") > 0);
    QVERIFY(aitest::addCard(2, 2, "类型错", "[{\"id\":5,\"tp\":\"x\",\"awes\":7}]") > 0);
    QVERIFY(open());
    QCOMPARE(c()->tplIndex, 0);
    QVERIFY(c()->bodyUnreadable);
    QVERIFY(c()->tops.isEmpty());
    QTRY_COMPARE(shell.errors().size(), 1);
    for (int i : {1, 2}) {
      c()->onTapTpl(i);
      QVERIFY(c()->bodyUnreadable);
      QVERIFY(c()->tops.isEmpty());
    }
    c()->onTapTpl(0);
    c()->onAddTopic(TopicTp::main);
    const int s0 = aitest::count(kSet);
    test::await(c()->onSave());
    QCOMPARE(aitest::count(kSet), s0);
    QCOMPARE(aitest::cards(2).first().body(), std::string("{not json"));
    // A reload selects it again, still refused.
    test::await(c()->getData());
    QVERIFY(c()->bodyUnreadable);
    QVERIFY(!c()->canSave());
  }

  // A template of megabytes, stored second of three.
  static QString largeBody() {
    return aitest::mainLineOf(37000, QStringLiteral("第%1题 请根据最近一周的情况填写最符合的一项"));
  }
  void seedLarge(const QString& body) {
    removeAll();
    QVERIFY(body.toUtf8().size() >= 3 * 1024 * 1024);
    QVERIFY(aitest::addCard(2, 0, "入职体检问卷", "[{\"id\":\"1\",\"tp\":0,\"awes\":[]}]") > 0);
    QVERIFY(aitest::addCard(2, 1, "老年健康评估", body) > 0);
    QVERIFY(aitest::addCard(2, 2, "慢病随访表", "") > 0);
  }
  // Whether the event loop answers now: a timer started here fires.
  static bool answers() {
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, 5000);
  }

  // A large template is read on a worker: while the workers are held it
  // shows no topics, refuses a save (nothing is stored) and the event loop
  // answers; once read its topics show and count as unedited; an edit is
  // unsaved. Its save is written on a worker too: no call goes out while the
  // workers are held, and what goes out is the template as edited.
  void largeTemplateOnAWorker() {
    const QString body = largeBody();
    seedLarge(body);
    QVERIFY(open());
    {
      test::GlobalPoolTaken held(workers());
      c()->onTapTpl(1);
      QCOMPARE(c()->nameCtl(), QString("老年健康评估"));
      QVERIFY(c()->tops.isEmpty());
      QVERIFY(!c()->canSave());
      QVERIFY(!shows("addTopic"));
      QVERIFY(answers());
      const int s0 = aitest::count(kSet);
      test::await(c()->onSave());
      QTRY_COMPARE(shell.errors(), QStringList{"模板的题目正在读取, 请稍候再保存"});
      QCOMPARE(aitest::count(kSet), s0);
    }
    QTRY_VERIFY(!c()->tops.isEmpty());
    QCOMPARE(c()->tops.first().awes.size(), 37000);
    QVERIFY(c()->canSave());
    QVERIFY(!c()->hasUnsavedEdits());
    c()->onAddAwe(AweTp::choice);
    QVERIFY(c()->hasUnsavedEdits());

    const int s0 = aitest::count(kSet);
    {
      test::GlobalPoolTaken held(workers());
      c()->onSave();
      QVERIFY(answers());
      shelltest::callsLogged();
      QCOMPARE(aitest::count(kSet), s0);
    }
    QTRY_COMPARE(shell.successes(), QStringList{"成功保存"});
    QTRY_VERIFY(shelltest::Shell::quiet());
    const auto saved = TopicsModel::decode(QString::fromStdString(aitest::cards(2).at(1).body()));
    QVERIFY(saved);
    QCOMPARE(saved->list, c()->tops);
    QCOMPARE(saved->list.first().awes.size(), 37001);
  }

  // A large template that cannot be read is refused as a small one is; a
  // choice made while one is read drops its result.
  void largeTemplateUnreadableOrLeft() {
    seedLarge(largeBody().chopped(1));
    QVERIFY(open());
    c()->onTapTpl(1);
    QTRY_COMPARE(shell.errors().size(), 1);
    QVERIFY(shell.errors().first().startsWith("模板的题目无法读取:"));
    QVERIFY(c()->bodyUnreadable);
    QVERIFY(!c()->canSave());
    {
      test::GlobalPoolTaken held(workers());
      c()->onTapTpl(1);
      c()->onTapTpl(0);
    }
    QCOMPARE(c()->tops.size(), 1);
    QVERIFY(!c()->bodyUnreadable);
    QTRY_COMPARE(workers()->activeThreadCount(), 0);
    QVERIFY(answers());
    QCOMPARE(c()->tplIndex, 0);
    QCOMPARE(c()->tops.size(), 1);
    QCOMPARE(shell.errors().size(), 1);
  }

  // A read or a write that ends after the page closed does nothing: no
  // topics land in the next page's template, no toast, no call.
  void resultAfterClose() {
    const QString body = largeBody();
    seedLarge(body);
    QVERIFY(open());
    {
      test::GlobalPoolTaken held(workers());
      c()->onTapTpl(1);
      page.reset();
      QVERIFY(open());
      QCOMPARE(c()->tplIndex, 0);
    }
    QTRY_COMPARE(workers()->activeThreadCount(), 0);
    QVERIFY(answers());
    QCOMPARE(c()->tplIndex, 0);
    QCOMPARE(c()->tops.size(), 1);
    QVERIFY(c()->tops.first().awes.isEmpty());
    QVERIFY(shell.errors().isEmpty());

    c()->onTapTpl(1);
    QTRY_VERIFY(!c()->tops.isEmpty());
    c()->onAddAwe(AweTp::choice);
    const int s0 = aitest::count(kSet);
    {
      test::GlobalPoolTaken held(workers());
      c()->onSave();
      page.reset();
    }
    QTRY_COMPARE(workers()->activeThreadCount(), 0);
    QTRY_VERIFY(shelltest::Shell::quiet());
    shelltest::callsLogged();
    QCOMPARE(aitest::count(kSet), s0);
    QCOMPARE(aitest::cards(2).at(1).body(), body.toStdString());
  }

  // A refused load names the code; the list stays usable.
  void loadRefused() {
    QVERIFY(test::DevHost::setFaults({test::replyFault("/quser.Card/GetCards", 5, "busy")}));
    page = std::make_unique<AiCheckPage>();
    page->show();
    QTRY_COMPARE(shell.errors(), QStringList{"服务器开小差儿了:(5)busy"});
    QTRY_VERIFY(shelltest::Shell::quiet());
    QVERIFY(c()->tpls.isEmpty());
  }
};

QTEST_MAIN(ItstAiCheck)
#include "itst_ai_check.moc"
