// The lists whose next page comes only on the user's gesture, each through
// its real screen against the dev backend: the member list, a member's
// health cards and the organisation grid of the platform. Opening a screen
// asks for page 1 alone and nothing after its reply; a tap on the footer asks
// for page 2; the end of the data (Code 4) comes only when asked for, so no
// failure shows before the user asks, and then the screen's own text.
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"
#include "pages/shop/index/view.h"
#include "pages/user/index/user_item_widget.h"
#include "pages/user/index/view.h"
#include "pages/user/info/view.h"
#include "pages/user/user_fixture.h"

using namespace qor;
using shelltest::calls;

namespace {
const QString kGetUsers = QStringLiteral("/quser.User/GetUsers");
const QString kGetCards = QStringLiteral("/quser.Card/GetCards");
const QString kGetMyShop = QStringLiteral("/qshop.Shop/GetMyShop");

enum class Screen { members, cards, organisations };

// The pages asked of `method` since its `from`-th call, in order.
QStringList pagesSince(const QString& method, int from) {
  QStringList out;
  for (const QJsonObject& r : shelltest::requests(method, from)) out << r.value("Page").toString();
  return out;
}

// The list shows the rows of its first reply and offers the next page.
bool showsFirstPage(PagedList* list) {
  return list && list->isVisible() && list->count() > 0 && !list->isLoading() &&
         list->footer()->isVisible() &&
         list->footer()->text() == QString::fromUtf8(PagedList::kMoreText);
}

}  // namespace

Q_DECLARE_METATYPE(Screen)

class ItstNextPageOnGesture : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  usertest::Area members{shell};

  UserIndexPage* memberList() const { return qobject_cast<UserIndexPage*>(members.screen()); }

  // Opens the screen as a person does and returns its list.
  PagedList* open(Screen s) {
    switch (s) {
      case Screen::members:
        if (!members.open() || !memberList()) return nullptr;
        return memberList()->list();
      case Screen::cards: {
        // The member list first, then a tap on member 101's row.
        if (!members.open() || !memberList()) return nullptr;
        PagedList* list = memberList()->list();
        if (!QTest::qWaitFor([&] { return showsFirstPage(list); }, 5000)) return nullptr;
        UserItemWidget* row = nullptr;
        for (int i = 0; i < list->count(); ++i)
          if (auto* r = qobject_cast<UserItemWidget*>(list->itemAt(i)); r && r->memberId() == 101)
            row = r;
        if (!row) return nullptr;
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(300, 20));
        auto* info = qobject_cast<UserInfoPage*>(members.screen());
        return info ? info->cardList() : nullptr;
      }
      case Screen::organisations: {
        members.close();
        if (!shelltest::enterAt(shell, usertest::kRoot, 0, QStringLiteral("平台"),
                                QStringLiteral("/shop")))
          return nullptr;
        auto* grid = qobject_cast<ShopIndexPage*>(shelltest::areaTop(shell.screen()));
        return grid ? grid->list() : nullptr;
      }
    }
    return nullptr;
  }

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void cleanupTestCase() {
    members.close();
    env.stop();
  }
  void cleanup() { members.close(); }

  void nextPageOnlyOnTheFootersTap_data() {
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("endText");  // the screen's own text for Code 4 when asked
    QTest::newRow("member list") << Screen::members << kGetUsers << "获取数据失败:(4)没有数据";
    QTest::newRow("member's health cards")
        << Screen::cards << kGetCards << "获取申请人健康档案失败:(4)没有数据";
    QTest::newRow("organisations of the platform")
        << Screen::organisations << kGetMyShop << "获取数据失败:(4)没有数据";
  }
  void nextPageOnlyOnTheFootersTap() {
    QFETCH(Screen, screen);
    QFETCH(QString, method);
    QFETCH(QString, endText);
    const int from = int(calls(method).size());
    PagedList* list = open(screen);
    QVERIFY(list);
    // The reply of page 1 is shown, the footer offers more, and nothing else
    // has been asked: a reply never asks for the next page by itself.
    QTRY_VERIFY_WITH_TIMEOUT(showsFirstPage(list), 5000);
    const int rows = list->count();
    shelltest::callsLogged();
    QCOMPARE(pagesSince(method, from), QStringList{"1"});
    QCOMPARE(shell.toasts(), QStringList{});
    // The tap asks for page 2, once; its Code 4 ends the list with the
    // screen's text, the only toast of the whole visit.
    QTest::mouseClick(list->footer(), Qt::LeftButton, {}, list->footer()->rect().center());
    QTRY_COMPARE(list->footer()->text(), QString::fromUtf8(PagedList::kEndText));
    QTRY_COMPARE(shell.toasts(), QStringList{endText});
    QCOMPARE(pagesSince(method, from), (QStringList{"1", "2"}));
    QCOMPARE(list->count(), rows);
    // At the end, a further tap asks for nothing.
    QTest::mouseClick(list->footer(), Qt::LeftButton, {}, list->footer()->rect().center());
    shelltest::callsLogged();
    QCOMPARE(pagesSince(method, from), (QStringList{"1", "2"}));
    QVERIFY(!list->isLoading());
  }

  // A next page that fails on its way is no end: the footer says so, without
  // a toast, and its tap asks for that page again.
  void failedNextPageIsAskedAgain_data() { nextPageOnlyOnTheFootersTap_data(); }
  void failedNextPageIsAskedAgain() {
    QFETCH(Screen, screen);
    QFETCH(QString, method);
    QFETCH(QString, endText);
    struct Clear {
      ~Clear() { test::DevHost::setFaults({}); }
    } clear;
    const int from = int(calls(method).size());
    PagedList* list = open(screen);
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(showsFirstPage(list), 5000);
    const int rows = list->count();
    QVERIFY(test::DevHost::setFaults({test::callFault(method, "down", 14, {{"Page", "2"}})}));
    auto tapFooter = [list] {
      QTest::mouseClick(list->footer(), Qt::LeftButton, {}, list->footer()->rect().center());
    };
    tapFooter();
    QTRY_VERIFY(!list->isLoading());
    const QString failed = list->footer()->text();
    QVERIFY2(failed.startsWith(QStringLiteral("加载失败:")) &&
                 failed.endsWith(QString::fromUtf8(PagedList::kRetryText)),
             qPrintable(failed));
    QCOMPARE(list->count(), rows);
    shelltest::callsLogged();
    QCOMPARE(pagesSince(method, from), (QStringList{"1", "2"}));
    QCOMPARE(shell.toasts(), QStringList{});
    // Once the backend answers again, the tap asks for page 2 again.
    QVERIFY(test::DevHost::setFaults({}));
    tapFooter();
    QTRY_COMPARE(list->footer()->text(), QString::fromUtf8(PagedList::kEndText));
    QCOMPARE(pagesSince(method, from), (QStringList{"1", "2", "2"}));
    QTRY_COMPARE(shell.toasts(), QStringList{endText});
  }
};

QTEST_MAIN(ItstNextPageOnGesture)
#include "itst_next_page_on_gesture.moc"
