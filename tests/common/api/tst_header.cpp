// Call metadata: names, order, values and the signature.
#include "common/api/call.h"
#include "common/api/device_info.h"
#include "common/api/header.h"
#include "common/build_config.h"
#include "common/utils/encrypt.h"
#include "support/testing.h"

#include <QProcess>
#include <QtTest>

namespace {
// SHA-256 computed by the system's sha256sum, not by the code under test.
QString externalSha256(const QByteArray& input) {
  // Runs sha256sum over standard input ("-") and keeps the first space-separated field of its
  // output, which is the hex digest. If the tool cannot start, the output is empty, and the size
  // check in the caller fails instead of comparing two empty strings.
  QProcess p;
  p.start("sha256sum", {"-"});
  p.write(input);
  // Closing the write channel sends end-of-file. Without it sha256sum keeps waiting for input, and
  // waitForFinished gives up only after its default 30-second timeout.
  p.closeWriteChannel();
  p.waitForFinished();
  return QString::fromLatin1(p.readAllStandardOutput()).section(' ', 0, 0);
}
// Linear search in the ordered metadata that returns the first match for the key. An absent key
// yields "<missing>", so a missing header never compares equal to an expected value, including the
// empty string.
std::string value(const qor::Meta& m, const std::string& key) {
  for (const auto& [k, v] : m)
    if (k == key) return v;
  return "<missing>";
}
}  // namespace

class TstHeader : public QObject {
  Q_OBJECT
 private slots:
  // Builds with user 0, an empty token, timestamp 1 and nonce 2 for a Windows 10 device, then
  // checks the exact names and the values that do not depend on time.
  void namesAndOrder() {
    const auto m = qor::Header::build(0, "", 1, 2, qor::WindowsInfo{10, 19045, 1, "Windows 10 Pro"});
    QStringList names;
    for (const auto& [k, v] : m) names << QString::fromStdString(k);
    // The names are collected in the Meta's iteration order and compared as a list, so the order
    // of headers is tested, not just their set.
    QCOMPARE(names, QStringList({"gateway-appversion", "gateway-appcode", "gateway-osversion",
                                 "gateway-deviceid", "gateway-devicename", "gateway-timestamp",
                                 "gateway-nonce", "gateway-signature", "gateway-userid",
                                 "gateway-token"}));
    QCOMPARE(value(m, "gateway-appversion"), std::string("5.3"));
    QCOMPARE(value(m, "gateway-appcode"), std::string("window"));
    // The first WindowsInfo field shows up as gateway-osversion ("10") and the third as
    // gateway-deviceid ("1").
    QCOMPARE(value(m, "gateway-osversion"), std::string("10"));
    QCOMPARE(value(m, "gateway-deviceid"), std::string("1"));
    QCOMPARE(value(m, "gateway-devicename"), std::string("Windows 10 Pro"));
    // No user: "0" and an empty value, not a missing header.
    QCOMPARE(value(m, "gateway-userid"), std::string("0"));
    QCOMPARE(value(m, "gateway-token"), std::string(""));
  }

  void signatureMatchesAnIndependentDigest_data() {
    QTest::addColumn<qint64>("micros");
    QTest::addColumn<qint64>("nonce");
    QTest::newRow("nonce 42") << qint64(1734250000123456) << qint64(42);
    QTest::newRow("nonce 0") << qint64(1) << qint64(0);
    QTest::newRow("nonce 999999") << qint64(1734250000000001) << qint64(999999);
  }
  // For the row "nonce 42" the digest input is the sign key followed by "1734250000123456", "42"
  // and "window", joined with no separators.
  void signatureMatchesAnIndependentDigest() {
    QFETCH(qint64, micros);
    QFETCH(qint64, nonce);
    const auto m = qor::Header::build(9, "t", micros, nonce, qor::WindowsInfo{});
    QCOMPARE(value(m, "gateway-nonce"), std::to_string(nonce));
    QCOMPARE(value(m, "gateway-timestamp"), std::to_string(micros));
    // QByteArray::number writes plain decimal with no padding. So the row "nonce 0" contributes
    // "1" and "0", and a match means the build joins the same decimal texts in this order.
    const QByteArray input = QByteArray(qor::build::kSignKey) + QByteArray::number(micros) +
                             QByteArray::number(nonce) + "window";
    const QString expected = externalSha256(input);
    // A 64-character digest proves that sha256sum actually ran and printed a SHA-256 hex string.
    QCOMPARE(expected.size(), 64);
    QCOMPARE(QString::fromStdString(value(m, "gateway-signature")), expected);
  }

