// Questionnaire documents: what is read from the stored JSON, what is
// written back (byte for byte), and what fails to read.
#include "common/models/hd/hd_due.h"
#include "common/models/hd/hd_topic.h"

#include <QtTest>

using namespace qor;
using Json = nlohmann::ordered_json;

namespace {

// Texts the person reader steps over or hands on in full: each must come out
// as the full reading gives it.
void addReadPastRows() {
    // Each row here has itemsOnly false, so duePerson requires decodePerson and decode to agree:
    // both succeed with the same user, or both fail. The inputs probe what the person reader has
    // to scan without interpreting.
    QTest::newRow("white space") << " \t\r\n{ \"user\" : { \"uid\" : 4 } , \"lib\" : [ ] }\n " << false;
    // (not a raw string: moc loses its place at an escaped quote in one)
    QTest::newRow("escapes in items") << "{\"user\":{\"uid\":1},\"lib\":[{\"title\":\"a\\\"b\\\\c\\/d\\n\\t\\b\\f\\r\"}]}" << false;
    QTest::newRow("unicode escapes") << R"({"lib":[{"title":"\u00e9\ud83d\ude00"}],"user":{"name":"\u5f20"}})" << false;
    // The test demands only that both readers agree on this input, whatever the outcome.
    QTest::newRow("lone surrogate escape") << R"({"user":{"uid":1},"lib":["\ud83d"]})" << false;
    QTest::newRow("bad escape") << R"({"user":{"uid":1},"lib":["\x"]})" << false;
    QTest::newRow("escaped key") << R"({"\u0075ser":{"uid":9}})" << false;
    QTest::newRow("escaped lib key") << R"({"\u006cib":{}})" << false;
    // The text starts with a byte order mark before the object.
    QTest::newRow("byte order mark") << QString(QChar(0xFEFF)) + R"({"user":{"uid":2}})" << false;
    // The array under "x" holds an integer too large for 64 bits, but it sits outside the person,
    // where only skipping happens.
    QTest::newRow("numbers") << R"({"x":[0,-0,12,-3.25,1e5,2E-3,1.5e+2,18446744073709551616],"user":{"uid":1}})" << false;
    QTest::newRow("number overflow") << R"({"user":{"uid":1},"lib":[1e400]})" << false;
    // A 400-digit number inside the items is passed over digit by digit.
    QTest::newRow("long number") << R"({"user":{"uid":1},"lib":[)" + QString(400, '9') + "]}" << false;
    QTest::newRow("leading zero") << R"({"user":{"uid":1},"lib":[01]})" << false;
    QTest::newRow("bare minus") << R"({"user":{"uid":1},"lib":[-]})" << false;
    QTest::newRow("fraction without digits") << R"({"user":{"uid":1},"lib":[1.]})" << false;
    QTest::newRow("literals") << R"({"x":[true,false,null,{}],"y":null,"lib":[{}],"user":{"uid":1}})" << false;
    QTest::newRow("bad literal") << R"({"user":{"uid":1},"lib":[nul]})" << false;
    QTest::newRow("literal run on") << R"({"user":{"uid":1},"lib":[nullx]})" << false;
    QTest::newRow("lib null") << R"({"user":{"uid":1},"lib":null})" << false;
    QTest::newRow("lib a number") << R"({"user":{"uid":1},"lib":5})" << false;
    // When "lib" is repeated, the last value is a string, after a valid array.
    QTest::newRow("lib repeated") << R"({"lib":[],"user":{"uid":1},"lib":"x"})" << false;
    QTest::newRow("user null after a person") << R"({"user":{"uid":1},"user":null})" << false;
    QTest::newRow("control character in items") << QString(R"({"user":{"uid":1},"lib":["a)") + QChar(0x01) + R"("]})" << false;
    QTest::newRow("missing comma") << R"({"user":{"uid":1} "lib":[]})" << false;
    QTest::newRow("trailing comma") << R"({"user":{"uid":1},})" << false;
    QTest::newRow("trailing comma in items") << R"({"user":{"uid":1},"lib":[1,]})" << false;
    QTest::newRow("key not text") << R"({"user":{"uid":1},1:2})" << false;
    QTest::newRow("unclosed items") << R"({"user":{"uid":1},"lib":[{"a":[1,2})" << false;
    // Going by its name, 120 levels of nesting outside the person stay within the reader's depth
    // limit.
    QTest::newRow("deep but allowed") << QString(R"({"x":)") + QString(120, '[') + QString(120, ']') +
                                          R"(,"user":{"uid":1}})" << false;
    // Here the deep nesting sits inside the person object, so it goes through the person reader's
    // own path.
    QTest::newRow("deep person") << QString(R"({"user":{"x":)") + QString(130, '[') + QString(130, ']') + "}}"
                                 << false;
    QTest::newRow("escape in a person's text") << "{\"user\":{\"name\":\"a\\\"b\\n\",\"uid\":2}}" << false;
    // The smallest 64-bit integer as uid, and a negative zero as birth.
    QTest::newRow("smallest integer") << R"({"user":{"uid":-9223372036854775808,"birth":-0}})" << false;
    // An integral value written with an exponent under uid.
    QTest::newRow("integer with exponent") << R"({"user":{"uid":1e2}})" << false;
    QTest::newRow("person's text cut short") << "{\"user\":{\"name\":\"ab" << false;
    // A second document after the first must be treated the same way by both readers.
    QTest::newRow("two documents") << R"({"user":{"uid":1}}{})" << false;
}

// Raw bytes that dueWithItem places in an item title, the part decodePerson skips. Rows marked
// true are well-formed sequences of two, three and four bytes, which must be read past; every
// other row must make decodePerson fail with an error.
void addByteRows() {
    QTest::newRow("two bytes") << QByteArray("\xC3\xA9") << true;
    QTest::newRow("three bytes") << QByteArray("\xE5\xBC\xA0\xEF\xBF\xBF") << true;
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF") << true;
    QTest::newRow("cut short") << QByteArray("\xC3") << false;
    // Overlong forms and surrogates must be rejected even though their lead and continuation bytes
    // have the usual shape.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three") << QByteArray("\xE0\x9F\xBF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("stray continuation") << QByteArray("\x80") << false;
    QTest::newRow("invalid lead") << QByteArray("\xFF") << false;
}

// Builds a due with uid 5 and one item whose title is the given bytes, inserted without any
// escaping so that they reach the parser unchanged.
QByteArray dueWithItem(const QByteArray& item) {
  return R"({"user":{"uid":5},"lib":[{"title":")" + item + R"("}]})";
}

}  // namespace

// Tests of TopicsModel, AwesModel and HdDueModel: decoding from JSON text, exact string output
// from encode, and failures that must report an error.
class TstHdModels : public QObject {
  Q_OBJECT

