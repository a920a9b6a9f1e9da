// Picture references: names, buckets and URLs, picking, the naming and
// result rules of the upload, and the JSON form of a list.
#include "common/build_config.h"
#include "common/models/logo.h"
#include "common/utils/file.h"
#include "support/testing.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <qcoro/qcorotimer.h>

#include <chrono>

using qor::LogoInfo;
using qor::LogosInfo;
using qor::QorOss;
namespace json = qor::json;

// These declarations let QorOss and std::optional<QString> serve as QTest data columns and be read
// back with QFETCH.
Q_DECLARE_METATYPE(QorOss)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// One call the uploader received, with the bucket, name and bytes exactly as they were passed.
struct Upload {
  QString bucket;
  QString name;
  QByteArray bytes;
};

// Records the uploads and answers each with `result`.
struct FakeStore {
  // Calls are appended in the order they arrive, so the tests can check an index here against the
  // position in the list.
  QList<Upload> uploads;
  // The status every upload returns. With 0 the uploaded picture stops being picked. With the
  // negative values in failedUploadStaysPicked it stays picked.
  int result = 0;

  // The lambda captures this, so the hook points at the _store member. init reassigns that member
  // in place and installs the hook again, and cleanup removes it before the next case.
  void install() {
    LogoInfo::setUploaderForTest([this](QString bucket, QString name, QByteArray bytes) {
      return store(std::move(bucket), std::move(name), std::move(bytes));
    });
  }
  // The call is recorded before the status is returned, so failed uploads are counted too.
  // failedUploadStaysPicked depends on that to expect two calls.
  qor::Task<int> store(QString bucket, QString name, QByteArray bytes) {
    uploads.append({bucket, name, bytes});
    co_return result;
  }
};

// A dialog that answers after a short while with `path` (none: cancelled).
class FakeDialogs : public qor::FileUi {
 public:
  std::optional<QString> path;
  int opened = 0;

  // The counter goes up before the 30 ms wait, and the wait keeps the task suspended. This lets
  // secondDialogDoesNotOpen see a first dialog that is still open and count how many were opened.
  qor::Task<std::optional<QString>> openImage() override {
    ++opened;
    QTimer timer;
    timer.start(std::chrono::milliseconds(30));
    co_await timer;
    co_return std::optional<QString>(path);
  }
  // Neither of the other dialogs is used here, and both answer as cancelled.
  qor::Task<std::optional<QString>> saveAs(QString) override { co_return std::nullopt; }
  qor::Task<std::optional<QString>> chooseFolder() override { co_return std::nullopt; }
};

// Builds a picture that is already picked, with a fixed path and the bytes "jpeg bytes". The
// upload tests compare the store's bytes against these.
LogoInfo picked(QorOss kind, qint64 id = 0, QString name = {}) {
  LogoInfo logo(kind, id, std::move(name));
  logo.setPicked(QStringLiteral("/tmp/p.jpg"), QByteArray("jpeg bytes"));
  return logo;
}

// Wall-clock microseconds since the epoch. The carousel test uses this as a lower bound for the
// generated names.
qint64 nowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

class TstLogo : public QObject {
  Q_OBJECT
  FakeStore _store;

 private slots:
  // Each case starts with no recorded uploads and a status of 0.
  void init() {
    _store = FakeStore();
    _store.install();
  }
  // Removes the upload hook and the file UI, so a later case cannot reach this case's fakes.
  void cleanup() {
    LogoInfo::setUploaderForTest({});
    qor::setFileUi(nullptr);
  }

