// The member list against the dev backend: what it asks for, what the rows
// show, the keyword, "待认证", the row actions and their failures.
#include "common/frame/debounce.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/check_widget.h"
#include "common/widgets/input_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_widget.h"
#include "pages/user/index/controller.h"
#include "pages/user/index/user_item_widget.h"
#include "pages/user/index/view.h"
#include "support/devhost.h"
#include "user_fixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace qor;
using shelltest::calls;
using Kind = LoadingState::Kind;

namespace {
const QString kGetUsers = QStringLiteral("/quser.User/GetUsers");
const QString kSetUserInt = QStringLiteral("/quser.User/SetUserInt");
}  // namespace

class ItstUserIndex : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  usertest::Area area{shell};

  UserIndexPage* page() const { return qobject_cast<UserIndexPage*>(area.screen()); }
  UserIndexController* ctl() const { return page() ? page()->controller() : nullptr; }
  QList<UserItemWidget*> rows() const {
    QList<UserItemWidget*> out;
    if (!page()) return out;
    for (int i = 0; i < page()->list()->count(); ++i)
      if (auto* r = qobject_cast<UserItemWidget*>(page()->list()->itemAt(i))) out << r;
    return out;
  }
  UserItemWidget* row(qint64 id) const {
    for (auto* r : rows())
      if (r->memberId() == id) return r;
    return nullptr;
  }
  // The reply is in and the list has built its rows (it builds them in
  // slices, so a busy machine may still be at it when the pager is done).
  bool loaded() const {
    return ctl() && !ctl()->pager.busy() && page()->list()->count() > 0 &&
           page()->list()->builtCount() == page()->list()->count();
  }
  void typeKeyword(const QString& text) {
    auto* field = area.find<InputWidget>("UserKeyword")->field()->findChild<QLineEdit*>();
    QVERIFY(field);
    usertest::typeText(field, text);
  }

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void cleanupTestCase() {
    area.close();
    env.stop();
  }
  void init() {
    QVERIFY(area.open());
    QCOMPARE(area.screenName(), QString("UserIndexPage"));
    QTRY_VERIFY(loaded());
  }
  void cleanup() { area.close(); }

  // The first page: ID -1, TP 99, page 1 of 20, no keyword on the wire.
  void firstPage() {
    const QJsonObject req = usertest::lastRequest(kGetUsers);
    QCOMPARE(req, (QJsonObject{{"Keyword", ""}, {"ID", "-1"}, {"TP", "99"}, {"Page", "1"},
                               {"PageSize", "20"}}));
    QCOMPARE(rows().size(), ctl()->pager.count());
    QVERIFY(rows().size() >= 12);
    QVERIFY(shell.displays.all().isEmpty());
    auto* header = page()->findChild<UserItemWidget*>("UserItemHeader");
    QVERIFY(header);
    QCOMPARE(header->cellTexts(), UserItemWidget::headers());
  }

  // One "刷新", the app bar's. In a window narrower than the table at its
  // columns' floors the app bar and its actions stay in view and the table
  // scrolls sideways with its header.
  void narrowWindowScrollsTheTable() {
    QVERIFY(!page()->list()->refreshButton() || !page()->list()->refreshButton()->isVisible());
    shelltest::snap(area.page.get(), "user_index", QSize());
    area.page->resize(1000, 620);
    auto* wide = area.find<QScrollArea>("UserTableScroll");
    QVERIFY(wide);
    QTRY_VERIFY(wide->horizontalScrollBar()->maximum() > 0);
    const QRect inPage = area.page->rect();
    for (const char* name : {"UserKeyword", "UserPending", "UserRefresh", "UserAdd"}) {
      auto* w = area.find<QWidget>(name);
      QVERIFY2(w && w->isVisible(), name);
      const QRect r(w->mapTo(area.page.get(), QPoint(0, 0)), w->size());
      QVERIFY2(inPage.contains(r), name);
    }
    auto* header = page()->findChild<UserItemWidget*>("UserItemHeader");
    UserItemWidget* first = rows().first();
    auto xOf = [&](QWidget* w) { return w->mapTo(area.page.get(), QPoint(0, 0)).x(); };
    QCOMPARE(xOf(first), xOf(header));
    wide->horizontalScrollBar()->setValue(wide->horizontalScrollBar()->maximum());
    QCOMPARE(xOf(first), xOf(header));
    QVERIFY(xOf(header) < 0);
    // The last column and the list's scroll bar are in view at the far right.
    QWidget* ban = first->stateButton();
    const QRect banRect(ban->mapTo(area.page.get(), QPoint(0, 0)), ban->size());
    QVERIFY(inPage.contains(banRect));
    QScrollBar* bar = page()->list()->scrollArea()->verticalScrollBar();
    QVERIFY(xOf(bar) + bar->width() <= inPage.right() + 1);
    shelltest::snap(area.page.get(), "user_index_narrow", QSize());
  }

  // What each state of a member shows, and what its buttons send.
  void rowsFollowTheState_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("cert");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("reg");
    QTest::addColumn<bool>("certButton");
    QTest::addColumn<QString>("stateButton");
    QTest::newRow("active, self-registered") << qint64(101) << "激活" << "正常" << "自注册" << true << "禁用";
    QTest::newRow("trusted, invited") << qint64(102) << "可信" << "正常" << "代维" << false << "禁用";
    QTest::newRow("awaiting") << qint64(103) << "待认证" << "正常" << "自注册" << true << "禁用";
    QTest::newRow("new, invited") << qint64(105) << "注册" << "新建" << "代维" << false << "禁用";
    QTest::newRow("banned") << qint64(106) << "冻结" << "被封" << "自注册" << false << "激活";
  }
  void rowsFollowTheState() {
    QFETCH(qint64, id);
    QFETCH(QString, cert);
    QFETCH(QString, state);
    QFETCH(QString, reg);
    QFETCH(bool, certButton);
    QFETCH(QString, stateButton);
    UserItemWidget* r = row(id);
    QVERIFY(r);
    const QStringList cells = r->cellTexts();
    QCOMPARE(cells.at(4), cert);
    QCOMPARE(cells.at(6), reg);
    QCOMPARE(cells.at(9), state);
    QCOMPARE(r->certButton() != nullptr, certButton);
    if (certButton) QCOMPARE(r->certButton()->texts(), QStringList{"审核通过"});
    QCOMPARE(r->stateButton()->texts(), QStringList{stateButton});
  }

  // Certify, ban and re-activate: Key and Value as the state asks, then page 1 again.
  void actionsSendTheValue_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("cert");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("after");
    QTest::newRow("certify active") << qint64(101) << true << "Cert" << "2" << "可信";
    QTest::newRow("certify awaiting") << qint64(103) << true << "Cert" << "4" << "认证医生";
    QTest::newRow("ban new") << qint64(105) << false << "Stat" << "-1" << "冻结";
    QTest::newRow("re-activate banned") << qint64(106) << false << "Stat" << "1" << "激活";
  }
  void actionsSendTheValue() {
    QFETCH(qint64, id);
    QFETCH(bool, cert);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, after);
    const int loads = calls(kGetUsers).size();
    const int sets = calls(kSetUserInt).size();
    UserItemWidget* r = row(id);
    QVERIFY(r);
    QTest::mouseClick(cert ? r->certButton() : r->stateButton(), Qt::LeftButton);
    QTRY_COMPARE(calls(kSetUserInt).size(), sets + 1);
    QCOMPARE(usertest::lastRequest(kSetUserInt),
             (QJsonObject{{"ID", QString::number(id)}, {"Key", key}, {"Value", value}}));
    QTRY_COMPARE(calls(kGetUsers).size(), loads + 1);
    QCOMPARE(usertest::lastRequest(kGetUsers).value("Page").toString(), QString("1"));
    QTRY_VERIFY(loaded());
    QCOMPARE(row(id)->cellTexts().at(4), after);
    QVERIFY(shell.toasts().isEmpty());
  }

  // A refused action shows the reply and leaves the list as it was.
  void refusedActionIsReported() {
    UserItemWidget* r = row(107);  // active: offers "审核通过"
    QVERIFY(r && r->certButton());
    // Someone else certifies the member first: the step no longer fits.
    quser::SetIntReq req;
    req.set_id(107);
    req.set_key("Cert");
    req.set_value(2);
    auto done = test::await([](quser::SetIntReq q) -> Task<Reply<quser::BaseResp>> {
      co_return co_await QorUser::to().setUserInt(q);
    }(req));
    QVERIFY(done && done->code() == 0);
    const int loads = calls(kGetUsers).size();
    QTest::mouseClick(r->certButton(), Qt::LeftButton);
    QTRY_COMPARE(shell.toasts(), QStringList{"获取数据失败:(5)认证状态不符"});
    QTest::qWait(50);
    QCOMPARE(calls(kGetUsers).size(), loads);
    QCOMPARE(row(107)->cellTexts().at(4), QString("激活"));
  }

  // "待认证": ID 0, only members awaiting certification; again: ID -1.
  void pendingOnly() {
    auto* check = area.find<CheckWidget>("UserPending");
    QVERIFY(check && !check->value());
    QTest::mouseClick(check->box(), Qt::LeftButton);
    QTRY_COMPARE(usertest::lastRequest(kGetUsers).value("ID").toString(), QString("0"));
    QTRY_VERIFY(loaded());
    QVERIFY(check->value());
    for (auto* r : rows()) QCOMPARE(r->cellTexts().at(4), QString("待认证"));
    QTest::mouseClick(check->box(), Qt::LeftButton);
    QTRY_COMPARE(usertest::lastRequest(kGetUsers).value("ID").toString(), QString("-1"));
    QVERIFY(!check->value());
  }

  // A burst of typing loads once with the last keyword; a trailing blank does
  // not load again.
  void keywordLoadsOnceTypingRests() {
    // Fresh loads only: a short page is followed by a load-more at the end of the list.
    auto fresh = [] {
      int n = 0;
      for (const auto& c : calls(kGetUsers))
        n += c.value("request").toObject().value("Page").toString() == "1";
      return n;
    };
    const int before = fresh();
    typeKeyword("张伟");
    QVERIFY(ctl()->debounce()->isPending());
    QTRY_VERIFY(!ctl()->debounce()->isPending());
    QTRY_COMPARE(fresh(), before + 1);
    QCOMPARE(usertest::lastRequest(kGetUsers).value("Keyword").toString(), QString("张伟"));
    QTRY_VERIFY(loaded());
    QCOMPARE(rows().size(), 1);
    typeKeyword(" ");
    QCOMPARE(ctl()->keyword(), QString("张伟"));
    QVERIFY(!ctl()->debounce()->isPending());
    QTest::qWait(ctl()->debounce()->delayMs() + 100);
    QCOMPARE(fresh(), before + 1);
  }

  // Nothing found is code 4: the toast, and only the header stays.
  void nothingFoundIsReported() {
    typeKeyword("没有这个人");
    QTRY_COMPARE(shell.toasts(), QStringList{"获取数据失败:(4)没有数据"});
    QCOMPARE(page()->list()->count(), 0);
    QVERIFY(page()->findChild<UserItemWidget*>("UserItemHeader"));
  }

  // Two fresh loads overlapping: only the newer one's rows are shown.
  void staleReplyIsDropped() {
    UserIndexController* c = ctl();
    c->keyword.set("刘");
    auto first = c->getData(true);
    c->keyword.set("张伟");
    auto second = c->getData(true);
    QCOMPARE(test::await(std::move(first)), false);
    QCOMPARE(test::await(std::move(second)), true);
    QCOMPARE(c->pager.count(), 1);
    QCOMPARE(QString::fromStdString(c->pager.items().first().nick()), QString("张伟"));
  }

  // The backend away for a while, then back: the first "刷新" loads the
  // list. It does not fail with the old cause while the channel waits out
  // its reconnect back-off.
  void firstRefreshAfterTheBackendIsBack_data() {
    QTest::addColumn<bool>("listsOwn");
    QTest::newRow("the app bar's") << false;
    QTest::newRow("the failed list's") << true;
  }
  void firstRefreshAfterTheBackendIsBack() {
    QFETCH(bool, listsOwn);
    PagedList* list = page()->list();
    auto press = [&] {
      QWidget* b = listsOwn && list->emptyRefreshButton()->isVisible()
                       ? list->emptyRefreshButton()
                       : area.find<QWidget>("UserRefresh");
      QVERIFY(b);
      QTest::mouseClick(b, Qt::LeftButton);
      QVERIFY(ctl()->pager.busy());
      QTRY_VERIFY_WITH_TIMEOUT(!ctl()->pager.busy(), 20000);
    };
    test::DevHost::stop();
    QElapsedTimer away;
    away.start();
    do {
      press();
      QCOMPARE(list->count(), 0);
      QVERIFY2(list->emptyLabel()->text().startsWith("加载失败"), qPrintable(list->emptyLabel()->text()));
      QTest::qWait(500);
    } while (away.elapsed() < 10000);
    QVERIFY(test::DevHost::start());
    QCOMPARE(list->emptyRefreshButton()->isVisible(), true);
    press();
    QVERIFY2(list->count() > 0, qPrintable(list->emptyLabel()->text()));
    QCOMPARE(calls(kGetUsers).size(), 1);
  }

  // A write that never reached the server is reported; the action can be
  // sent again afterwards. Runs last: it stops the dev backend.
  void zFailedWriteIsReported() {
    UserItemWidget* r = row(101);
    QVERIFY(r);
    test::DevHost::stop();
    QTest::mouseClick(r->stateButton(), Qt::LeftButton);
    QVERIFY(ctl()->act.running(101));
    // A second click while the call runs sends nothing more.
    QTest::mouseClick(r->stateButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!shell.toasts().isEmpty(), 10000);
    const QStringList toasts = shell.toasts();
    QCOMPARE(toasts.size(), 1);
    QVERIFY2(toasts.first().startsWith("设置失败:"), qPrintable(toasts.first()));
    QVERIFY(!ctl()->act.running(101));
    QVERIFY(test::DevHost::start());
  }
};

QTEST_MAIN(ItstUserIndex)
#include "itst_user_index.moc"