 private slots:
  // Reading a questionnaire and writing it again gives exactly `written`.
  void topicsRoundTrip_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    // A topic read without a filter is written with "filter":{}, unlike a TopicModel built in
    // code, which omits the key until a filter is set (see builtInCode).
    QTest::newRow("topic without filter gets {}")
        << R"([{"id":"1","tp":0,"awes":[]}])"
        << R"([{"id":"1","tp":0,"awes":[],"filter":{}}])";
    QTest::newRow("missing keys read as defaults")
        << R"([{}])" << R"([{"id":"","tp":0,"awes":[],"filter":{}}])";
    // A null value is read as if the key were absent, so the defaults are written.
    QTest::newRow("null reads as missing")
        << R"([{"id":null,"tp":null,"awes":null,"filter":null}])"
        << R"([{"id":"","tp":0,"awes":[],"filter":{}}])";
    // The topic's keys are always written as id, tp, awes, filter, and the filter's keys as age,
    // gender, first, whatever order the input used.
    QTest::newRow("keys written in fixed order")
        << R"([{"filter":{"first":true,"gender":true,"age":"7-18"},"awes":[],"tp":1,"id":"2"}])"
        << R"([{"id":"2","tp":1,"awes":[],"filter":{"age":"7-18","gender":true,"first":true}}])";
    // A gender of false is set and therefore written, while an empty age is treated as unset.
    QTest::newRow("gender false kept, empty age dropped")
        << R"([{"id":"1","tp":0,"awes":[],"filter":{"age":"","gender":false}}])"
        << R"([{"id":"1","tp":0,"awes":[],"filter":{"gender":false}}])";
    // An empty unit and an empty range are omitted, but an empty data array is written back.
    QTest::newRow("empty unit and range dropped, empty data kept")
        << R"([{"id":"1","tp":0,"awes":[{"id":"1","tp":1,"title":"t","data":[],"unit":"",)"
           R"("range":""}]}])"
        << R"([{"id":"1","tp":0,"awes":[{"id":"1","tp":1,"title":"t","data":[]}],"filter":{}}])";
    // An item always gets id, tp and title, but data only when it was present.
    QTest::newRow("item without data stays without")
        << R"([{"id":"1","tp":0,"awes":[{"title":"x"}]}])"
        << R"([{"id":"1","tp":0,"awes":[{"id":"","tp":0,"title":"x"}],"filter":{}}])";
    // Answers are kept as raw ordered JSON, so the key order inside {"file","n"} survives as it
    // was read.
    QTest::newRow("answers of any kind kept as they are")
        << R"([{"id":"1","tp":0,"awes":[{"id":"1","tp":3,"title":"p","data":["a",1.5,)"
           R"({"file":"x.jpg","n":[1,{}]}]}]}])"
        << R"([{"id":"1","tp":0,"awes":[{"id":"1","tp":3,"title":"p","data":["a",1.5,)"
           R"({"file":"x.jpg","n":[1,{}]}]}],"filter":{}}])";
    // Option keys are reordered to id, op, ex. An empty ex is dropped, and an empty opts list is
    // omitted entirely.
    QTest::newRow("options: ex only when not empty, empty list dropped")
        << R"([{"id":"1","tp":0,"awes":[{"id":"1","tp":0,"title":"q","opts":[{"op":"是","ex":"2",)"
           R"("id":"1"},{"id":"2","op":"否","ex":""}]},{"id":"2","tp":0,"title":"r","opts":[]}]}])"
        << R"([{"id":"1","tp":0,"awes":[{"id":"1","tp":0,"title":"q","opts":[{"id":"1","op":"是",)"
           R"("ex":"2"},{"id":"2","op":"否"}]},{"id":"2","tp":0,"title":"r"}],"filter":{}}])";
    // Unknown keys are dropped at both the topic and the item level.
    QTest::newRow("unknown keys dropped")
        << R"([{"id":"1","extra":[1,2],"awes":[{"id":"1","junk":true}]}])"
        << R"([{"id":"1","tp":0,"awes":[{"id":"1","tp":0,"title":""}],"filter":{}}])";
    QTest::newRow("empty array") << "[]" << "[]";
    QTest::newRow("non-ASCII and escapes")
        << "[{\"id\":\"1\",\"tp\":0,\"awes\":[{\"id\":\"1\",\"tp\":2,\"title\":"
           "\"血压\\\"高\\\"\\n\\u0041\"}]}]"
        << "[{\"id\":\"1\",\"tp\":0,\"awes\":[{\"id\":\"1\",\"tp\":2,\"title\":"
           "\"血压\\\"高\\\"\\nA\"}],\"filter\":{}}]";
  }
  void topicsRoundTrip() {
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QString error;
    // The error text only serves as the failure message here; readFailures checks that it is
    // filled.
    auto m = TopicsModel::decode(stored, &error);
    QVERIFY2(m, qPrintable(error));
    QCOMPARE(m->encode(), written);
    // Writing is stable: what was written reads back and is written the same.
    auto again = TopicsModel::decode(m->encode());
    QVERIFY(again);
    QCOMPARE(again->encode(), written);
  }