  // Rows for goods, user, shop, cata and tag are named by id plus ".jpg", even when a file name is
  // given: the user row's "x.jpg" is ignored. Rows for ban and card use the given name. Every
  // bucket is "qor" followed by the kind.
  void namesAndBuckets_data() {
    QTest::addColumn<QorOss>("kind");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("bucket");
    QTest::addColumn<QString>("file");
    QTest::newRow("goods 25") << QorOss::goods << qint64(25) << "" << "qorgoods" << "25.jpg";
    QTest::newRow("user by id") << QorOss::user << qint64(7) << "x.jpg" << "qoruser" << "7.jpg";
    QTest::newRow("shop by id") << QorOss::shop << qint64(3) << "" << "qorshop" << "3.jpg";
    QTest::newRow("cata by id") << QorOss::cata << qint64(12) << "" << "qorcata" << "12.jpg";
    QTest::newRow("tag by id") << QorOss::tag << qint64(99) << "" << "qortag" << "99.jpg";
    QTest::newRow("ban by name") << QorOss::ban << qint64(25) << "25-417.jpg" << "qorban"
                                 << "25-417.jpg";
    QTest::newRow("card by name") << QorOss::card << qint64(1) << "sig.png" << "qorcard"
                                  << "sig.png";
  }
  void namesAndBuckets() {
    QFETCH(QorOss, kind);
    QFETCH(qint64, id);
    QFETCH(QString, fileName);
    QFETCH(QString, bucket);
    QFETCH(QString, file);
    const LogoInfo logo(kind, id, fileName);
    QCOMPARE(logo.bucket(), bucket);
    QCOMPARE(logo.file(), file);
    const QUrl url(logo.url());
    QCOMPARE(url.scheme(), QString("https"));
    QCOMPARE(url.host(), QString(qor::build::kBackendHost));
    // QUrl reports -1 for a port that is absent, so with port 443 the URL must leave the port out.
    QCOMPARE(url.port(), qor::build::kBackendPort == 443 ? -1 : qor::build::kBackendPort);
    QVERIFY(logo.url().endsWith("/" + bucket + "/" + file));
    // A freshly built reference is never picked.
    QVERIFY(!logo.isPicked());
  }

