// Rights strings in the staff area without a backend: the chips of a staff
// row, the rows of the rights editor and the string it writes back, and the
// rows the editor shows in the platform and in another organisation.
#include "common/frame/nav.h"
#include "common/frame/navigator.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "common/style/swatch.h"
#include "common/style/theme.h"
#include "common/utils/loading.h"
#include "common/widgets/check_widget.h"
#include "common/widgets/text_widget.h"
#include "pages/actor/actor_nav_page.h"
#include "pages/actor/acl/controller.h"
#include "pages/actor/acl/view.h"
#include "pages/actor/index/controller.h"
#include "pages/actor/index/view.h"

#include <QCheckBox>
#include <QtTest>

using namespace qor;

namespace {

// 17 flags with the given ones set.
QString flags(std::initializer_list<int> set, int count = 17) {
  QStringList out;
  for (int i = 0; i < count; ++i) out << QStringLiteral("0");
  for (int i : set) out[i] = QStringLiteral("1");
  return out.join(':');
}

QStringList labelsOf(const QList<QorMods>& mods) {
  QStringList out;
  for (QorMods m : mods) out << modLabel(m);
  return out;
}

QStringList granted(const QList<AclOption>& rows) {
  QStringList out;
  for (const auto& o : rows)
    if (o.granted) out << modName(o.mod);
  return out;
}

}  // namespace

