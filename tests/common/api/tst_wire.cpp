// The wire schema: encoding of int64 and presence, the method table of all
// nine services, and decoding of replies the console must tolerate.
#include "qorcart.grpc.pb.h"
#include "qorcata.grpc.pb.h"
#include "qorshop.grpc.pb.h"
#include "qoruser.grpc.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <QtTest>

using google::protobuf::DescriptorPool;

namespace {

// Serializes the message into a std::string and copies it into a QByteArray, so tests can compare
// hex or sizes.
QByteArray bytesOf(const google::protobuf::MessageLite& m) {
  std::string s;
  m.SerializeToString(&s);
  return QByteArray::fromStdString(s);
}

// Appends an unknown varint field (number 99) to an encoded message.
std::string withUnknownField(const std::string& encoded) {
  std::string out = encoded;
  google::protobuf::io::StringOutputStream zs(&out);
  google::protobuf::io::CodedOutputStream cs(&zs);
  // The tag puts field number 99 above the low three bits and wire type 0 (varint) in them. A
  // message type without field 99 must keep it as unknown.
  cs.WriteTag((99 << 3) | 0);
  cs.WriteVarint64(12345);
  return out;
}

}  // namespace

class TstWire : public QObject {
  Q_OBJECT
 private slots:
  // Protobuf sign-extends a negative int64 to 64 bits, so -1 takes a ten-byte varint. Add one tag
  // byte and the message is 11 bytes.
  void negativeIsTenByteVarint() {
    quser::KeyPageReq req;
    req.set_id(-1);
    const QByteArray b = bytesOf(req);
    QCOMPARE(b.toHex(), QByteArray("08ffffffffffffffffff01"));
    quser::KeyPageReq back;
    QVERIFY(back.ParseFromString(b.toStdString()));
    QCOMPARE(back.id(), qint64(-1));

    quser::SetIntReq ban;
    ban.set_value(-1);
    // The same 11-byte length holds for SetIntReq, so its value field is also a 64-bit varint and
    // not a zigzag or 32-bit one.
    QCOMPARE(bytesOf(ban).size(), 11);
  }

  void largeIdsRoundTrip_data() {
    QTest::addColumn<qint64>("id");
    // The values go past 32 bits, up to int64 max. Any narrowing to 32 bits in the generated types
    // would change them on the round trip.
    QTest::newRow("2^31") << qint64(2147483648LL);
    QTest::newRow("2^40+7") << qint64((1LL << 40) + 7);
    QTest::newRow("int64 max") << std::numeric_limits<qint64>::max();
  }
  void largeIdsRoundTrip() {
    QFETCH(qint64, id);
    qshop::ProdInfo p;
    p.set_id(id);
    p.set_sid(id);
    qshop::ProdInfo p2;
    QVERIFY(p2.ParseFromString(bytesOf(p).toStdString()));
    QCOMPARE(p2.id(), id);
    QCOMPARE(p2.sid(), id);

    // The repeated-message path is tested separately, because an id inside a list element is
    // encoded through a nested message.
    qcart::GetRequsResp r;
    r.add_data()->set_id(id);
    qcart::GetRequsResp r2;
    QVERIFY(r2.ParseFromString(bytesOf(r).toStdString()));
    QCOMPARE(r2.data(0).id(), id);
  }

  void presence() {
    // The organisation chooser sets ID and TP only: Keyword, Page and PageSize stay off the wire.
    qshop::KeyPageReq chooser;
    chooser.set_id(7);
    chooser.set_tp(99);
    // Only two tag-value pairs, four bytes in all, are encoded; unset fields add nothing.
    QCOMPARE(bytesOf(chooser).toHex(), QByteArray("08071063"));

    // A field set to 0 or "" is sent.
    qshop::KeyPageReq cata;
    // Setting a field explicitly to its default still marks it present, so it is written.
    cata.set_id(0);
    cata.set_tp(0);
    cata.set_pagesize(100);
    // Six bytes: three pairs, including the two explicit zeros.
    QCOMPARE(bytesOf(cata).toHex(), QByteArray("080010002864"));
    quser::LoginReq empty;
    empty.set_acct("");
    // An empty string that was set is written as its tag followed by a zero length.
    QCOMPARE(bytesOf(empty).toHex(), QByteArray("0a00"));

    // Nothing set: nothing sent; the server reads defaults.
    QCOMPARE(bytesOf(qcata::AdReq()).size(), 0);
  }