  // The name has to stay one path segment. Spaces, '/', '?', '#' and non-ASCII characters are
  // percent-encoded, the last as UTF-8 bytes. For example "../x/y.jpg" becomes "..%2Fx%2Fy.jpg".
  void urlEncodesTheNameAsOneSegment_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tail");
    QTest::newRow("space") << "a b.jpg" << "/qorban/a%20b.jpg";
    QTest::newRow("slash") << "../x/y.jpg" << "/qorban/..%2Fx%2Fy.jpg";
    QTest::newRow("query and fragment") << "a?b#c.jpg" << "/qorban/a%3Fb%23c.jpg";
    QTest::newRow("non-ASCII") << QString::fromUtf8("图.jpg") << "/qorban/%E5%9B%BE.jpg";
  }
  void urlEncodesTheNameAsOneSegment() {
    QFETCH(QString, name);
    QFETCH(QString, tail);
    const QString url = LogoInfo(QorOss::ban, 0, name).url();
    QVERIFY2(url.endsWith(tail), qPrintable(url));
    // The encoded path has exactly two slashes, one before the bucket and one before the name, so
    // no name can add a segment.
    QCOMPARE(QUrl(url).path(QUrl::FullyEncoded).count('/'), 2);
  }

  // Plain copies share one underlying reference, so an edit through cropPage shows in owner.
  // clone() detaches: edits to other leave owner's bytes and empty name alone.
  void copiesShareOneReference() {
    LogoInfo owner = picked(QorOss::ban);
    LogoInfo cropPage = owner;
    cropPage.setRawBytes(QByteArray("cropped"));
    QCOMPARE(owner.rawBytes(), QByteArray("cropped"));
    LogoInfo other = owner.clone();
    other.setRawBytes(QByteArray("other"));
    other.setFileName("o.jpg");
    QCOMPARE(owner.rawBytes(), QByteArray("cropped"));
    QCOMPARE(owner.fileName(), QString());
  }

  // ---- upload ----

  void bodyIllustrationNameHasThePrefix() {
    // A ban picture with id 25, uploaded with {} and true, is named "25-" plus one to three digits
    // plus ".jpg".
    LogoInfo logo = picked(QorOss::ban, 25);
    qor::test::await(logo.upload({}, true));
    QVERIFY2(QRegularExpression(R"(^25-\d{1,3}\.jpg$)").match(logo.fileName()).hasMatch(),
             qPrintable(logo.fileName()));
    QCOMPARE(_store.uploads.size(), 1);
    QCOMPARE(_store.uploads[0].bucket, QString("qorban"));
    QCOMPARE(_store.uploads[0].name, logo.fileName());
    QCOMPARE(_store.uploads[0].bytes, QByteArray("jpeg bytes"));
    // A successful upload clears the picked state.
    QVERIFY(!logo.isPicked());
  }

  // 999 of the 1000 names from 25-0 to 25-999 are taken, leaving only 25-417. The name search must
  // find that single gap.
  void bodyIllustrationAvoidsExistingNames() {
    QSet<QString> taken;
    for (int i = 0; i < 1000; ++i)
      if (i != 417) taken.insert(QString("25-%1.jpg").arg(i));
    LogoInfo logo = picked(QorOss::ban, 25);
    qor::test::await(logo.upload({}, true, taken));
    QCOMPARE(logo.fileName(), QString("25-417.jpg"));
  }

  // When all 1000 names are taken, nothing is sent. The picture stays picked and no name is
  // assigned.
  void bodyIllustrationWithEveryNameTakenIsNotUploaded() {
    QSet<QString> taken;
    for (int i = 0; i < 1000; ++i) taken.insert(QString("25-%1.jpg").arg(i));
    LogoInfo logo = picked(QorOss::ban, 25);
    qor::test::await(logo.upload({}, true, taken));
    QVERIFY(_store.uploads.isEmpty());
    QVERIFY(logo.isPicked());
    QCOMPARE(logo.fileName(), QString());
  }

  // Three picked ban pictures without ids are uploaded through the list. Each gets a 16-digit
  // microsecond name that is no earlier than the time taken just before. The uploads happen in
  // list order, and all three names are distinct even when made within the same microsecond.
  void carouselNamesAreMicroseconds() {
    LogosInfo logos;
    for (int i = 0; i < 3; ++i) logos.list.append(picked(QorOss::ban));
    const qint64 before = nowMicros();
    qor::test::await(logos.upload());
    QCOMPARE(_store.uploads.size(), 3);
    QSet<QString> names;
    for (int i = 0; i < 3; ++i) {
      const QString name = logos.list[i].fileName();
      QVERIFY2(QRegularExpression(R"(^\d{16}\.jpg$)").match(name).hasMatch(), qPrintable(name));
      // chopped(4) removes ".jpg", leaving the number to compare against before.
      QVERIFY(name.chopped(4).toLongLong() >= before);
      QCOMPARE(_store.uploads[i].name, name);  // in list order
      names.insert(name);
    }
    QCOMPARE(names.size(), 3);  // never one name twice
  }

  // A goods picture with id 0 uploaded with 31 takes that id and is stored as "31.jpg" in
  // "qorgoods". Its fileName stays empty because the name comes from the id.
  void newRecordIdNamesThePicture() {
    LogoInfo logo = picked(QorOss::goods, 0);
    qor::test::await(logo.upload(31));
    QCOMPARE(logo.id(), qint64(31));
    QCOMPARE(_store.uploads.size(), 1);
    QCOMPARE(_store.uploads[0].bucket, QString("qorgoods"));
    QCOMPARE(_store.uploads[0].name, QString("31.jpg"));
    QCOMPARE(logo.fileName(), QString());
  }

  // A picture that already has a name keeps it, and no new name is generated.
  void storedNameIsKept() {
    LogoInfo logo = picked(QorOss::card, 0, "kept.jpg");
    qor::test::await(logo.upload({}, true));
    QCOMPARE(_store.uploads.size(), 1);
    QCOMPARE(_store.uploads[0].name, QString("kept.jpg"));
  }

  // Only the third entry, which is picked and has bytes, is uploaded. The already-stored entry is
  // skipped. The entry that is picked but has no bytes is skipped and gets no name. A second
  // upload finds nothing picked.
  void notPickedIsNotUploaded() {
    LogosInfo logos;
    logos.list.append(LogoInfo(QorOss::ban, 0, "1700000000000000.jpg"));  // stored already
    LogoInfo empty(QorOss::ban);
    empty.setPicked("/tmp/empty.jpg", QByteArray());  // picked, no bytes
    logos.list.append(empty);
    logos.list.append(picked(QorOss::ban));
    qor::test::await(logos.upload());
    QCOMPARE(_store.uploads.size(), 1);
    QCOMPARE(logos.list[1].fileName(), QString());
    QVERIFY(!logos.list[2].isPicked());
    qor::test::await(logos.upload());  // nothing is picked any more
    QCOMPARE(_store.uploads.size(), 1);
  }

  // Each non-zero status counts as a failure.
  void failedUploadStaysPicked_data() {
    QTest::addColumn<int>("result");
    QTest::newRow("other success status") << -1;
    QTest::newRow("presign refused") << -2;
    QTest::newRow("failure") << -3;
  }
  // The name is assigned before the store is called and survives a failure. The retry sends the
  // same name again and then clears the picked state.
  void failedUploadStaysPicked() {
    QFETCH(int, result);
    _store.result = result;
    LogoInfo logo = picked(QorOss::ban);
    qor::test::await(logo.upload());
    QVERIFY(logo.isPicked());
    const QString name = logo.fileName();
    QVERIFY(!name.isEmpty());
    _store.result = 0;  // the owner's next save tries again, under the same name
    qor::test::await(logo.upload());
    QCOMPARE(_store.uploads.size(), 2);
    QCOMPARE(_store.uploads[1].name, name);
    QVERIFY(!logo.isPicked());
  }

  // ---- picking ----

  void changeFilePicksTheWholeFile() {
    // The file is written large so the test can check that the whole file is read, not just a
    // prefix.
    QTemporaryDir dir;
    const QString path = dir.filePath("p.jpg");
    const QByteArray bytes(300000, 'x');
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    auto dialogs = std::make_shared<FakeDialogs>();
    dialogs->path = path;
    qor::setFileUi(dialogs);
    LogoInfo logo(QorOss::goods, 25);
    // changeFile yields true once a file is picked. enPicked being false afterwards shows the
    // dialog is no longer open.
    QVERIFY(qor::test::await(logo.changeFile()));
    QVERIFY(logo.isPicked());
    QCOMPARE(logo.filePath(), path);
    QCOMPARE(logo.rawBytes(), bytes);
    QVERIFY(!logo.enPicked());
  }

  // Both a cancelled dialog and a path to a file that does not exist yield false and leave the
  // picture unpicked.
  void changeFileWithoutAPick_data() {
    QTest::addColumn<std::optional<QString>>("path");
    QTest::newRow("cancelled") << std::optional<QString>();
    QTest::newRow("missing file") << std::optional<QString>("/nonexistent/q.jpg");
  }
  void changeFileWithoutAPick() {
    QFETCH(std::optional<QString>, path);
    auto dialogs = std::make_shared<FakeDialogs>();
    dialogs->path = path;
    qor::setFileUi(dialogs);
    LogoInfo logo(QorOss::goods, 25);
    QVERIFY(!qor::test::await(logo.changeFile()));
    QVERIFY(!logo.isPicked());
    QVERIFY(!logo.enPicked());
  }

  // While the first dialog waits on its 30 ms timer, enPicked is true. A second changeFile through
  // a copy, which shares the same reference, is ready at once with false and opens nothing. The
  // first also yields false, because path is empty.
  void secondDialogDoesNotOpen() {
    auto dialogs = std::make_shared<FakeDialogs>();
    qor::setFileUi(dialogs);
    LogoInfo logo(QorOss::goods, 25);
    auto first = logo.changeFile();
    QVERIFY(logo.enPicked());
    auto second = LogoInfo(logo).changeFile();  // the same reference, through a copy
    QVERIFY(second.isReady());
    QVERIFY(!qor::test::await(std::move(second)));
    QVERIFY(!qor::test::await(std::move(first)));
    QCOMPARE(dialogs->opened, 1);
    QVERIFY(!logo.enPicked());
  }

  // ---- JSON ----

  void listFromJson_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("null") << "null" << QStringList();
    QTest::newRow("empty") << "[]" << QStringList();
    QTest::newRow("two") << R"([{"file":"1.jpg"},{"file":"2.jpg"}])" << QStringList{"1.jpg", "2.jpg"};
    QTest::newRow("no file key") << R"([{}])" << QStringList{""};
  }
  // Every decoded entry takes the kind passed to decode, has id 0, is not byId and is not picked.
  void listFromJson() {
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    const auto logos = LogosInfo::decode(QorOss::ban, text);
    QVERIFY(logos);
    QStringList got;
    for (const LogoInfo& l : logos->list) {
      QVERIFY(l.kind() == QorOss::ban);
      QCOMPARE(l.id(), qint64(0));
      QVERIFY(!l.byId());
      QVERIFY(!l.isPicked());
      got << l.fileName();
    }
    QCOMPARE(got, names);
  }

  // Each malformed input makes decode fail and fill in the error text.
  void listFromBadJson_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("not JSON") << "[{";
    QTest::newRow("empty text") << "";
    QTest::newRow("object") << R"({"file":"1.jpg"})";
    QTest::newRow("number element") << "[1]";
    QTest::newRow("file not text") << R"([{"file":5}])";
  }
  void listFromBadJson() {
    QFETCH(QString, text);
    QString error;
    QVERIFY(!LogosInfo::decode(QorOss::ban, text, &error));
    QVERIFY(!error.isEmpty());
  }

  // Stored lists are read to kMaxDepth levels of nesting (arrays and objects,
  // the list itself the first); one level more is refused.
  void listNestingLimit_data() {
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("read");
    QTest::newRow("at the limit") << json::kMaxDepth << true;
    QTest::newRow("one past it") << json::kMaxDepth + 1 << false;
    QTest::newRow("far past it") << 4 * json::kMaxDepth << false;
  }
  // The "at the limit" row is accepted and must encode back to the same compact text.
  void listNestingLimit() {
    QFETCH(int, levels);
    QFETCH(bool, read);
    // The list and its element are two levels; the rest nest under "x".
    const int inner = levels - 2;
    // With levels 5, inner is 3 and the text is [{"file":"a.jpg","x":[[[]]]}]: the list, the
    // element and three nested arrays.
    const QString text = R"([{"file":"a.jpg","x":)" + QString("[").repeated(inner) +
                         QString("]").repeated(inner) + "}]";
    QString error;
    const auto logos = LogosInfo::decode(QorOss::ban, text, &error);
    QCOMPARE(bool(logos), read);
    if (read) {
      QCOMPARE(logos->list.first().fileName(), QString("a.jpg"));
      QCOMPARE(logos->encode(), text);
    } else {
      QVERIFY(!error.isEmpty());
    }
  }

  // A long stored list: every entry read in order with its own keys, and
  // written back as read, unchanged or after an edit near its end.
  void longListReadWhole() {
    // The entries carry an extra "n" key and spaces after colons and commas. Unchanged, the list
    // encodes back to the stored text with those spaces.
    QStringList entries;
    for (int i = 0; i < 5000; ++i)
      entries << QStringLiteral(R"({"file": "p-%1.jpg", "n": %1})").arg(i);
    const QString stored = "[" + entries.join(", ") + "]";
    auto logos = LogosInfo::decode(QorOss::ban, stored);
    QVERIFY(logos);
    QCOMPARE(logos->list.size(), 5000);
    QCOMPARE(logos->list.at(0).fileName(), QString("p-0.jpg"));
    QCOMPARE(logos->list.at(4999).fileName(), QString("p-4999.jpg"));
    QCOMPARE(logos->encode(), stored);
    // Removing index 4998 drops p-4998.jpg. After an edit the output is compact, with no spaces,
    // and every entry keeps its "n".
    logos->list.removeAt(4998);
    const QString after = logos->encode();
    QVERIFY(after.endsWith(R"({"file":"p-4997.jpg","n":4997},{"file":"p-4999.jpg","n":4999}])"));
    QVERIFY(after.startsWith(R"([{"file":"p-0.jpg","n":0},{"file":"p-1.jpg","n":1},)"));
  }

  // An empty list writes "[]". Entries built in code write only "file", so the id 9 does not
  // appear, and non-ASCII text is written as is, not escaped.
  void listEncodes() {
    QCOMPARE(LogosInfo().encode(), QString("[]"));
    LogosInfo logos;
    logos.list << LogoInfo(QorOss::ban, 0, "1.jpg") << LogoInfo(QorOss::ban, 9, QString::fromUtf8("图 2.jpg"));
    QCOMPARE(logos.encode(), QString::fromUtf8(R"([{"file":"1.jpg"},{"file":"图 2.jpg"}])"));
    // Decoding the encoded text and encoding it again gives the same text.
    QCOMPARE(LogosInfo::decode(QorOss::ban, logos.encode())->encode(), logos.encode());
  }

  // A list another client wrote, with keys of its own around "file": they
  // stay, in their order, through an edit; unchanged, the text goes back as
  // it was written.
  void listKeepsWhatItDoesNotKnow_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("expected");
    const QString stored = QString::fromUtf8(
        R"([ {"w": 640, "file": "a.jpg", "alt": "正面"},
             {"file": "b.jpg", "meta": {"z": 1, "a": [true, null]}, "h": 2.5} ])");
    // With no edit, the stored text comes back byte for byte, spacing included.
    QTest::newRow("none") << "none" << stored;
    // After any edit the output is compact. Each entry keeps its unknown keys in their original
    // places, nested objects and arrays included.
    QTest::newRow("one removed")
        << "remove" << QString(R"([{"file":"b.jpg","meta":{"z":1,"a":[true,null]},"h":2.5}])");
    QTest::newRow("one added")
        << "add" << QString::fromUtf8(R"([{"w":640,"file":"a.jpg","alt":"正面"},)"
                                      R"({"file":"b.jpg","meta":{"z":1,"a":[true,null]},"h":2.5},{"file":"c.jpg"}])");
    QTest::newRow("moved")
        << "move" << QString::fromUtf8(R"([{"file":"b.jpg","meta":{"z":1,"a":[true,null]},"h":2.5},)"
                                       R"({"w":640,"file":"a.jpg","alt":"正面"}])");
    // Renaming changes only the value of "file": "w" and "alt" keep their positions around it.
    QTest::newRow("renamed")
        << "rename" << QString::fromUtf8(R"([{"w":640,"file":"d.jpg","alt":"正面"},)"
                                         R"({"file":"b.jpg","meta":{"z":1,"a":[true,null]},"h":2.5}])");
  }
  void listKeepsWhatItDoesNotKnow() {
    QFETCH(QString, edit);
    QFETCH(QString, expected);
    const QString stored = QString::fromUtf8(
        R"([ {"w": 640, "file": "a.jpg", "alt": "正面"},
             {"file": "b.jpg", "meta": {"z": 1, "a": [true, null]}, "h": 2.5} ])");
    auto logos = LogosInfo::decode(QorOss::ban, stored);
    QVERIFY(logos);
    QCOMPARE(logos->list.size(), 2);
    if (edit == "remove") logos->list.removeFirst();
    if (edit == "add") logos->list << LogoInfo(QorOss::ban, 0, "c.jpg");
    if (edit == "move") logos->list.move(0, 1);
    if (edit == "rename") logos->list[0].setFileName("d.jpg");
    QCOMPARE(logos->encode(), expected);
    // A copy of the list, as the editor keeps it, writes the same.
    LogosInfo copy = *logos;
    copy.list = QList<LogoInfo>(logos->list);
    QCOMPARE(copy.encode(), expected);
  }
};

QTEST_MAIN(TstLogo)
#include "tst_logo.moc"
