// The member detail and the health-card screen against the dev backend: the
// profile, the member QR code (read back with zbarimg), the health cards and
// their failures, and the card screen opened from each of its three places.
#include "common/components/awe/awe_show_widget.h"
#include "common/components/hd/hd_card_widget.h"
#include "common/frame/navigator.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/image_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_widget.h"
#include "pages/user/card/controller.h"
#include "pages/user/card/view.h"
#include "common/utils/time.h"
#include "pages/user/index/controller.h"
#include "pages/user/index/user_item_widget.h"
#include "pages/user/index/view.h"
#include "pages/user/info/controller.h"
#include "pages/user/info/view.h"
#include "support/devhost.h"
#include "user_fixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

using namespace qor;
using shelltest::calls;
using Kind = LoadingState::Kind;

namespace {
const QString kGetUser = QStringLiteral("/quser.User/GetUser");
const QString kGetCards = QStringLiteral("/quser.Card/GetCards");
const QString kGetCard = QStringLiteral("/quser.Card/GetCard");
const QString kNoCards = QStringLiteral("获取申请人健康档案失败:(4)没有数据");

QString textOf(QWidget* root, const QString& name) {
  auto* t = root ? root->findChild<TextWidget*>(name) : nullptr;
  return t ? t->text() : QStringLiteral("<none>");
}
QString valueOf(QWidget* root, const QString& name) {
  auto* t = root ? root->findChild<TitleTextWidget*>(name) : nullptr;
  return t ? t->valueText()->text() : QStringLiteral("<none>");
}
QString cardText(QWidget* root, const QString& name) {
  auto* t = root ? root->findChild<TitleWidget*>(name) : nullptr;
  return t && t->text() ? t->text()->text() : QStringLiteral("<none>");
}
}  // namespace