class TstActorAcl : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Loading::setTimeScaleForTest(0.05); }
  void cleanup() {
    Nav::reset();
    Registry::reset();
  }

  // Chips show the flags that are set and nothing they imply; a string of
  // fewer than 17 flags shows none at all.
  void chips_data() {
    QTest::addColumn<QString>("acl");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("admin only") << flags({0}) << QStringList{"系统管理员"};
    QTest::newRow("16 flags") << flags({0, 3}, 16) << QStringList();
    QTest::newRow("short admin") << QString("1") << QStringList();
    QTest::newRow("groups")
        << flags({2, 10})
        << QStringList{"申请管理员(审批+签收+查看)", "项目管理员(基本+填报+发布+推广)"};
    QTest::newRow("18 flags read by 17") << flags({15}) + ":1" << QStringList{"权限管理"};
    QStringList odd = flags({}).split(':');
    odd[0] = "01";
    odd[2] = " 1";
    QTest::newRow("only exact 1") << odd.join(':') << QStringList();
    QTest::newRow("last flag") << flags({16}) << QStringList{"用户管理"};
  }
  void chips() {
    QFETCH(QString, acl);
    QFETCH(QStringList, labels);
    QCOMPARE(labelsOf(aclSplit(acl)), labels);
    AclChipsWidget w(acl);
    QCOMPARE(w.labels(), labels);
  }

  // The editor's rows: by the flags of a full string, and the admin row
  // whenever the first flag is "1", so that a short administrator string is
  // not shown (and saved) as no rights.
  void rows_data() {
    QTest::addColumn<QString>("acl");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("saved");
    QTest::newRow("empty") << QString() << QStringList() << flags({});
    QTest::newRow("short admin") << QString("1") << QStringList{"admin"} << flags({0});
    QTest::newRow("short admin with more") << QString("1:1:1") << QStringList{"admin"}
                                           << flags({0});
    QTest::newRow("short other") << QString("0:1:1") << QStringList() << flags({});
    QTest::newRow("first flag 01") << QString("01") << QStringList() << flags({});
    QTest::newRow("groups stay explicit") << flags({2, 10}) << QStringList{"requ", "goods"}
                                          << flags({2, 10});
    QTest::newRow("platform-only flags") << flags({1, 7, 16})
                                         << QStringList{"dash", "hall", "user"}
                                         << flags({1, 7, 16});
    QTest::newRow("18 flags") << flags({0, 15}) + ":1" << QStringList{"admin", "actor"}
                              << flags({0, 15});
  }
  void rows() {
    QFETCH(QString, acl);
    QFETCH(QStringList, checked);
    QFETCH(QString, saved);
    const auto rows = ActorAclController::optionsFor(acl);
    QCOMPARE(rows.size(), 17);
    for (int i = 0; i < 17; ++i) {
      QVERIFY(rows[i].mod == allMods()[i]);
      QCOMPARE(rows[i].label, modLabel(allMods()[i]));
    }
    QCOMPARE(granted(rows), checked);
    const QString out = ActorAclController::aclString(rows);
    QCOMPARE(out, saved);
    QCOMPARE(out.size(), 33);
  }

  // The editor's screen: 17 rows in the platform, 14 elsewhere; a tap flips
  // a row, and the hidden rows keep their flags in the string it writes.
  void screenRowsByOrganisation_data() {
    QTest::addColumn<qint64>("sid");
    QTest::addColumn<int>("shown");
    QTest::newRow("platform") << qint64(0) << 17;
    QTest::newRow("organisation") << qint64(1001) << 14;
  }
  void screenRowsByOrganisation() {
    QFETCH(qint64, sid);
    QFETCH(int, shown);
    auto& s = Registry::put<Session>(std::make_unique<Session>(), {}, true);
    s.isLogin.set(true);
    s.sid.set(sid);
    s.acl.set(flags({0}));
    Registry::put<ActorIndexController>(std::make_unique<ActorIndexController>());

    ActNavPage area;
    QVERIFY(area.granted());
    area.resize(900, 700);
    area.show();
    qshop::ActorItem item;
    item.set_id(777);
    item.set_uid(42);
    item.set_nick("周");
    item.set_acct("13911112222");
    item.set_acl(flags({1, 7, 16}).toStdString());
    (void)Nav::to(6, "/acl", {{"actor", ActorIndexController::actorArgument(item)}});
    QCOMPARE(Nav::nested(6)->stack(), (QStringList{"/index", "/acl"}));
    auto* page = area.findChild<ActorAclPage*>();
    QVERIFY(page);
    ActorAclController* c = page->controller();
    QTRY_COMPARE(c->aclList.size(), 17);

    auto visibleRows = [&] {
      QList<CheckWidget*> out;
      for (auto* w : page->findChildren<CheckWidget*>())
        if (w->objectName().startsWith("AclRow_") && w->isVisibleTo(page)) out << w;
      return out;
    };
    QTRY_COMPARE(visibleRows().size(), shown);
    QCOMPARE(visibleRows().first()->label(), QString("系统管理员"));
    const bool platform = sid == 0;
    QCOMPARE(page->findChild<CheckWidget*>("AclRow_dash") != nullptr, platform);
    QCOMPARE(page->findChild<CheckWidget*>("AclRow_user") != nullptr, platform);

    // A tap on the label of the "权限管理" row.
    auto* actor = page->findChild<CheckWidget*>("AclRow_actor");
    QVERIFY(actor);
    QVERIFY(!actor->value());
    QTest::mouseClick(actor->labelText(), Qt::LeftButton);
    QTRY_VERIFY(page->findChild<CheckWidget*>("AclRow_actor") &&
                page->findChild<CheckWidget*>("AclRow_actor")->value());
    QCOMPARE(ActorAclController::aclString(c->aclList), flags({1, 7, 15, 16}));
  }

  // A granted row's box is blue, in the light and in the dark theme; a row
  // that is not granted shows no blue.
  void grantedBoxIsBlue_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void grantedBoxIsBlue() {
    QFETCH(bool, dark);
    AppTheme::apply(dark);
    struct Light {
      ~Light() { AppTheme::apply(false); }
    } light;
    auto& s = Registry::put<Session>(std::make_unique<Session>(), {}, true);
    s.isLogin.set(true);
    s.sid.set(0);
    s.acl.set(flags({0}));
    Registry::put<ActorIndexController>(std::make_unique<ActorIndexController>());
    ActNavPage area;
    area.resize(900, 700);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    qshop::ActorItem item;
    item.set_id(778);
    item.set_uid(43);
    item.set_acl(flags({15}).toStdString());
    (void)Nav::to(6, "/acl", {{"actor", ActorIndexController::actorArgument(item)}});
    auto* page = area.findChild<ActorAclPage*>();
    QVERIFY(page);
    QTRY_VERIFY(page->findChild<CheckWidget*>("AclRow_actor"));

    // The share of the box's pixels that are (close to) the editor's blue.
    const QColor blue(swatch::strongBlue);
    auto blueShare = [&](const char* row) {
      auto* w = page->findChild<CheckWidget*>(row);
      if (!w) return -1.0;
      const QImage img = w->box()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      int near = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          const QColor c = img.pixelColor(x, y);
          if (qAbs(c.red() - blue.red()) + qAbs(c.green() - blue.green()) +
                  qAbs(c.blue() - blue.blue()) <= 60)
            ++near;
        }
      return double(near) / qMax(1, img.width() * img.height());
    };
    QTRY_VERIFY(page->findChild<CheckWidget*>("AclRow_actor")->value());
    const double granted = blueShare("AclRow_actor");
    const double refused = blueShare("AclRow_shop");
    QVERIFY2(granted >= 0.3, qPrintable(QString("granted box: %1 blue").arg(granted)));
    QVERIFY2(refused >= 0 && refused < 0.02, qPrintable(QString("refused box: %1 blue").arg(refused)));
  }
};

QTEST_MAIN(TstActorAcl)
#include "tst_actor_acl.moc"
