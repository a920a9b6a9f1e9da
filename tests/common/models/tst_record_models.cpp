// Record documents: personal details, delivery addresses and owner details.
#include "common/models/info_addr.h"
#include "common/models/info_user.h"
#include "common/models/shop_info.h"

#include <QtTest>

using namespace qor;

class TstRecordModels : public QObject {
  Q_OBJECT

 private slots:
  // An encoded UserInfo always contains birth, idtp and lictp, with 0 when absent. Other keys are
  // written in a fixed order, and empty texts are dropped.
  void userInfoWritten_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::newRow("empty record") << "{}" << R"({"birth":0,"idtp":0,"lictp":0})";
    // Keys are reordered to name, birth, idtp, idno, ida, idb, addr, lictp, licno, lica, licb,
    // licaddr, whatever order they were stored in.
    QTest::newRow("every key, fixed order")
        << R"({"licaddr":"L","licb":"b2","lica":"a2","licno":"N","lictp":2,"addr":"A","idb":"b",)"
           R"("ida":"a","idno":"1","idtp":1,"birth":958320000,"name":"王五"})"
        << R"({"name":"王五","birth":958320000,"idtp":1,"idno":"1","ida":"a","idb":"b","addr":"A",)"
           R"("lictp":2,"licno":"N","lica":"a2","licb":"b2","licaddr":"L"})";
    // lica and licb are written independently of each other.
    QTest::newRow("lica without licb") << R"({"lica":"x.jpg"})"
                                       << R"({"birth":0,"idtp":0,"lictp":0,"lica":"x.jpg"})";
    QTest::newRow("licb without lica") << R"({"licb":"y.jpg"})"
                                       << R"({"birth":0,"idtp":0,"lictp":0,"licb":"y.jpg"})";
    QTest::newRow("empty texts dropped")
        << R"({"name":"","idno":"","addr":""})" << R"({"birth":0,"idtp":0,"lictp":0})";
    // A negative birth is kept as it is, not replaced by 0.
    QTest::newRow("negative birth") << R"({"birth":-1})" << R"({"birth":-1,"idtp":0,"lictp":0})";
  }
  void userInfoWritten() {
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QCOMPARE(UserInfo::decode(stored).encode(), written);
  }

  // Text fields are optional: absent keys stay nullopt, while birth is a plain integer.
  void userInfoFields() {
    const UserInfo u = UserInfo::decode(R"({"name":"张三","birth":958320000,"ida":"f.jpg"})");
    QCOMPARE(u.name, std::optional<QString>("张三"));
    QCOMPARE(u.birth, qint64(958320000));
    QCOMPARE(u.ida, std::optional<QString>("f.jpg"));
    QVERIFY(!u.idb);
    QVERIFY(!u.licno);
  }

  // decode never fails: whatever cannot be read gives the empty record.
  void decodeIsTotal_data() {
    // The rows cover text that is not JSON, a top-level array, valid JSON nested four levels deep,
    // and known keys holding the wrong type. Each one gives the default record.
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("plain address") << "北京市";
    QTest::newRow("array") << R"([{"name":"x"}])";
    QTest::newRow("looks like an object, is not JSON") << "{abc}";
    QTest::newRow("nested four deep") << R"({"a":{"b":{"c":{"d":1}}}})";
    QTest::newRow("wrong type under a known key") << R"({"name":1,"birth":"x"})";
    QTest::newRow("text under birth") << R"({"birth":"958320000"})";
    QTest::newRow("truncated") << R"({"name":"x")";
  }
  void decodeIsTotal() {
    QFETCH(QString, text);
    QCOMPARE(UserInfo::decode(text), UserInfo{});
    // Even the empty UserInfo writes its three zero keys, while the empty AddrInfo writes "{}".
    QCOMPARE(UserInfo::decode(text).encode(), QString(R"({"birth":0,"idtp":0,"lictp":0})"));
    QCOMPARE(AddrInfo::decode(text), AddrInfo{});
    QCOMPARE(AddrInfo::decode(text).encode(), QString("{}"));
  }

  // Unlike decode, fromJson fails on a mistyped key and names that key in the error.
  void fromJsonReportsTypeErrors() {
    QString error;
    QVERIFY(!UserInfo::fromJson(nlohmann::ordered_json{{"idtp", "1"}}, &error));
    QVERIFY(error.contains("idtp"));
    QVERIFY(!AddrInfo::fromJson(nlohmann::ordered_json{{"city", 1}}, &error));
    QVERIFY(error.contains("city"));
  }

  // AddrInfo writes user, mobile, city and road in that order and drops empty texts. White space
  // around the object is accepted. Three levels of nesting are read, while four levels, or text
  // after the object, give the empty record.
  void addrInfo_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::newRow("full, fixed order")
        << R"({"road":"长安街1号","city":"北京","mobile":"13800000000","user":"李四"})"
        << R"({"user":"李四","mobile":"13800000000","city":"北京","road":"长安街1号"})";
    QTest::newRow("empty texts dropped") << R"({"user":"","mobile":"1","city":""})"
                                         << R"({"mobile":"1"})";
    QTest::newRow("white space around, on several lines")
        << " \n {\"city\":\"x\"} \n" << R"({"city":"x"})";
    QTest::newRow("three deep") << "{\"city\":\"x\",\"a\":{\"b\":{}}}" << "{\"city\":\"x\"}";
    QTest::newRow("four deep: not taken") << "{\"city\":\"x\",\"a\":{\"b\":{\"c\":{}}}}" << "{}";
    QTest::newRow("a brace in a text: not taken") << "{\"city\":\"}\"}" << "{}";
    QTest::newRow("braces in a text too deep: not taken") << "{\"city\":\"{{{\"}" << "{}";
    QTest::newRow("a brace in a text, an object on a line of its own")
        << "{\"city\":\"}\",\"x\":\n{}\n}" << "{\"city\":\"}\"}";
    QTest::newRow("text after the object") << "{\"city\":\"x\"} y" << "{}";
  }
  void addrInfo() {
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QCOMPARE(AddrInfo::decode(stored).encode(), written);
  }

  // fromInfo drops the unknown key "x" and keeps the empty idpic. encode writes all six keys in a
  // fixed order, and an empty model writes all six as empty texts.
  void shopInfoRoundTrip() {
    auto s = ShopInfoModel::fromInfo(
        R"({"phone":"010-1","idpic":"","idno":"X","addr":"路","owner":"赵","name":"店","x":1})");
    QVERIFY(s);
    QCOMPARE(s->name, QString("店"));
    QCOMPARE(s->encode(),
             QString(R"({"name":"店","owner":"赵","addr":"路","idno":"X","idpic":"",)"
                     R"("phone":"010-1"})"));
    QCOMPARE(ShopInfoModel{}.encode(),
             QString(R"({"name":"","owner":"","addr":"","idno":"","idpic":"","phone":""})"));
  }

  // For each of the six keys, leaving it out or giving it a number makes fromInfo fail. A null
  // under name fails as well.
  void shopInfoFailures_data() {
    QTest::addColumn<QString>("text");
    const QString full = R"("name":"n","owner":"o","addr":"a","idno":"i","idpic":"p","phone":"t")";
    QTest::newRow("empty") << "";
    QTest::newRow("not JSON") << "店";
    QTest::newRow("array") << "[]";
    QTest::newRow("text") << R"("x")";
    for (const char* key : {"name", "owner", "addr", "idno", "idpic", "phone"}) {
      QString without = full;
      // The pattern removes "key":"x" together with its trailing comma. When the last key is
      // removed, the comma left before it is chopped.
      without.remove(QRegularExpression(QString(R"("%1":"[a-z]",?)").arg(key)));
      if (without.endsWith(',')) without.chop(1);
      QTest::addRow("without %s", key) << "{" + without + "}";
      QString wrong = full;
      wrong.replace(QRegularExpression(QString(R"("%1":"[a-z]")").arg(key)),
                    QString(R"("%1":1)").arg(key));
      QTest::addRow("number under %s", key) << "{" + wrong + "}";
    }
    QTest::newRow("null under name")
        << "{" + QString(full).replace(R"("name":"n")", R"("name":null)") + "}";
  }
  void shopInfoFailures() {
    QFETCH(QString, text);
    QString error;
    QVERIFY(!ShopInfoModel::fromInfo(text, &error));
    QVERIFY(!error.isEmpty());
  }
};

QTEST_GUILESS_MAIN(TstRecordModels)
#include "tst_record_models.moc"
