// The workbook of the application export: cell texts the file format can
// hold, the 22 columns of a row, and a workbook read back by openpyxl.
#include "pages/requ/index/excel.h"
#include "common/utils/time.h"
#include "xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qor;

namespace {

// Builds one application record with every field set to a fixed value, so only the Due passed in
// varies. Each record carries the Sn "SN1" unless a test sets another, which is what the error
// checks later look for.
qcart::RequInfo requ(const std::string& due) {
  qcart::RequInfo q;
  q.set_id(1);
  q.set_tp(2);
  q.set_act(3);
  q.set_sn("SN1");
  q.set_buyer("买家");
  q.set_shop("康宁诊所");
  q.set_exp(0);
  q.set_addr(R"({"user":"张三","mobile":"13900000000","city":"北京市","road":"光华路1号"})");
  q.set_remark("备注");
  q.set_due(due);
  q.set_alias("体检套餐");
  q.set_tags("体检,套餐");
  q.set_intro("介绍");
  q.set_num(2);
  q.set_stat(10);
  q.set_createat(1700000000);
  return q;
}

// A Due with one person, gender 1 and birth 0, and an empty lib list. The gender key is rewritten
// by rowCells below, and the birth of 0 is why the age cell is compared with TimeUtil::getAge(0).
const std::string kDue =
    R"({"user":{"uid":7,"acct":"13900000007","nick":"小明","ship":"本人","gender":1,"birth":0,)"
    R"("name":"王小明","idno":"110101199001010000","addr":"北京"},"lib":[]})";

}  // namespace