  void emptyTextGivesNoTopics() {
    // Both a null QString and an empty one decode to an empty list. A single space, by contrast,
    // fails (see readFailures_data).
    for (const QString& s : {QString(), QString("")}) {
      auto m = TopicsModel::decode(s);
      QVERIFY(m);
      QVERIFY(m->list.isEmpty());
      QCOMPARE(m->encode(), QString("[]"));
    }
  }

  // Every reader that can fail reports an error and gives nothing.
  void readFailures_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("not JSON") << "北京市";
    QTest::newRow("truncated") << R"([{"id":"1")";
    QTest::newRow("trailing garbage") << "[] x";
    QTest::newRow("white space only") << " ";
    // A document that is just null fails, even though null values under keys are read as missing.
    QTest::newRow("null text") << "null";
    QTest::newRow("object, not array") << R"({"id":"1"})";
    QTest::newRow("element not an object") << R"([1])";
    QTest::newRow("number under id") << R"([{"id":1}])";
    QTest::newRow("text under tp") << R"([{"tp":"0"}])";
    // A fraction under tp is refused even when its value is integral.
    QTest::newRow("fraction under tp") << R"([{"tp":1.0}])";
    QTest::newRow("tp beyond 64 bits") << R"([{"tp":18446744073709551615}])";
    QTest::newRow("awes not an array") << R"([{"awes":{}}])";
    QTest::newRow("filter not an object") << R"([{"filter":[]}])";
    QTest::newRow("text under gender") << R"([{"filter":{"gender":"true"}}])";
    QTest::newRow("number under first") << R"([{"filter":{"first":1}}])";
    QTest::newRow("number under age") << R"([{"filter":{"age":7}}])";
    QTest::newRow("item title not text") << R"([{"awes":[{"title":[]}]}])";
    QTest::newRow("item data not an array") << R"([{"awes":[{"data":"a"}]}])";
    QTest::newRow("item unit not text") << R"([{"awes":[{"unit":1}]}])";
    QTest::newRow("option not an object") << R"([{"awes":[{"opts":["a"]}]}])";
    QTest::newRow("option ex not text") << R"([{"awes":[{"opts":[{"ex":2}]}]}])";
    QTest::newRow("lone surrogate escape") << R"([{"id":"\ud800"}])";
    QTest::newRow("number overflow") << R"([{"tp":1e400}])";
    // Two hundred nested arrays inside data exceed the nesting limit, although data otherwise
    // keeps any JSON.
    QTest::newRow("nested too deeply")
        << "[{\"awes\":[{\"data\":[" + QString("[").repeated(200) + QString("]").repeated(200) +
               "]}]}]";
  }
  void readFailures() {
    QFETCH(QString, text);
    QString error;
    QVERIFY(!TopicsModel::decode(text, &error));
    QVERIFY(!error.isEmpty());
  }

  void errorNamesThePlace() {
    QString error;
    // The faulty tp is in the second topic's second item, and the indexes in the message count
    // from zero.
    QVERIFY(!TopicsModel::decode(R"([{"id":"1"},{"awes":[{},{"tp":"x"}]}])", &error));
    QVERIFY2(error.contains("topics[1]") && error.contains("awes[1]") && error.contains("\"tp\""),
             qPrintable(error));
  }

  // title() picks a prefix from tp, 分支 for 1 and 主线 for anything else, then appends "#" and the
  // id.
  void title_data() {
    QTest::addColumn<qint64>("tp");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    QTest::newRow("main line") << qint64(0) << "1" << "主线#1";
    QTest::newRow("branch") << qint64(1) << "3" << "分支#3";
    QTest::newRow("unknown kind shown as main line") << qint64(7) << "4" << "主线#4";
  }
  void title() {
    QFETCH(qint64, tp);
    QFETCH(QString, id);
    QFETCH(QString, title);
    TopicModel t;
    t.tp = tp;
    t.id = id;
    QCOMPARE(t.title(), title);
  }

  // Models built in code (as the editors do) are written by the same rules.
  void builtInCode() {
    // A TopicModel built in code has no filter, so encode omits the key instead of writing {}.
    TopicModel t;
    t.id = "2";
    t.tp = 1;
    QCOMPARE(t.encode(), QString(R"({"id":"2","tp":1,"awes":[]})"));  // no filter set
    t.filter = FilterModel{};
    QCOMPARE(t.encode(), QString(R"({"id":"2","tp":1,"awes":[],"filter":{}})"));

    FilterModel f;
    QCOMPARE(f.encode(), QString("{}"));
    // A gender of false is set, so it is written; an unset gender would leave no key at all.
    f.gender = false;
    QCOMPARE(f.encode(), QString(R"({"gender":false})"));
    f.first = false;
    f.age = "-18";
    QCOMPARE(f.encode(), QString(R"({"age":"-18","gender":false,"first":false})"));

    // An item with no data and no opts writes unit and range straight after title.
    AweModel a;
    a.id = "1";
    a.tp = 1;
    a.title = "新指标题";
    a.unit = "mL";
    a.range = "80-120";
    QCOMPARE(a.encode(),
             QString(R"({"id":"1","tp":1,"title":"新指标题","unit":"mL","range":"80-120"})"));
    // Data goes between title and unit, and the JSON value inside keeps its own form.
    a.data = Json::array();
    a.data->push_back("95");
    a.data->push_back(Json{{"file", "a.jpg"}});
    QCOMPARE(a.encode(),
             QString(R"({"id":"1","tp":1,"title":"新指标题","data":["95",{"file":"a.jpg"}],)"
                     R"("unit":"mL","range":"80-120"})"));
    a.data = Json("single");  // not an array: kept as the only answer
    QVERIFY(a.encode().contains(R"("data":["single"])"));

    // With ex as nullopt the key is omitted, but an empty id is still written.
    AweOptx o{"", "是", std::nullopt};
    QCOMPARE(o.encode(), QString(R"({"id":"","op":"是"})"));
  }

  // AwesModel reads a bare array of items. Empty text gives an empty list, but "{}" is refused
  // because the top level must be an array.
  void awesDecode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("written");
    QTest::newRow("empty") << "" << true << "[]";
    QTest::newRow("items") << R"([{"id":"1","tp":2,"title":"a","data":["x"]},{"tp":3}])" << true
                           << R"([{"id":"1","tp":2,"title":"a","data":["x"]},{"id":"","tp":3,)"
                              R"("title":""}])";
    QTest::newRow("not JSON") << "{" << false << "";
    QTest::newRow("object") << "{}" << false << "";
    QTest::newRow("wrong type") << R"([{"id":2}])" << false << "";
  }
  void awesDecode() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, written);
    QString error;
    auto m = AwesModel::decode(text, &error);
    QCOMPARE(bool(m), ok);
    // On failure the written column goes unused; only the error has to be non-empty.
    if (ok) QCOMPARE(m->encode(), written);
    else QVERIFY(!error.isEmpty());
  }

  void dueDecode() {
    // Empty text gives no applicant at all, while "{}" below gives an applicant whose fields are
    // all unset, even though that object has no "user" key.
    auto empty = HdDueModel::decode("");
    QVERIFY(empty);
    QVERIFY(!empty->user);  // no applicant at all
    QVERIFY(empty->lib.isEmpty());

    auto bare = HdDueModel::decode("{}");
    QVERIFY(bare);
    QVERIFY(bare->user);  // an applicant with every field none
    QCOMPARE(*bare->user, HDUserModel{});
    QVERIFY(bare->lib.isEmpty());

    // The unknown top-level "more" and the applicant's unknown "other" are ignored without error,
    // and birth may be negative.
    auto full = HdDueModel::decode(
        R"({"user":{"uid":7,"acct":"13800000000","nick":"n","ship":"本人","gender":2,)"
        R"("birth":-86400,"name":"张三","idtp":1,"idno":"X1","addr":"a","other":[1]},)"
        R"("lib":[{"id":"1","tp":0,"title":"q","data":["是"]}],"more":1})");
    QVERIFY(full);
    const HDUserModel& u = *full->user;
    QCOMPARE(u.uid, std::optional<qint64>(7));
    QCOMPARE(u.acct, std::optional<QString>("13800000000"));
    QCOMPARE(u.ship, std::optional<QString>("本人"));
    QCOMPARE(u.gender, std::optional<qint64>(2));
    QCOMPARE(u.birth, std::optional<qint64>(-86400));
    QCOMPARE(u.name, std::optional<QString>("张三"));
    QCOMPARE(u.idtp, std::optional<qint64>(1));
    QCOMPARE(u.idno, std::optional<QString>("X1"));
    QCOMPARE(u.addr, std::optional<QString>("a"));
    QCOMPARE(full->lib.size(), 1);
    // Item answers keep their JSON array as it was read.
    QCOMPARE(full->lib[0].data, std::optional<Json>(Json::array({"是"})));
  }

  // The due reader applies the same type rules to applicant fields, and an item's type error makes
  // the whole due fail.
  void dueFailures_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("not JSON") << "abc";
    QTest::newRow("array") << "[]";
    QTest::newRow("user not an object") << R"({"user":"x"})";
    QTest::newRow("uid as text") << R"({"user":{"uid":"7"}})";
    QTest::newRow("gender as bool") << R"({"user":{"gender":true}})";
    QTest::newRow("lib not an array") << R"({"lib":{}})";
    QTest::newRow("item wrong type") << R"({"lib":[{"opts":1}]})";
  }
  void dueFailures() {
    QFETCH(QString, text);
    QString error;
    QVERIFY(!HdDueModel::decode(text, &error));
    QVERIFY(!error.isEmpty());
  }

  // Reading only the person agrees with the full reading on the person and on
  // every failure but those of the items, which it leaves unread.
  void duePerson_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("itemsOnly");  // fails in full only for its items
    QTest::newRow("empty") << "" << false;
    QTest::newRow("bare object") << "{}" << false;
    QTest::newRow("full") << R"({"user":{"uid":7,"acct":"13800000000","nick":"n","ship":"本人",)"
                             R"("gender":2,"birth":-86400,"name":"张三","idtp":1,"idno":"X1","addr":"a",)"
                             R"("other":[1,{"uid":"x"}]},"lib":[{"id":"1","tp":0,"title":"q"}],"more":{"user":1}})"
                          << false;
    QTest::newRow("user null") << R"({"user":null})" << false;
    QTest::newRow("fields null") << R"({"user":{"uid":null,"name":null}})" << false;
    QTest::newRow("last of a repeated key") << R"({"user":{"name":"a","name":"b"}})" << false;
    // A repeated "user" key must resolve the same way in both readers.
    QTest::newRow("repeated user") << R"({"user":{"name":"a"},"user":{"uid":3}})" << false;
    // A repeated key is read by its last value, a wrong one before it notwithstanding.
    QTest::newRow("repeated field, wrong first") << R"({"user":{"idtp":"x","idtp":1}})" << false;
    QTest::newRow("repeated field, wrong last") << R"({"user":{"idtp":1,"idtp":"x"}})" << false;
    QTest::newRow("repeated field, null last") << R"({"user":{"name":1,"name":null}})" << false;
    QTest::newRow("repeated user, wrong first") << R"({"user":[],"user":{"uid":3}})" << false;
    QTest::newRow("repeated user, wrong last") << R"({"user":{"uid":3},"user":1})" << false;
    QTest::newRow("repeated user, wrong field first")
        << R"({"user":{"uid":"x"},"user":{"uid":3}})" << false;
    QTest::newRow("repeated user, null last") << R"({"user":{"uid":"x"},"user":null})" << false;
    QTest::newRow("repeated lib, wrong first") << R"({"lib":{},"lib":[],"user":{"uid":3}})" << false;
    QTest::newRow("repeated lib, wrong last") << R"({"lib":[],"lib":"x"})" << false;
    // The person comes after lib here, so the person reader has to scan past the items before it
    // finds the user.
    QTest::newRow("user after lib") << R"({"lib":[],"user":{"uid":3}})" << false;
    QTest::newRow("largest integer") << R"({"user":{"uid":9223372036854775807}})" << false;
    QTest::newRow("not JSON") << "abc" << false;
    QTest::newRow("cut short") << R"({"user":{"uid":7)" << false;
    QTest::newRow("trailing text") << R"({} x)" << false;
    QTest::newRow("array") << "[]" << false;
    QTest::newRow("text document") << R"("x")" << false;
    QTest::newRow("user not an object") << R"({"user":"x"})" << false;
    QTest::newRow("user an array") << R"({"user":[]})" << false;
    QTest::newRow("uid as text") << R"({"uid":1,"user":{"uid":"7"}})" << false;
    // One more than the largest 64-bit integer.
    QTest::newRow("uid too large") << R"({"user":{"uid":9223372036854775808}})" << false;
    QTest::newRow("birth a fraction") << R"({"user":{"birth":1.5}})" << false;
    QTest::newRow("name a number") << R"({"user":{"name":1}})" << false;
    QTest::newRow("addr an object") << R"({"user":{"addr":{}}})" << false;
    QTest::newRow("gender as bool") << R"({"user":{"gender":true}})" << false;
    QTest::newRow("lib not an array") << R"({"lib":{}})" << false;
    // Two hundred nested arrays under lib: the person reader has to track depth in the part it
    // skips.
    QTest::newRow("too deep") << QString(R"({"lib":)") + QString(200, '[') + QString(200, ']') + "}"
                              << false;
    // The only row where the readers differ: the full reading fails on the item, while the person
    // reader returns a user with uid 1 alone.
    QTest::newRow("item wrong type") << R"({"user":{"uid":1},"lib":[{"opts":1}]})" << true;
    addReadPastRows();
  }
  // decodePerson takes UTF-8 text, so the QString is converted with toStdString. On success the
  // users must be equal and lib stays empty, because the person reader never fills items; on
  // failure only its own error is checked.
  void duePerson() {
    QFETCH(QString, text);
    QFETCH(bool, itemsOnly);
    QString fullError, error;
    const auto full = HdDueModel::decode(text, &fullError);
    const auto person = HdDueModel::decodePerson(text.toStdString(), &error);
    if (itemsOnly) {
      QVERIFY(!full);
      QVERIFY(person);
      QCOMPARE(person->user, std::optional<HDUserModel>(HDUserModel{.uid = 1}));
      return;
    }
    QCOMPARE(bool(person), bool(full));
    if (!full) {
      QVERIFY(!error.isEmpty());
      return;
    }
    QCOMPARE(person->user, full->user);
    QVERIFY(person->lib.isEmpty());
  }

  // Bytes that are not UTF-8, in the items the person reader steps over: the
  // Due is not JSON. Well-formed sequences of every length are read past.
  void duePersonBytes_data() {
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<bool>("readable");
    addByteRows();
  }
  void duePersonBytes() {
    QFETCH(QByteArray, item);
    QFETCH(bool, readable);
    // The document stays a QByteArray all the way into decodePerson. Converting it through QString
    // would replace invalid sequences before the reader ever saw them.
    const QByteArray doc = dueWithItem(item);
    QString error;
    const auto person = HdDueModel::decodePerson(std::string_view(doc.constData(), size_t(doc.size())), &error);
    QCOMPARE(bool(person), readable);
    if (person) QCOMPARE(person->user, std::optional<HDUserModel>(HDUserModel{.uid = 5}));
    else QVERIFY(!error.isEmpty());
  }

  // Editors change a read model in place and write it back.
  void editInPlace() {
    // The stored topic has no filter, yet decode sets one, so dereferencing filter below is valid.
    auto m = TopicsModel::decode(R"([{"id":"1","tp":0,"awes":[{"id":"1","tp":0,"title":"q",)"
        R"("opts":[{"id":"1","op":"是"}]}]}])");
    QVERIFY(m);
    AweModel& a = m->list[0].awes[0];
    a.opts[0].ex = "2";
    // The added option has no ex, so it is written without that key, just like an option that was
    // read.
    a.opts.push_back({"2", "否", std::nullopt});
    a.data = Json::array({"是"});
    m->list[0].filter->gender = true;
    // In the output, data comes before opts whatever order the edits were made in.
    QCOMPARE(m->encode(),
             QString(R"([{"id":"1","tp":0,"awes":[{"id":"1","tp":0,"title":"q","data":["是"],)"
                 R"("opts":[{"id":"1","op":"是","ex":"2"},{"id":"2","op":"否"}]}],)"
                 R"("filter":{"gender":true}}])"));
  }
};

// Only a QCoreApplication is created; these models need no GUI.
QTEST_GUILESS_MAIN(TstHdModels)
#include "tst_hd_models.moc"