  void methodTable_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");
    // Each row holds the full method path, the short request type name and the short reply type
    // name. There are 51 rows, which matches the total checked in packageCounts.
    const char* rows[][3] = {
        {"/qshop.Shop/AddActor", "AddActorReq", "BaseResp"},
        {"/qshop.Shop/AddShop", "ShopInfo", "BaseResp"},
        {"/qshop.Shop/DelActor", "IDReq", "BaseResp"},
        {"/qshop.Shop/DelShop", "IDReq", "BaseResp"},
        {"/qshop.Shop/GetACL", "GetACLReq", "BaseResp"},
        {"/qshop.Shop/GetActors", "GetActorsReq", "GetActorsResp"},
        {"/qshop.Shop/GetMyShop", "KeyPageReq", "GetShopsResp"},
        {"/qshop.Shop/GetShop", "IDReq", "GetShopResp"},
        {"/qshop.Shop/SetACL", "SetStrReq", "BaseResp"},
        {"/qshop.Shop/SetShop", "ShopInfo", "BaseResp"},
        {"/qshop.Prod/AddProd", "ProdInfo", "BaseResp"},
        {"/qshop.Prod/DelProd", "IDReq", "BaseResp"},
        {"/qshop.Prod/GetProd", "IDReq", "GetProdResp"},
        {"/qshop.Prod/ProdCata", "KeyPageReq", "GetProdsResp"},
        {"/qshop.Prod/ProdShop", "KeyPageReq", "GetProdsResp"},
        {"/qshop.Prod/ProdTop", "TopProdReq", "GetProdsResp"},
        {"/qshop.Prod/SetProd", "ProdInfo", "BaseResp"},
        {"/qshop.Prod/SetProdStr", "SetStrReq", "BaseResp"},
        {"/qshop.Star/DelStar", "IDReq", "BaseResp"},
        {"/qshop.Star/GetStars", "KeyPageReq", "GetStarsResp"},
        {"/qcata.Cata/AddCata", "CataInfo", "BaseResp"},
        {"/qcata.Cata/AddTag", "TagInfo", "BaseResp"},
        {"/qcata.Cata/DelCata", "IDReq", "BaseResp"},
        {"/qcata.Cata/DelTag", "IDReq", "BaseResp"},
        {"/qcata.Cata/GetAd", "AdReq", "GetAdResp"},
        {"/qcata.Cata/GetCata", "CataReq", "GetCataResp"},
        {"/qcata.Cata/GetTags", "TagReq", "GetTagsResp"},
        {"/qcata.Cata/SetCata", "CataInfo", "BaseResp"},
        {"/qcata.Cata/SetTagInt", "SetIntReq", "BaseResp"},
        {"/qcata.Mio/GetPrefix", "GetPrefixReq", "GetPrefixResp"},
        {"/qcata.Mio/MioRemove", "MioReq", "BaseResp"},
        {"/qcata.Mio/Presign", "MioReq", "BaseResp"},
        {"/quser.User/AuthCode", "CodeReq", "BaseResp"},
        {"/quser.User/GetUser", "IDReq", "GetUserResp"},
        {"/quser.User/GetUsers", "KeyPageReq", "GetUsersResp"},
        {"/quser.User/HasAcct", "AcctReq", "AcctResp"},
        {"/quser.User/Invit", "InvitReq", "BaseResp"},
        {"/quser.User/Login", "LoginReq", "LoginResp"},
        {"/quser.User/SetPasswd", "SetPasswdReq", "BaseResp"},
        {"/quser.User/SetUserInt", "SetIntReq", "BaseResp"},
        {"/quser.Card/AddCard", "CardInfo", "BaseResp"},
        {"/quser.Card/DelCard", "IDReq", "BaseResp"},
        {"/quser.Card/GetCard", "IDReq", "GetCardResp"},
        {"/quser.Card/GetCards", "KeyPageReq", "GetCardsResp"},
        {"/quser.Card/SetCard", "CardInfo", "BaseResp"},
        {"/qcart.Requ/ActRequ", "ActInfo", "BaseResp"},
        {"/qcart.Requ/GetRequ", "IDReq", "GetRequResp"},
        {"/qcart.Requ/GetRequByShop", "GetRangReq", "GetRequsResp"},
        {"/qcart.Dash/ActBan", "ActInfo", "BaseResp"},
        {"/qcart.Dash/GetActLog", "GetActLogReq", "GetActLogResp"},
        {"/qcart.Dash/GetKPI", "TopReq", "GetKPIResp"},
    };
    // The path doubles as the row name, so a failure names the exact method.
    for (const auto& r : rows) QTest::newRow(r[0]) << QString(r[0]) << QString(r[1]) << QString(r[2]);
  }
  void methodTable() {
    QFETCH(QString, path);
    QFETCH(QString, request);
    QFETCH(QString, reply);
    // "/pkg.Service/Method"
    const QString service = path.section('/', 1, 1);
    const QString method = path.section('/', 2, 2);
    const QString pkg = service.section('.', 0, 0);
    // generated_pool holds only descriptors of generated code linked into the binary, which is
    // what the grpc.pb.h includes provide.
    const auto* sd = DescriptorPool::generated_pool()->FindServiceByName(service.toStdString());
    QVERIFY2(sd, qPrintable(service));
    const auto* md = sd->FindMethodByName(method.toStdString());
    QVERIFY2(md, qPrintable(path));
    // Every listed method must be unary in both directions.
    QVERIFY(!md->client_streaming() && !md->server_streaming());
    // A method takes and returns the types of its own package.
    QCOMPARE(QString::fromStdString(md->input_type()->full_name()), pkg + "." + request);
    QCOMPARE(QString::fromStdString(md->output_type()->full_name()), pkg + "." + reply);
  }

  void packageCounts() {
    struct Pkg {
      const char* file;
      int messages;
      int services;
      int methods;
    } pkgs[] = {{"qorshop.proto", 19, 3, 20},
                {"qorcata.proto", 16, 2, 12},
                {"qoruser.proto", 18, 2, 13},
                {"qorcart.proto", 12, 2, 6}};
    // The per-file method counts 20, 12, 13 and 6 add up to 51, the same as the rows of the method
    // table.
    int total = 0;
    for (const auto& p : pkgs) {
      const auto* fd = DescriptorPool::generated_pool()->FindFileByName(p.file);
      QVERIFY(fd);
      QCOMPARE(fd->message_type_count(), p.messages);
      QCOMPARE(fd->service_count(), p.services);
      int methods = 0;
      for (int i = 0; i < fd->service_count(); ++i) methods += fd->service(i)->method_count();
      QCOMPARE(methods, p.methods);
      total += methods;
      // Fields are numbered 1, 2, 3 ... in declaration order, nothing nested.
      for (int i = 0; i < fd->message_type_count(); ++i) {
        const auto* m = fd->message_type(i);
        QCOMPARE(m->nested_type_count(), 0);
        // field(f) follows declaration order, so a gap or a reordering of field numbers fails at
        // the first mismatched index.
        for (int f = 0; f < m->field_count(); ++f) QCOMPARE(m->field(f)->number(), f + 1);
      }
    }
    QCOMPARE(total, 51);
  }

  void genericMessagesArePerPackage() {
    // Same-named generic messages are distinct types in each package, which is why methodTable can
    // prefix every type with the method's own package.
    QVERIFY(qshop::BaseResp::descriptor() != quser::BaseResp::descriptor());
    QCOMPARE(qshop::BaseResp::descriptor()->full_name(), std::string("qshop.BaseResp"));
    QCOMPARE(qcart::IDReq::descriptor()->full_name(), std::string("qcart.IDReq"));
  }

  void tolerantReplies() {
    // Unknown fields are skipped.
    quser::LoginResp r;
    r.set_code(0);
    r.set_token("t");
    r.mutable_data()->set_id(5);
    quser::LoginResp back;
    // The unknown field is appended after the known ones. Parsing must succeed and leave every
    // known field as it was.
    QVERIFY(back.ParseFromString(withUnknownField(r.SerializeAsString())));
    QCOMPARE(back.token(), std::string("t"));
    QCOMPARE(back.data().id(), qint64(5));

    // Only Code 4: empty list, empty record.
    qshop::GetShopsResp only4;
    only4.set_code(4);
    qshop::GetShopsResp shops;
    QVERIFY(shops.ParseFromString(only4.SerializeAsString()));
    QCOMPARE(shops.code(), qint64(4));
    QCOMPARE(shops.data_size(), 0);
    qcata::GetPrefixResp prefix;
    // An empty input parses successfully, with every field at its default and lists empty.
    QVERIFY(prefix.ParseFromString(std::string()));
    QCOMPARE(prefix.data_size(), 0);
    quser::GetUserResp user;
    // Bytes that carry only Code are parsed as a different reply type. The absent data reads as a
    // default record, with id 0 and an empty nick.
    QVERIFY(user.ParseFromString(only4.SerializeAsString()));
    QCOMPARE(user.data().id(), qint64(0));
    QCOMPARE(user.data().nick(), std::string());

    // A Code 0 login without a token yields an empty token.
    quser::LoginResp noToken;
    noToken.set_code(0);
    // ParseFromString clears the message first, so the token "t" from the earlier parse into back
    // does not survive.
    QVERIFY(back.ParseFromString(noToken.SerializeAsString()));
    QCOMPARE(back.token(), std::string());
  }
};

QTEST_GUILESS_MAIN(TstWire)
#include "tst_wire.moc"