class TstRequExcel : public QObject {
  Q_OBJECT
 private slots:
  void cellTextIsWhatTheFormatHolds_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("plain") << "申请单 A" << "申请单 A";
    QTest::newRow("tab and lf kept") << "a\tb\nc" << "a\tb\nc";
    QTest::newRow("crlf") << "a\r\nb" << "a\nb";
    QTest::newRow("lone cr") << "a\rb\r" << "a\nb\n";
    QString controls = "a";
    // Control characters other than tab, LF and CR, which the rows above keep or turn into LF; all
    // of them are expected to vanish, leaving "ab".
    for (char16_t c : {0x00, 0x01, 0x08, 0x0B, 0x0C, 0x0E, 0x1F}) controls += QChar(c);
    QTest::newRow("controls") << controls + "b" << "ab";
    QTest::newRow("non-characters") << QString::fromUtf16(u"x\uFFFEy\uFFFFz") << "xyz";
    QTest::newRow("astral kept") << QString::fromUtf16(u"\U0001F600") << QString::fromUtf16(u"\U0001F600");
  }
  void cellTextIsWhatTheFormatHolds() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(requ_excel::cellText(in), out);
  }

  // Cut at 32,767 characters, never inside a surrogate pair.
  void longTextIsCut() {
    // 40000 ASCII characters come back as exactly 32767 code units.
    QCOMPARE(requ_excel::cellText(QString(40000, QLatin1Char('x'))).size(), 32767);
    QString astral;
    for (int i = 0; i < 40000; ++i) astral += QString::fromUtf16(u"\U0001F600");
    const QString cut = requ_excel::cellText(astral);
    // Each emoji is two UTF-16 units, so 32767 whole characters give 65534 units. A low surrogate
    // at the end shows the cut fell after a complete pair, not between its halves.
    QCOMPARE(cut.size(), 32767 * 2);
    QVERIFY(cut.back().isLowSurrogate());
  }

  void sheetName() {
    // Only the dates reach the name; the times 09:30 and 23:00 leave no trace.
    QCOMPARE(requ_excel::sheetName(QDateTime(QDate(2026, 12, 4), QTime(9, 30)),
                                   QDateTime(QDate(2026, 12, 14), QTime(23, 0))),
             QString("(2026-12-04)-(2026-12-14)"));
  }

  void rowCells_data() {
    QTest::addColumn<qint64>("kind");
    QTest::addColumn<qint64>("gender");
    QTest::addColumn<qint64>("exp");
    QTest::addColumn<QString>("addr");
    QTest::addColumn<QString>("kindCell");
    QTest::addColumn<QString>("genderCell");
    QTest::addColumn<QString>("deliveryCell");
    const QString json = R"({"user":"张三","mobile":"139","city":"北京市","road":"光华路1号"})";
    // Express delivery (exp 0) with a JSON address gives the four labelled parts, each followed by
    // a space, including the last.
    QTest::newRow("service, male, express") << qint64(2) << qint64(1) << qint64(0) << json << "服务"
                                            << "男" << "收货人:张三 手机:139 城市:北京市 地址:光华路1号 ";
    // With exp 1 the address text is shown as it is, whatever it holds.
    QTest::newRow("goods, female, pickup") << qint64(3) << qint64(2) << qint64(1) << "到店自提" << "货品"
                                           << "女" << "到店自提";
    // Kind 1 gives an empty kind cell, gender 0 gives "-", and an empty address under express
    // gives an empty delivery cell rather than the labels.
    QTest::newRow("article, none, express without address")
        << qint64(1) << qint64(0) << qint64(0) << "" << "" << "-" << "";
    // An address that is not JSON still gives the labels, with nothing after them.
    QTest::newRow("express, address not json") << qint64(2) << qint64(1) << qint64(0) << "光华路"
                                               << "服务" << "男" << "收货人: 手机: 城市: 地址: ";
  }
  void rowCells() {
    QFETCH(qint64, kind);
    QFETCH(qint64, gender);
    QFETCH(qint64, exp);
    QFETCH(QString, addr);
    QFETCH(QString, kindCell);
    QFETCH(QString, genderCell);
    QFETCH(QString, deliveryCell);
    std::string due = kDue;
    // The search text `"gender":1` is 10 characters long, so exactly that key and value are
    // replaced. For example, gender 2 yields `"gender":2`. kDue contains the text, so find never
    // returns npos here.
    due.replace(due.find("\"gender\":1"), 10, "\"gender\":" + std::to_string(gender));
    auto q = requ(due);
    q.set_tp(kind);
    q.set_exp(exp);
    q.set_addr(addr.toStdString());
    QString error;
    const auto cells = requ_excel::rowCells(q, &error);
    QVERIFY(cells);
    QCOMPARE(cells->size(), 22);
    QCOMPARE(std::get<QString>(cells->at(6)), kindCell);
    QCOMPARE(std::get<QString>(cells->at(13)), genderCell);
    QCOMPARE(std::get<QString>(cells->at(20)), deliveryCell);
    QCOMPARE(std::get<qint64>(cells->at(14)), qint64(TimeUtil::getAge(0)));
    // Cell 18 holds the record's num, which requ sets to 2, as an integer.
    QCOMPARE(std::get<qint64>(cells->at(18)), qint64(2));
  }

  // An empty Due is skipped; JSON without a person gives empty applicant
  // cells; a Due that is not JSON fails, naming the Sn.
  void dueKinds() {
    QString error;
    QVERIFY(!requ_excel::rowCells(requ(""), &error));
    QVERIFY(error.isEmpty());
    const auto blank = requ_excel::rowCells(requ("{}"), &error);
    QVERIFY(blank);
    // Column 14 is left out because it holds the age as a qint64, and std::get<QString> on it
    // would throw.
    for (int c : {10, 11, 12, 13, 15, 16, 17}) QCOMPARE(std::get<QString>(blank->at(c)), QString());
    QVERIFY(!requ_excel::rowCells(requ("{broken"), &error));
    QVERIFY2(error.contains("SN1"), qPrintable(error));
  }

  // Read back by another program: the sheet, the header, text and integer
  // cells, cleaned and cut texts; an empty Due missing.
  void workbookReadsBack() {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    auto a = requ(kDue);
    a.set_remark("第一行\r\n第二行\x01");
    a.set_intro(std::string(40000, 'y'));
    auto skipped = requ("");
    skipped.set_sn("SN2");
    auto b = requ(kDue);
    b.set_sn("SN3");
    b.set_exp(2);
    b.set_addr("用户自选");
    // The middle record has an empty Due and is dropped. That leaves the header plus the rows of a
    // (SN1) and b (SN3), hence a count of 3 and SN3 on sheet row 2.
    const auto failure = requ_excel::writeWorkbook({a, skipped, b}, path, "(2026-12-04)-(2026-12-14)");
    QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    const auto s = requtest::readXlsx(path);
    QVERIFY2(s.ok, qPrintable(s.error));
    QCOMPARE(s.sheets, QStringList{"(2026-12-04)-(2026-12-14)"});
    QCOMPARE(s.count(), 3);
    for (int c = 0; c < 22; ++c) QCOMPARE(s.text(0, c), requ_excel::headers().at(c));
    QCOMPARE(s.text(1, 3), QString("SN1"));
    QCOMPARE(s.text(2, 3), QString("SN3"));
    // The types are Python's names as reported by openpyxl, so "int" means the cell was stored as
    // a number, not as text.
    QCOMPARE(s.type(1, 14), QString("int"));
    QCOMPARE(s.type(1, 18), QString("int"));
    QCOMPARE(s.text(1, 18), QString("2"));
    QCOMPARE(s.type(1, 3), QString("str"));
    // The CRLF became LF and the \x01 was removed.
    QCOMPARE(s.text(1, 21), QString("第一行\n第二行"));
    // The 40000-character intro in column 9 is cut to the cell limit.
    QCOMPARE(s.text(1, 9).size(), 32767);
    QCOMPARE(s.text(1, 1), QString("前置审批"));
    QCOMPARE(s.text(1, 2), QString("待发货"));
    // b has exp 2; column 19 reads "自选" and column 20 keeps the address text unchanged.
    QCOMPARE(s.text(2, 19), QString("自选"));
    QCOMPARE(s.text(2, 20), QString("用户自选"));
    // Nothing but the workbook is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.xlsx"});
  }

  // Texts straight from the record reach the file as cellText makes them,
  // whether they need cleaning or not; the answers of a Due are not read.
  void recordTextsReadBack_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QByteArray("平常的备注 tab\tand\nline") << QString("平常的备注 tab\tand\nline");
    QTest::newRow("four-byte characters") << QByteArray("a😀b") << QString("a😀b");
    QTest::newRow("lone CR") << QByteArray("a\rb") << QString("a\nb");
    QTest::newRow("control and U+FFFE") << QByteArray("a\x1f\xef\xbf\xbe\xef\xbf\xbf" "b") << QString("ab");
    // The expected text is whatever Qt's UTF-8 decoding makes of the bytes, so the row checks that
    // writing and reading back keep that decoding, not a fixed string.
    QTest::newRow("broken UTF-8") << QByteArray("a\xe4\xb8" "b\xff") << QString::fromUtf8("a\xe4\xb8" "b\xff");
    QTest::newRow("overlong NUL") << QByteArray("a\xc0\x80" "b") << QString::fromUtf8("a\xc0\x80" "b");
    QTest::newRow("surrogate bytes") << QByteArray("a\xed\xa0\x80" "b") << QString::fromUtf8("a\xed\xa0\x80" "b");
    QTest::newRow("32767 characters of four bytes") << QByteArray("😀").repeated(32767)
                                                    << QString("😀").repeated(32767);
    // The limit is counted in characters, not bytes: 32768 four-byte characters lose just one.
    QTest::newRow("32768 characters of four bytes cut") << QByteArray("😀").repeated(32768)
                                                        << QString("😀").repeated(32767);
    QTest::newRow("32767 three-byte characters") << QByteArray("中").repeated(32767)
                                                 << QString("中").repeated(32767);
    QTest::newRow("32768 ASCII cut") << QByteArray(32768, 'z') << QString(32767, 'z');
  }
  void recordTextsReadBack() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    // The Due gives a name, which column 12 must show, and one lib entry.
    auto q = requ(R"({"user":{"name":"王小明"},"lib":[{"opts":1,"data":{}}]})");
    q.set_remark(stored.toStdString());
    q.set_alias(stored.toStdString());
    const auto failure = requ_excel::writeWorkbook({q}, path, "s");
    QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    const auto s = requtest::readXlsx(path);
    QVERIFY2(s.ok, qPrintable(s.error));
    QCOMPARE(s.text(1, 21), shown);
    // The same stored text went into the alias (column 7) and the remark (column 21), and both
    // must read back alike.
    QCOMPARE(s.text(1, 7), shown);
    QCOMPARE(s.text(1, 12), QString("王小明"));
    // The cells of the list of values agree with the file.
    QString error;
    const auto cells = requ_excel::rowCells(q, &error);
    QVERIFY(cells);
    // Running the row's raw text through cellText gives what the file holds, so the list of values
    // and the workbook agree on cleaning.
    QCOMPARE(requ_excel::cellText(std::get<QString>(cells->at(21))), shown);
  }

  // The time of an application reads as the console prints times elsewhere.
  void createdAtAsEverywhere_data() {
    QTest::addColumn<qint64>("seconds");
    // The values include zero, negatives and very large times. Each is compared with
    // TimeUtil::getTime, so the expected text is whatever that function yields for it.
    for (qint64 s : {qint64(0), qint64(1), qint64(1700000000), qint64(1711846799), qint64(1711846800),
                     qint64(1729990800), qint64(951782400), qint64(4102444799), qint64(4102444800),
                     qint64(-1), qint64(-86400LL * 365 * 100), qint64(253402300799), qint64(1) << 50})
      QTest::newRow(qPrintable(QString::number(s))) << s;
  }
  void createdAtAsEverywhere() {
    QFETCH(qint64, seconds);
    auto q = requ(kDue);
    q.set_createat(seconds);
    QString error;
    const auto cells = requ_excel::rowCells(q, &error);
    QVERIFY(cells);
    QCOMPARE(std::get<QString>(cells->at(0)), TimeUtil::getTime(seconds));
  }

  // A Due that is not JSON ends the workbook with its error however far the
  // rows have gone, and nothing is left behind.
  void brokenDueLate() {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    QList<qcart::RequInfo> rows;
    // 500 good rows come before the broken one and one after it, so the failure arrives well into
    // the writing.
    for (int i = 0; i < 500; ++i) rows << requ(kDue);
    auto bad = requ(R"({"user":{"name":"x"},"lib":[)");
    bad.set_sn("SN-BAD");
    rows << bad << requ(kDue);
    const auto failure = requ_excel::writeWorkbook(rows, path, "s");
    QVERIFY(failure);
    QVERIFY2(failure->contains("SN-BAD"), qPrintable(*failure));
    // An empty folder shows that neither a partial workbook nor a temporary file survives the
    // failure.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
  }

  // A failure leaves a file already at the path as it was, and no temporary.
  void failureLeavesTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    // A file already at the target path, with known content, to be compared after the failed
    // write.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The second record's Due is not JSON; both records carry SN1, so the message must name it.
    const auto failure = requ_excel::writeWorkbook({requ(kDue), requ("not json")}, path, "s");
    QVERIFY(failure);
    QVERIFY(failure->contains("SN1"));
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.xlsx"});
  }
};

// Runs without a GUI application, since these tests only build and read files.
QTEST_GUILESS_MAIN(TstRequExcel)
#include "tst_requ_excel.moc"