class ItstUserInfo : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  usertest::Area area{shell};

  // Opens the detail of member `id` from the list, as a row's tap does.
  bool openInfo(qint64 id) {
    if (!area.open()) return false;
    auto* list = qobject_cast<UserIndexPage*>(area.screen());
    if (!list) return false;
    list->controller()->onTap(id);
    return area.screenName() == "UserInfoPage";
  }
  UserInfoPage* info() const { return qobject_cast<UserInfoPage*>(area.screen()); }
  UserCardPage* card() const { return qobject_cast<UserCardPage*>(area.screen()); }
  int answers(QWidget* root) const { return root->findChildren<AweShowWidget*>().size(); }

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void cleanupTestCase() {
    area.close();
    env.stop();
  }
  void cleanup() { area.close(); }

  // A row's tap opens the detail with the member's id; coming back does not reload the list.
  void rowTapOpensTheDetail() {
    QVERIFY(area.open());
    auto* list = qobject_cast<UserIndexPage*>(area.screen());
    QVERIFY(list);
    QTRY_VERIFY(list->list()->count() > 0 && !list->controller()->pager.busy() &&
                list->list()->builtCount() == list->list()->count());
    UserItemWidget* row = nullptr;
    for (int i = 0; i < list->list()->count(); ++i)
      if (auto* r = qobject_cast<UserItemWidget*>(list->list()->itemAt(i)); r && r->memberId() == 101)
        row = r;
    QVERIFY(row);
    const int loads = calls("/quser.User/GetUsers").size();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(300, 20));
    QCOMPARE(area.screenName(), QString("UserInfoPage"));
    QCOMPARE(info()->controller()->id(), 101);
    QTest::mouseClick(info()->findChild<ButtonWidget*>("UserBack"), Qt::LeftButton);
    QTRY_COMPARE(area.screenName(), QString("UserIndexPage"));
    shelltest::callsLogged();
    QCOMPARE(calls("/quser.User/GetUsers").size(), loads);
  }

  // By keys alone: Tab reaches the member's row and Enter opens the detail; Tab reaches a health card and Enter opens it; Escape
  // goes back to the detail and again to the list.
  void keysOnly() {
    QVERIFY(area.open());
    QWidget* w = area.page.get();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* list = qobject_cast<UserIndexPage*>(area.screen());
    QVERIFY(list);
    QTRY_VERIFY(list->list()->count() > 0 && !list->controller()->pager.busy() &&
                list->list()->builtCount() == list->list()->count());
    auto on = [](QWidget* target) {
      QWidget* f = QApplication::focusWidget();
      return target && f && (f == target || target->isAncestorOf(f));
    };
    auto tabTo = [&](QWidget* target) {
      for (int i = 0; i < 40 && !on(target); ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Tab);
      return on(target);
    };
    UserItemWidget* row = nullptr;
    for (int i = 0; i < list->list()->count(); ++i)
      if (auto* r = qobject_cast<UserItemWidget*>(list->list()->itemAt(i)); r && r->memberId() == 101) row = r;
    QVERIFY(row);
    QVERIFY(tabTo(row));
    QCOMPARE(QApplication::focusWidget(), row);  // the row, not one of its buttons
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(area.screenName(), QString("UserInfoPage"));
    QCOMPARE(info()->controller()->id(), 101);
    QTRY_COMPARE(info()->findChildren<HDCardWidget*>().size(), 3);
    HDCardWidget* first = info()->findChildren<HDCardWidget*>().first();
    QVERIFY(tabTo(first));
    const int reads = calls(kGetCard).size();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(area.screenName(), QString("UserCardPage"));
    QTRY_VERIFY(calls(kGetCard).size() > reads);
    QTRY_VERIFY(on(card()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(area.screenName(), QString("UserInfoPage"));
    QTRY_VERIFY(on(info()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(area.screenName(), QString("UserIndexPage"));
  }

  // The profile, the identity data and the cards of a member.
  void showsTheMember() {
    QVERIFY(openInfo(101));
    QTRY_COMPARE(textOf(info(), "UserInfoNick"), QString("张伟"));
    QCOMPARE(usertest::lastRequest(kGetUser), (QJsonObject{{"ID", "101"}}));
    QCOMPARE(textOf(info(), "UserInfoQorId"), QString("QorID: Q000101"));
    QCOMPARE(textOf(info(), "UserInfoAcct"), QString("帐户: 13900000101"));
    const int age = TimeUtil::getAge(662688000);
    QCOMPARE(textOf(info(), "UserInfoAge"), "年龄: " + QString::number(age));
    QCOMPARE(valueOf(info(), "UserInfoName"), QString("张伟"));
    QCOMPARE(valueOf(info(), "UserInfoIdType"), QString("身份证"));
    QCOMPARE(valueOf(info(), "UserInfoIdNo"), QString("110101199101010101"));
    QCOMPARE(textOf(info(), "UserInfoAddr"), QString("北京市东城区王府井大街9号"));
    // Both sides of the ID document are shown, each the picture its name gives.
    for (const char* name : {"UserIdFront", "UserIdBack"}) {
      auto* pic = info()->findChild<ImageWidget*>(name);
      QVERIFY2(pic, name);
      QTRY_COMPARE(pic->state(), ImageLoadState::loaded);
      QVERIFY2(!pic->picture().isNull(), name);
    }
    QVERIFY(info()->findChild<ImageWidget*>("UserIdFront")->path().endsWith("/qorcard/id-101-a.jpg"));
    QVERIFY(info()->findChild<ImageWidget*>("UserIdBack")->path().endsWith("/qorcard/id-101-b.jpg"));
    shelltest::snap(area.page.get(), "user_info", QSize());
    // The cards: TP 0 of the member, page 1 of 20.
    QTRY_VERIFY(info()->cardList()->count() == 3);
    const auto sent = calls(kGetCards);
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.first().value("request").toObject(),
             (QJsonObject{{"ID", "101"}, {"TP", "0"}, {"Page", "1"}, {"PageSize", "20"}}));
    QCOMPARE(info()->findChildren<HDCardWidget*>().size(), 3);
    // A short page asks for nothing more by itself: opening a member shows no
    // failure. The footer's tap asks for page 2; code 4 ends the list with its toast.
    shelltest::callsLogged();
    QCOMPARE(calls(kGetCards).size(), sent.size());
    QVERIFY(shell.toasts().isEmpty());
    QVERIFY(!info()->cardList()->atEnd());
    auto* footer = info()->cardList()->footer();
    QTest::mouseClick(footer, Qt::LeftButton, {}, footer->rect().center());
    QTRY_COMPARE(shell.toasts(), QStringList{kNoCards});
    QVERIFY(info()->cardList()->atEnd());
    QCOMPARE(calls(kGetCards).last().value("request").toObject().value("Page").toString(), QString("2"));
  }

  // A birth before 1970 is a real date: it has an age like any other.
  void birthBefore1970HasAnAge() {
    QVERIFY(openInfo(101));
    QTRY_COMPARE(textOf(info(), "UserInfoNick"), QString("张伟"));
    const qint64 birth = -315619200;  // 1960-01-01
    info()->controller()->userInfo.birth = birth;
    info()->controller()->update({"user_info"});
    shelltest::Shell::settle();
    QCOMPARE(textOf(info(), "UserInfoAge"), "年龄: " + QString::number(TimeUtil::getAge(birth)));
    QVERIFY(TimeUtil::getAge(birth) >= 60);
  }

  // The QR code holds the prefix and the member's id in decimal.
  void qrCodeReadsBack() {
    QVERIFY(openInfo(101));
    QCOMPARE(info()->controller()->qrCode(), QString("app:qordoc/me/my_qrcode/myqrcode?id=101"));
    QLabel* qr = nullptr;
    QTRY_VERIFY((qr = shelltest::shown<QLabel>(info(), "UserQrCode")) != nullptr);
    QVERIFY(qr);
    QCOMPARE(qr->size(), QSize(120, 120));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("qr.png");
    QVERIFY(qr->pixmap().save(file));
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", file});
    QVERIFY2(zbar.waitForFinished(20000), "zbarimg did not finish");
    QCOMPARE(zbar.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(),
             QString("app:qordoc/me/my_qrcode/myqrcode?id=101"));
  }

  // A member who does not exist: the profile's error toast, and the page
  // says it in place of an empty profile (no QR code of nobody).
  void missingMemberSaysSo() {
    QVERIFY(openInfo(42));
    QTRY_VERIFY(shell.errors().contains("服务器开小差儿了:(4)用户不存在"));
    QTRY_VERIFY(shelltest::shown<QWidget>(info(), "UserInfoLoadFailed"));
    QVERIFY(!shelltest::shown<QLabel>(info(), "UserQrCode"));
    QCOMPARE(area.screenName(), QString("UserInfoPage"));
  }

  // Empty personal details: empty texts, no age, the broken-picture glyph
  // for both ID pictures; no cards: the failure toast with code 4.
  void emptyDetailsAndNoCards() {
    QVERIFY(openInfo(110));
    QTRY_COMPARE(textOf(info(), "UserInfoNick"), QString("马超"));
    QCOMPARE(textOf(info(), "UserInfoAge"), QString("年龄: "));
    QCOMPARE(valueOf(info(), "UserInfoName"), QString());
    QCOMPARE(valueOf(info(), "UserInfoIdType"), QString("身份证"));
    QCOMPARE(valueOf(info(), "UserInfoIdNo"), QString());
    QCOMPARE(textOf(info(), "UserInfoAddr"), QString());
    auto* front = info()->findChild<ImageWidget*>("UserIdFront");
    auto* back = info()->findChild<ImageWidget*>("UserIdBack");
    QVERIFY(front && back);
    QTRY_COMPARE(front->state(), ImageLoadState::failed);
    QTRY_COMPARE(back->state(), ImageLoadState::failed);
    // Neither picture is asked for: no request for the bucket with an empty name.
    QFile log(QStringLiteral(QOR_DEVHOST_STATE "/nginx/access.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY2(!log.readAll().contains("GET /qorcard/ "), "a picture without a name was requested");
    QTRY_COMPARE(shell.toasts(), QStringList{kNoCards});
    QCOMPARE(info()->cardList()->count(), 0);
  }

  // A card's tap opens the card screen with the card's id: its kind, author,
  // time and every answered item.
  void cardTapOpensTheCard() {
    QVERIFY(openInfo(101));
    QTRY_VERIFY(info()->findChildren<HDCardWidget*>().size() == 3);
    HDCardWidget* first = info()->findChildren<HDCardWidget*>().first();
    const qint64 id = first->cardId();
    auto* title = first->findChild<TextWidget*>("title");
    const QPoint at = title->mapTo(first, title->rect().center());
    QWidget* under = first->childAt(at);
    QVERIFY(under);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(first, at));
    QTRY_COMPARE(area.screenName(), QString("UserCardPage"));
    QCOMPARE(card()->controller()->id(), id);
    QTRY_VERIFY(shell.successes().size() == 1);
    QCOMPARE(usertest::lastRequest(kGetCard), (QJsonObject{{"ID", QString::number(id)}}));
    QCOMPARE(cardText(card(), "CardAuthor"), QString::fromStdString(card()->controller()->card.author()));
    QVERIFY(!cardText(card(), "CardKind").isEmpty());
    QCOMPARE(cardText(card(), "CardTime"), TimeUtil::getTime(card()->controller()->card.createat()));
    QCOMPARE(answers(card()), 5);
    shelltest::snap(area.page.get(), "user_card", QSize());
    QTRY_VERIFY(shelltest::Shell::quiet());
    // "刷新" stands 15 from the bar's right edge, and loads again.
    auto* refresh = card()->findChild<ButtonWidget*>("CardRefresh");
    QWidget* bar = refresh->parentWidget();
    QCOMPARE(bar->width() - (refresh->geometry().right() + 1), 15);
    const int before = calls(kGetCard).size();
    QTest::mouseClick(card()->findChild<ButtonWidget*>("CardRefresh"), Qt::LeftButton);
    QTRY_COMPARE(calls(kGetCard).size(), before + 1);
    QTRY_VERIFY(shelltest::Shell::quiet());
  }

  // Bodies that hold no answers to show: only answered items count; an
  // unreadable Body shows the card without answers and an error toast, and
  // frees the overlay.
  void cardBodies_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readable");
    QTest::newRow("one of three unanswered") << qint64(7901) << 2 << "自述卡" << true;
    QTest::newRow("not JSON") << qint64(7902) << 0 << "随访单" << false;
    QTest::newRow("an object") << qint64(7903) << 0 << "医生单" << false;
    QTest::newRow("an item of the wrong type") << qint64(7904) << 0 << "自述卡" << false;
  }
  void cardBodies() {
    QFETCH(qint64, id);
    QFETCH(int, shown);
    QFETCH(QString, kind);
    QFETCH(bool, readable);
    QVERIFY(area.open());
    (void)Nav::to(7, "/card", {{"id", id}});
    QCOMPARE(area.screenName(), QString("UserCardPage"));
    QTRY_VERIFY_WITH_TIMEOUT(shelltest::Shell::quiet() &&
                                 !shell.displays.texts(readable ? Kind::success : Kind::error).isEmpty(),
                             5000);
    QCOMPARE(cardText(card(), "CardKind"), kind);
    QCOMPARE(cardText(card(), "CardAuthor"), QString("林娜"));
    QCOMPARE(answers(card()), shown);
    if (!readable) {
      QCOMPARE(shell.errors(), QStringList{UserCardController::kBadBody});
      QVERIFY(shell.successes().isEmpty());
    }
  }

  // The top-level route without arguments asks for card 0 and reports the reply.
  void topLevelWithoutId() {
    shell.fresh();
    QVERIFY(shelltest::enter(Registry::find<Session>(), usertest::kRoot, 0, "平台"));
    Nav::offAll("/card");
    auto* page = qobject_cast<UserCardPage*>(shell.screen());
    QVERIFY(page);
    QCOMPARE(page->controller()->id(), 0);
    shell.window()->show();
    QTRY_VERIFY(page->isVisible());
    QTRY_COMPARE(shell.errors(), QStringList{"服务器开小差儿了:(4)卡片不存在"});
    QCOMPARE(usertest::lastRequest(kGetCard), (QJsonObject{{"ID", "0"}}));
    QTRY_VERIFY(shelltest::Shell::quiet());
    QCOMPARE(cardText(page, "CardKind"), QString());
    QCOMPARE(cardText(page, "CardTime"), QString());  // no card, no time of 0
    Nav::offAll("/card", {{"id", 7001}});
    page = qobject_cast<UserCardPage*>(shell.screen());
    QCOMPARE(page->controller()->id(), 7001);
    QTRY_COMPARE(answers(page), 5);
    Nav::reset();
  }

  // Another area's navigator (the applications area's, 8) opens it with its own arguments.
  void anotherNavigator() {
    QVERIFY(area.open());
    Navigator other(8, [](const QString& route) -> QWidget* {
      return route == "/card" ? new UserCardPage : new QWidget;
    });
    (void)Nav::to(8, "/card", {{"id", 7002}});
    auto* page = qobject_cast<UserCardPage*>(other.currentWidget());
    QVERIFY(page);
    other.show();
    QCOMPARE(page->controller()->id(), 7002);
    QTRY_COMPARE(answers(page), 5);
    QTest::mouseClick(page->findChild<ButtonWidget*>("UserBack"), Qt::LeftButton);
    QTRY_COMPARE(other.nav().current(), QString("/index"));
    QTRY_VERIFY(shelltest::Shell::quiet());
  }
};

QTEST_MAIN(ItstUserInfo)
#include "itst_user_info.moc"
