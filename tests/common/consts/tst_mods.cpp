// Access modules, the rights rule and the picture kinds.
#include "common/consts/mods.h"

#include <QtTest>

#include <set>

using namespace qor;

namespace {

// 17 flags with the given ones "1".
QString flags(std::initializer_list<int> on, int count = kQorModsCount) {
  QStringList f;
  // For example, flags({2}, 4) gives "0:0:1:0", because each position is "1" only when it is
  // listed in on.
  for (int i = 0; i < count; ++i) f << (std::find(on.begin(), on.end(), i) != on.end() ? "1" : "0");
  return f.join(':');
}

}  // namespace

class TstMods : public QObject {
  Q_OBJECT

 private slots:
  // Checks that each module's enum value equals its position in allMods(), that toString adds the
  // "QorMods." prefix to its name, and that each module has its label.
  void namesAndLabels() {
    const QStringList names{"admin", "dash", "requ", "requAct", "requExp", "requRec",
                            "requView", "hall", "ai", "shop", "goods", "goodsBase",
                            "goodsSpec", "goodsPub", "goodsAd", "actor", "user"};
    const QStringList labels{"系统管理员", "经营指标查看", "申请管理员(审批+签收+查看)",
                             "申请审批", "申请发货", "申请签收&签到", "申请查看", "大厅管理",
                             "健康助手", "商家管理", "项目管理员(基本+填报+发布+推广)",
                             "项目基本", "项目填报", "项目发布", "项目推广", "权限管理",
                             "用户管理"};
    QCOMPARE(int(allMods().size()), 17);
    for (int i = 0; i < kQorModsCount; ++i) {
      const QorMods m = allMods()[std::size_t(i)];
      QCOMPARE(int(m), i);
      QCOMPARE(modName(m), names[i]);
      QCOMPARE(toString(m), "QorMods." + names[i]);
      QCOMPARE(modLabel(m), labels[i]);
    }
  }

  // Each row: a rights string and the set of modules it grants.
  void hasAcl_data() {
    QTest::addColumn<QString>("acl");
    QTest::addColumn<QList<int>>("granted");
    QList<int> all;
    for (int i = 0; i < kQorModsCount; ++i) all << i;
    // A lone "1" counts as the admin flag.
    QTest::newRow("single flag 1 grants all") << "1" << all;
    QTest::newRow("admin flag grants all") << flags({0}) << all;
    // The admin flag grants everything even with far fewer than 17 flags.
    QTest::newRow("admin flag with too few flags") << "1:0:0" << all;
    // A string without the admin flag grants nothing unless it has at least 17 flags. Here "0:1"
    // and the 16-flag row both fail, although their later flags are "1".
    QTest::newRow("0:1 grants nothing") << "0:1" << QList<int>{};
    QTest::newRow("empty grants nothing") << "" << QList<int>{};
    QTest::newRow("16 flags all 1 but admin") << QString("0" + QString(":1").repeated(15))
                                              << QList<int>{};
    QTest::newRow("nothing set") << flags({}) << QList<int>{};
    QTest::newRow("dash and requView") << flags({1, 6}) << QList<int>{1, 6};
    // A group flag grants its members: requ (2) grants 2 to 6, and goods (10) grants 10 to 14. A
    // member flag grants only itself, never its group.
    QTest::newRow("requ group") << flags({2}) << QList<int>{2, 3, 4, 5, 6};
    QTest::newRow("goods group") << flags({10}) << QList<int>{10, 11, 12, 13, 14};
    QTest::newRow("group member does not grant the group") << flags({3, 11})
                                                           << QList<int>{3, 11};
    QTest::newRow("last module") << flags({16}) << QList<int>{16};
    // Flags past the 17th are ignored, whether they are set or not.
    QTest::newRow("18 flags, the 18th ignored") << flags({16, 17}, 18) << QList<int>{16};
    QTest::newRow("18 flags, only the 18th set") << flags({17}, 18) << QList<int>{};
    QTest::newRow("30 flags read by the first 17") << flags({7, 20, 25}, 30) << QList<int>{7};
    QString padded = flags({});
    // Each flag must be exactly "1"; "01", " 1", "1 " and "true" all refuse. Flag i starts at
    // character 2*i, so 2*9 = 18 is where flag 9 starts.
    padded.replace(0, 1, "01");
    QTest::newRow("01 under admin refuses") << padded << QList<int>{};
    QString blank = flags({});
    blank.replace(2 * 9, 1, " 1");  // flag 9 (shop)
    QTest::newRow("\" 1\" refuses") << blank << QList<int>{};
    QString trailing = flags({});
    trailing.replace(2 * 7, 1, "1 ");  // flag 7 (hall)
    QTest::newRow("\"1 \" refuses") << trailing << QList<int>{};
    QTest::newRow("true is not 1") << flags({}).replace(0, 1, "true") << QList<int>{};
  }
  void hasAcl() {
    QFETCH(QString, acl);
    QFETCH(QList<int>, granted);
    // Every module is checked against every row, so a wrong extra grant fails as surely as a
    // missing one.
    for (QorMods m : allMods())
      QVERIFY2(QorAcl::hasAcl(m, acl) == granted.contains(int(m)), qPrintable(toString(m)));
  }

  void aclOption() {
    AclOption o{QorMods::goodsAd, true, modLabel(QorMods::goodsAd)};
    // An AclOption carries the label it is given; here it is the goodsAd label.
    QCOMPARE(o.label, QString("项目推广"));
  }

  // Each bucket is "qor" followed by the kind name. Only ban and card are not by id.
  void oss_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bucket");
    QTest::addColumn<bool>("byId");
    QTest::newRow("user") << int(QorOss::user) << "QorOss.user" << "qoruser" << true;
    QTest::newRow("shop") << int(QorOss::shop) << "QorOss.shop" << "qorshop" << true;
    QTest::newRow("goods") << int(QorOss::goods) << "QorOss.goods" << "qorgoods" << true;
    QTest::newRow("cata") << int(QorOss::cata) << "QorOss.cata" << "qorcata" << true;
    QTest::newRow("tag") << int(QorOss::tag) << "QorOss.tag" << "qortag" << true;
    QTest::newRow("ban") << int(QorOss::ban) << "QorOss.ban" << "qorban" << false;
    QTest::newRow("card") << int(QorOss::card) << "QorOss.card" << "qorcard" << false;
  }
  void oss() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, bucket);
    QFETCH(bool, byId);
    const auto k = QorOss(kind);
    QCOMPARE(toString(k), text);
    QCOMPARE(qor::bucket(k), bucket);
    // The bucket can be derived from the text form by swapping the "QorOss." prefix for "qor".
    QCOMPARE(QString(text).replace("QorOss.", "qor"), bucket);
    QCOMPARE(qor::byId(k), byId);
  }
};

QTEST_GUILESS_MAIN(TstMods)
#include "tst_mods.moc"
