// Every action that writes and then reloads or moves on, pressed twice and
// three times in the real window as a person does, while the backend answers
// what follows the write (or the write itself) late: the write reaches the
// backend as often as one press sends it, never again for the repeated
// presses. The second press comes once the write has been answered and what
// follows it is under way, the third right after it.
#include "common/components/shop/shop_logo_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_field.h"
#include "common/widgets/title_input_widget.h"
#include "pages/hall/cata/controller.h"
#include "pages/system/main/nav.h"
#include "pages/system/shell_fixture.h"
#include "pages/window_steps.h"
#include "support/devhost.h"
#include "support/testing.h"

#include <QApplication>
#include <QLineEdit>

using namespace qor;

namespace {
const bool kNoStackDump = qputenv("QTEST_DISABLE_STACK_DUMP", "1");

const QString kRoot = QStringLiteral("13366472024");
constexpr int kDelayMs = 1500;

enum class Screen { requInfo, hallAd, prodPub, prodStar, actorList, actorAcl, shopInfo, userAdd };

}  // namespace

Q_DECLARE_METATYPE(Screen)

class ItstRepeatedPress : public QObject, shelltest::WindowSteps {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;

  QWidget* window() const override { return shell.window(); }


  // Opens `s` as a person does and waits until it shows what it loaded.
  bool open(Screen s) {
    switch (s) {
      case Screen::requInfo:
        if (!area("申请管理") || !QTest::qWaitFor([this] { return listShown(); }, 10000)) return false;
        return true;  // the row's record is opened by the caller
      case Screen::hallAd:
        if (!area("发布管理") || !QTest::qWaitFor(
                                     [] {
                                       auto* c = Registry::tryFind<CataController>();
                                       return c && c->isReady() && !c->treeBusy();
                                     },
                                     10000))
          return false;
        return tapDestination("头条区") && QTest::qWaitFor([this] { return listShown(); }, 10000);
      case Screen::prodPub:
      case Screen::prodStar:
        if (!area("项目管理")) return false;
        shelltest::Shell::settle();
        (void)Nav::to(3, QStringLiteral("/info/2002/2"));
        if (!QTest::qWaitFor([this] { return shownNamed("ProdTab_发布") != nullptr; }, 10000)) return false;
        if (s == Screen::prodPub)
          return tap("ProdTab_发布") &&
                 QTest::qWaitFor([this] { return shownNamed("PubShelf") != nullptr; }, 10000);
        return tap("ProdTab_反馈") && QTest::qWaitFor([this] { return listShown(); }, 10000);
      case Screen::actorList:
        return area("权限管理") && QTest::qWaitFor([this] { return listShown(); }, 10000);
      case Screen::actorAcl:
        if (!area("权限管理") || !QTest::qWaitFor([this] { return listShown(); }, 10000)) return false;
        if (!tap("ActorItemWidget")) return false;
        return QTest::qWaitFor([this] { return shownNamed("ActorAclSave") != nullptr; }, 10000);
      case Screen::shopInfo: {
        if (!area("商家管理")) return false;
        ShopLogoWidget* card = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                  for (auto* c : window()->findChildren<ShopLogoWidget*>())
                    if (c->isVisible()) card = c;
                  return card != nullptr;
                },
                10000))
          return false;
        QTest::mouseClick(card->card(), Qt::LeftButton);
        return QTest::qWaitFor([this] { return shownNamed("ShopInfoSave") != nullptr; }, 10000);
      }
      case Screen::userAdd:
        if (!area("用户管理") || !QTest::qWaitFor([this] { return listShown(); }, 10000)) return false;
        if (!tap("UserAdd")) return false;
        if (!QTest::qWaitFor([this] { return shownNamed("UserAddSave") != nullptr; }, 10000)) return false;
        type("UserAddAcct", "13900000999");
        type("UserAddPwd", "123456");
        type("UserAddPwd2", "123456");
        return !QTest::currentTestFailed();
    }
    return false;
  }

  // One press: each named control in turn, as far as they show. A control
  // that is off takes the click and does nothing, as for a person.
  void press(const QStringList& steps) {
    for (const QString& name : steps) {
      QWidget* w = nullptr;
      (void)QTest::qWaitFor([&] { return (w = shownNamed(name)) != nullptr; }, 500);
      if (!w) return;
      QTest::mouseClick(w, Qt::LeftButton);
    }
  }

 private slots:
  void initTestCase() {
    QVERIFY(env.start());
    window()->resize(1600, 900);
  }
  void cleanup() { test::DevHost::setFaults({}); }
  void cleanupTestCase() { env.stop(); }

  void repeatedPressWritesOnce_data() {
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<qint64>("sid");           // the organisation chosen
    QTest::addColumn<QVariantMap>("record");   // a detail opened over the list
    QTest::addColumn<QStringList>("steps");    // the controls of one press
    QTest::addColumn<QString>("write");        // the method of the write
    QTest::addColumn<QString>("late");         // what follows it, answered late
    QTest::addColumn<int>("presses");
    struct Row {
      const char* name;
      Screen screen;
      qint64 sid;
      QVariantMap record;
      QStringList steps;
      QString write, late;
    };
    const Row rows[] = {
        {"application 同意", Screen::requInfo, 0, {{"id", 5002}}, {"RequApprove"},
         "/qcart.Requ/ActRequ", "/qcart.Requ/GetRequ"},
        {"application 拒绝", Screen::requInfo, 0, {{"id", 5003}}, {"RequReject", "RequDialogOk"},
         "/qcart.Requ/ActRequ", "/qcart.Requ/GetRequ"},
        {"slot 上线/下线", Screen::hallAd, 0, {}, {"toggle"}, "/qcart.Dash/ActBan", "/qcata.Cata/GetAd"},
        {"slot reorder", Screen::hallAd, 0, {}, {"down"}, "/qcata.Cata/SetTagInt", "/qcata.Cata/GetAd"},
        {"slot 删除", Screen::hallAd, 0, {}, {"delete"}, "/qcata.Cata/DelTag", "/qcata.Cata/GetAd"},
        {"publish 上架 and 保存", Screen::prodPub, 0, {}, {"PubShelf", "PubSave"}, "/qshop.Prod/SetProd",
         "/qshop.Prod/SetProd"},
        {"review 删除", Screen::prodStar, 0, {}, {"delete"}, "/qshop.Star/DelStar", "/qshop.Star/GetStars"},
        {"staff 删除", Screen::actorList, 1001, {}, {"ActorDelete"}, "/qshop.Shop/DelActor",
         "/qshop.Shop/GetActors"},
        {"rights save", Screen::actorAcl, 1001, {}, {"ActorAclSave"}, "/qshop.Shop/SetACL",
         "/qshop.Shop/GetActors"},
        {"organisation save", Screen::shopInfo, 0, {}, {"ShopInfoSave"}, "/qshop.Shop/SetShop",
         "/qshop.Shop/SetShop"},
        {"organisation delete", Screen::shopInfo, 0, {}, {"ShopInfoDelete", "ShopDeleteOk"},
         "/qshop.Shop/DelShop", "/qshop.Shop/DelShop"},
        {"invitation", Screen::userAdd, 0, {}, {"UserAddSave"}, "/quser.User/Invit", "/quser.User/Invit"},
    };
    for (const Row& r : rows)
      for (int presses : {2, 3})
        QTest::newRow(qPrintable(QStringLiteral("%1, %2 presses").arg(r.name).arg(presses)))
            << r.screen << r.sid << r.record << r.steps << r.write << r.late << presses;
  }
  void repeatedPressWritesOnce() {
    QFETCH(Screen, screen);
    QFETCH(qint64, sid);
    QFETCH(QVariantMap, record);
    QFETCH(QStringList, steps);
    QFETCH(QString, write);
    QFETCH(QString, late);
    QFETCH(int, presses);
    // Fresh demo data: each row acts on records as the demo has them.
    QVERIFY(test::DevHost::start());
    auto& s = shell.fresh();
    const QString alias = sid == 0 ? QStringLiteral("平台") : QStringLiteral("康宁诊所");
    QVERIFY(shelltest::enter(s, kRoot, sid, alias));
    QVERIFY(open(screen));
    if (!record.isEmpty()) {
      (void)Nav::to(8, QStringLiteral("/info"), record);
      QVERIFY(QTest::qWaitFor([&] { return shownNamed(steps.first()) != nullptr; }, 10000));
    }
    shelltest::callsLogged();
    QVERIFY(test::DevHost::setFaults({test::delayFault(late, kDelayMs)}));
    const int writes = int(shelltest::calls(write).size());
    const int lates = int(shelltest::calls(late).size());

    press(steps);
    // The write was answered and what follows it is under way (or the write
    // itself, when it is the one answered late).
    QVERIFY(QTest::qWaitFor([&] { return shelltest::calls(late).size() > lates; }, 10000));
    const int once = int(shelltest::calls(write).size()) - writes;
    QVERIFY(once >= 1);
    for (int i = 1; i < presses; ++i) {
      // Each further press comes once the one before it has been handled.
      if (i > 1) test::drainEvents();
      press(steps);
    }
    // Everything the presses started has ended.
    QTest::qWait(kDelayMs + 500);
    QVERIFY(shelltest::Shell::quiet());
    shelltest::callsLogged();
    QCOMPARE(int(shelltest::calls(write).size()) - writes, once);
  }
};

QTEST_MAIN(ItstRepeatedPress)
#include "itst_repeated_press.moc"
