// The body-part code table and the shared value tables.
#include "common/consts/hd.h"
#include "common/consts/tables.h"

#include <QtTest>

#include <set>

using namespace qor;

class TstTables : public QObject {
  Q_OBJECT

 private slots:
  // Rows probe the first and last code of each group (0, 101 to 105, 200 to 230, 300 to 322, 331
  // to 338, 351 to 358) and the codes just outside them. -1 also has no entry.
  void body_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");  // "" for no entry
    QTest::newRow("0") << 0 << "部位无关";
    QTest::newRow("101") << 101 << "左臂";
    QTest::newRow("105") << 105 << "生殖";
    QTest::newRow("106 gap") << 106 << "";
    QTest::newRow("199 gap") << 199 << "";
    QTest::newRow("200") << 200 << "头部";
    QTest::newRow("230") << 230 << "右颞部";
    QTest::newRow("231 gap") << 231 << "";
    QTest::newRow("300") << 300 << "上身";
    QTest::newRow("322") << 322 << "胸椎";
    QTest::newRow("323 gap") << 323 << "";
    QTest::newRow("330 gap") << 330 << "";
    QTest::newRow("331") << 331 << "左肩胛上区";
    QTest::newRow("338") << 338 << "右肩胛区间";
    QTest::newRow("339 gap") << 339 << "";
    QTest::newRow("351") << 351 << "左腋后";
    QTest::newRow("358") << 358 << "右腋前";
    QTest::newRow("359") << 359 << "";
    QTest::newRow("-1") << -1 << "";
  }
  void body() {
    QFETCH(int, code);
    QFETCH(QString, name);
    const auto got = hd::body(code);
    // An empty optional reads as "" here, and the next check tells a real entry from none.
    QCOMPARE(got.value_or(QString()), name);
    QCOMPARE(bool(got), !name.isEmpty());
  }

  void bodyOrder() {
    const auto& parts = hd::bodyParts();
    // There are 76 entries from code 0 to 358, strictly increasing with no duplicates, and each
    // one is found again by its own code.
    QCOMPARE(parts.size(), 76);
    QCOMPARE(parts.first().code, 0);
    QCOMPARE(parts.last().code, 358);
    std::set<int> seen;
    for (int i = 0; i < parts.size(); ++i) {
      QVERIFY(seen.insert(parts[i].code).second);
      if (i > 0) QVERIFY(parts[i - 1].code < parts[i].code);
      QCOMPARE(hd::body(parts[i].code), std::optional<QString>(parts[i].name));
    }
    // Pairs: the left part first, on the odd code of the pair.
    QCOMPARE(*hd::body(331), QString("左肩胛上区"));
    QCOMPARE(*hd::body(332), QString("右肩胛上区"));
    QCOMPARE(*hd::body(225), QString("左眼"));
    QCOMPARE(*hd::body(226), QString("右眼"));
  }

  void values_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("rows");  // value=label, joined by ";"
    // Each table is listed in its own order as value=label pairs joined by ';', so order and gaps
    // in the values are checked too.
    QTest::newRow("requStat") << "requStat" << "0=稿件;1=待平台审;2=待商家审;10=待发货;20=待签收;30=已完成;31=已关闭";
    QTest::newRow("requAct") << "requAct" << "0=免审;1=只平台审;2=后置审批;3=前置审批;4=只商户审";
    QTest::newRow("delivery") << "delivery" << "0=快递;1=自提;2=自选";
    QTest::newRow("prodKind") << "prodKind" << "2=服务;3=货品";
    QTest::newRow("placeStat") << "placeStat" << "0=下线;1=上线";
    QTest::newRow("gender") << "gender" << "0=-;1=男;2=女";
    QTest::newRow("cardKind") << "cardKind" << "0=自述卡;1=随访单;2=医生单;3=可穿戴设备;4=医疗机构";
    QTest::newRow("aweTp") << "aweTp" << "0=选择题;1=指标题;2=文本题;3=图片题";
    QTest::newRow("topicTp") << "topicTp" << "0=主线;1=分支";
  }
  void values() {
    QFETCH(QString, table);
    QFETCH(QString, rows);
    // Maps each row's name to its table. Every row names a listed table, so the dereference below
    // always has a target.
    const QHash<QString, const LabelTable*> tables{
        {"requStat", &requStatTable()}, {"requAct", &requActTable()},
        {"delivery", &deliveryTable()}, {"prodKind", &prodKindTable()},
        {"placeStat", &placeStatTable()}, {"gender", &genderTable()},
        {"cardKind", &cardKindTable()}, {"aweTp", &aweTpTable()},
        {"topicTp", &topicTpTable()}};
    const LabelTable& t = *tables.value(table);
    QStringList got;
    for (const auto& e : t) got << QString::number(e.value) + "=" + e.label;
    QCOMPARE(got.join(';'), rows);
    // 99 and -5 are absent from every table, so labelOf gives nothing and labelOr falls back to
    // "?".
    QVERIFY(!labelOf(t, 99));
    QCOMPARE(labelOr(t, -5, "?"), QString("?"));
  }

  void helpers() {
    QCOMPARE(aweTpLabel(AweTp::picture), QString("图片题"));
    QCOMPARE(topicTpLabel(TopicTp::branch), QString("分支"));
    // The editor label for value 2 differs from the delivery table's "自选", while the label for
    // value 1 matches it.
    QCOMPARE(deliveryEditorLabel(2), QString("用户自选"));
    QCOMPARE(deliveryEditorLabel(1), QString("自提"));
    QCOMPARE(*labelOf(requStatTable(), 31), QString("已关闭"));
  }
};

QTEST_GUILESS_MAIN(TstTables)
#include "tst_tables.moc"