  void digests_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("md5");
    QTest::newRow("empty") << "" << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("digits") << "123456" << "e10adc3949ba59abbe56e057f20f883e";
    // An empty md5 column means there is no fixed expectation for the row; only the md5sum
    // comparison below applies.
    QTest::newRow("utf-8") << QString::fromUtf8("密码") << "";
  }
  void digests() {
    QFETCH(QString, text);
    QFETCH(QString, md5);
    const QString got = qor::qorMd5(text);
    // Every digest must be 32 hex characters in lower case, whatever the input.
    QCOMPARE(got.size(), 32);
    QCOMPARE(got, got.toLower());
    if (!md5.isEmpty()) QCOMPARE(got, md5);
    // Independent check of the UTF-8 case.
    QProcess p;
    // md5sum is fed text.toUtf8(), so the comparison holds only if qorMd5 hashes the UTF-8 bytes.
    // It runs for every row, not just the UTF-8 one.
    p.start("md5sum", {"-"});
    p.write(text.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished();
    QCOMPARE(got, QString::fromLatin1(p.readAllStandardOutput()).section(' ', 0, 0));
  }

  void productName_data() {
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reported");
    QTest::newRow("win10") << 19045 << "Windows 10 Pro" << "Windows 10 Pro";
    // Build 22000 turns "Windows 10 Pro" into "Windows 11 Pro", while build 19045 leaves the name
    // unchanged.
    QTest::newRow("win11") << 22000 << "Windows 10 Pro" << "Windows 11 Pro";
    // Each "10" in the name is replaced, not just the first. The "absent" row shows that an empty
    // name stays empty.
    QTest::newRow("every 10") << 22631 << "Windows 10 Enterprise LTSC 10" << "Windows 11 Enterprise LTSC 11";
    QTest::newRow("absent") << 22631 << "" << "";
  }
  void productName() {
    QFETCH(int, build);
    QFETCH(QString, name);
    QFETCH(QString, reported);
    QCOMPARE(qor::DeviceInfo::reportedProductName(qor::WindowsInfo{10, build, 1, name}), reported);
  }

  // A product name from the system may hold any character (a Chinese edition,
  // say): it is sent percent-encoded, never refused by gRPC, never dropped.
  void productNameIsMadeSafe_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sent");
    QTest::newRow("plain ASCII") << "Windows 10 Pro" << "Windows 10 Pro";
    // Each UTF-8 byte of the three Chinese characters becomes a %XX escape, nine escapes in all,
    // while the ASCII prefix is kept as it is.
    QTest::newRow("Chinese") << "Windows 10 专业版" << "Windows 10 %E4%B8%93%E4%B8%9A%E7%89%88";
    // A literal '%' is escaped to %25, so percent-decoding gives back the original name.
    QTest::newRow("percent itself") << "100% Linux" << "100%25 Linux";
    QTest::newRow("control characters") << "a\tb\n" << "a%09b%0A";
    QTest::newRow("umlaut") << "Debian (bücher)" << "Debian (b%C3%BCcher)";
  }
  void productNameIsMadeSafe() {
    QFETCH(QString, name);
    QFETCH(QString, sent);
    const auto m = qor::Header::build(0, "", 1, 2, qor::WindowsInfo{10, 19045, 1, name});
    const std::string v = value(m, "gateway-devicename");
    QCOMPARE(QString::fromStdString(v), sent);
    QVERIFY(qor::isHeaderValue(v));
    // Round trip: decoding the sent value and reading it as UTF-8 must give the input exactly, so
    // no character is dropped or replaced.
    QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray::fromStdString(v))), name);
  }

  void sendableTokens_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("sendable");
    // JWT-like tokens and the empty token are sendable. A non-ASCII byte, a newline or DEL (0x7f)
    // makes the token unsendable.
    QTest::newRow("jwt") << "eyJ.eyJ.sig-_" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("non-ASCII") << "hä.x.y" << false;
    QTest::newRow("newline") << "a.b.c\n" << false;
    QTest::newRow("DEL") << QString("a") + QChar(0x7f) << false;
  }
  void sendableTokens() {
    QFETCH(QString, token);
    QFETCH(bool, sendable);
    QCOMPARE(qor::Header::isSendable(token), sendable);
    // isSendable and isHeaderValue must agree. toStdString gives UTF-8, so "hä" carries bytes
    // above 0x7f.
    QCOMPARE(qor::isHeaderValue(token.toStdString()), sendable);
  }

  void initReplacesTheWholeMap() {
    // Called with no arguments, init gives user 0. await drives the returned task until it
    // completes.
    QVERIFY(qor::test::await(qor::Header::instance().init()));
    const auto first = qor::Header::meta();
    QCOMPARE(first.size(), size_t(10));
    QCOMPARE(value(first, "gateway-userid"), std::string("0"));
    // The timestamp is in microseconds, and a 2 ms wait guarantees the second build gets a
    // different timestamp, and therefore a different signature.
    QTest::qWait(2);  // a later microsecond
    QVERIFY(qor::test::await(qor::Header::instance().init(42, "tok")));
    const auto second = qor::Header::meta();
    QCOMPARE(value(second, "gateway-userid"), std::string("42"));
    QCOMPARE(value(second, "gateway-token"), std::string("tok"));
    QVERIFY(value(second, "gateway-timestamp") != value(first, "gateway-timestamp"));
    QVERIFY(value(second, "gateway-signature") != value(first, "gateway-signature"));
    const qint64 nonce = std::stoll(value(second, "gateway-nonce"));
    // The generated nonce must stay within [0, 1000000), that is, at most six decimal digits.
    QVERIFY(nonce >= 0 && nonce < 1000000);
  }
};

QTEST_GUILESS_MAIN(TstHeader)
#include "tst_header.moc"
