// Reading the user id and expiry from a login token.
#include "common/utils/jwt.h"

#include <QtTest>

using namespace qor;

namespace {

// Encodes a JSON text in the base64url alphabet; with padded false the trailing '=' signs are
// dropped, so rows can test both forms of one payload.
QString part(const QByteArray& json, bool padded) {
  QByteArray::Base64Options opts = QByteArray::Base64UrlEncoding;
  if (!padded) opts |= QByteArray::OmitTrailingEquals;
  return QString::fromLatin1(json.toBase64(opts));
}

// The header segment is built once and shared by every token made here; only the payload segment
// changes from row to row.
const QString kHead = part(R"({"alg":"HS256","typ":"JWT"})", false);

// Joins head, payload and a fixed third segment with dots into three parts. The "empty signature"
// row still expects success, so these rows never depend on what that third segment holds.
QString token(const QByteArray& payload, bool padded = false) {
  return kHead + "." + part(payload, padded) + ".c2lnbmF0dXJl";
}

}  // namespace

class TstJwt : public QObject {
  Q_OBJECT

 private slots:
  // The uid and exp columns are compared only when ok is true; the failing rows carry zeros as
  // filler.
  void decode_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("uid");
    QTest::addColumn<qint64>("exp");
    // {"uid":12,"exp":1700000000} is 28 bytes: its base64 ends in "=".
    QTest::newRow("valid, unpadded") << token(R"({"uid":12,"exp":1700000000})") << true
                                     << qint64(12) << qint64(1700000000);
    QTest::newRow("valid, padded") << token(R"({"uid":12,"exp":1700000000})", true) << true
                                   << qint64(12) << qint64(1700000000);
    QTest::newRow("two padding characters") << token(R"({"uid":1,"exp":2})", true) << true
                                            << qint64(1) << qint64(2);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so this row checks that
    // the id comes back exact and not rounded.
    QTest::newRow("other claims ignored")
        << token(R"({"iss":"x","uid":9007199254740993,"exp":4102444800,"nbf":[1]})") << true
        << qint64(9007199254740993LL) << qint64(4102444800LL);
    QTest::newRow("empty signature") << kHead + "." + part(R"({"uid":3,"exp":4})", false) + "."
                                     << true << qint64(3) << qint64(4);
    // The fraction is dropped, not rounded: 1700000000.75 yields 1700000000.
    QTest::newRow("fractional exp dropped") << token(R"({"uid":3,"exp":1700000000.75})") << true
                                            << qint64(3) << qint64(1700000000);
    QTest::newRow("exp missing") << token(R"({"uid":12})") << false << qint64(0) << qint64(0);
    QTest::newRow("uid missing") << token(R"({"exp":1700000000})") << false << qint64(0)
                                 << qint64(0);
    QTest::newRow("uid as text") << token(R"({"uid":"12","exp":1})") << false << qint64(0)
                                 << qint64(0);
    QTest::newRow("exp null") << token(R"({"uid":12,"exp":null})") << false << qint64(0)
                              << qint64(0);
    QTest::newRow("uid with fraction") << token(R"({"uid":1.5,"exp":1})") << false << qint64(0)
                                       << qint64(0);
    // 9223372036854775808 is 2^63, one past the largest qint64, so it must be rejected rather than
    // wrapped.
    QTest::newRow("uid beyond 64 bits") << token(R"({"uid":9223372036854775808,"exp":1})")
                                        << false << qint64(0) << qint64(0);
    // 1e300 is valid JSON but lies far outside the qint64 range.
    QTest::newRow("exp huge float") << token(R"({"uid":1,"exp":1e300})") << false << qint64(0)
                                    << qint64(0);
    QTest::newRow("payload an array") << token(R"([12,1700000000])") << false << qint64(0)
                                      << qint64(0);
    QTest::newRow("payload not JSON") << token("uid=12") << false << qint64(0) << qint64(0);
    QTest::newRow("garbage") << "garbage" << false << qint64(0) << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0) << qint64(0);
    QTest::newRow("two parts") << kHead + "." + part(R"({"uid":1,"exp":2})", false) << false
                               << qint64(0) << qint64(0);
    QTest::newRow("four parts") << token(R"({"uid":1,"exp":2})") + ".x" << false << qint64(0)
                                << qint64(0);
    // '+' and '/' belong to standard base64, not the URL alphabet these tokens use.
    QTest::newRow("plain base64 alphabet") << kHead + ".eyJ1aWQiOjEsImV4cCI6Mn0+/.s" << false
                                           << qint64(0) << qint64(0);
    // A five-character segment leaves a remainder of 1 mod 4, a length no base64 text of whole
    // bytes can have.
    QTest::newRow("bad base64 length") << kHead + ".eyJ1a.s" << false << qint64(0) << qint64(0);
    QTest::newRow("too much padding") << kHead + ".eyJ1aWQiOjEsImV4cCI6Mn0==.s" << false
                                      << qint64(0) << qint64(0);
    QTest::newRow("padding inside") << kHead + ".eyJ1aWQiOj=EsImV4cCI6Mn0.s" << false << qint64(0)
                                    << qint64(0);
    QTest::newRow("empty payload") << kHead + "..s" << false << qint64(0) << qint64(0);
  }
  void decode() {
    QFETCH(QString, token);
    QFETCH(bool, ok);
    QFETCH(qint64, uid);
    QFETCH(qint64, exp);
    // An empty result means failure, so the fields are read only after bool(c) has matched ok.
    const auto c = decodeJwtPayload(token);
    QCOMPARE(bool(c), ok);
    if (ok) {
      QCOMPARE(c->uid, uid);
      QCOMPARE(c->exp, exp);
    }
  }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstJwt)
#include "tst_jwt.moc"
