// The media store and downloads against the dev backend: presign and PUT,
// the result codes, the pictures served at their URLs, removal, and
// downloads into a folder.
#include "common/api/header.h"
#include "common/api/qorgate.h"
#include "common/models/logo.h"
#include "common/utils/crop.h"
#include "common/utils/file.h"
#include "common/utils/loading.h"
#include "common/utils/net.h"
#include "common/utils/url.h"
#include "common/utils/encrypt.h"
#include "support/devhost.h"
#include "support/testing.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

using qor::LogoInfo;
using qor::QorOss;
namespace test = qor::test;

namespace {

// Holds the HTTP status, body and content type of one GET reply; status stays 0 when no HTTP
// response came.
struct Fetched {
  int status = 0;
  QByteArray body;
  QString contentType;
};

// The unique_ptr deletes the reply when the coroutine ends; co_await on the reply waits until it
// has finished.
qor::Task<Fetched> fetch(QString url) {
  std::unique_ptr<QNetworkReply> reply(qor::network().get(qor::netRequest(QUrl(url))));
  co_await reply.get();
  Fetched got;
  got.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  got.body = reply->readAll();
  got.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
  co_return got;
}

// First initialises Header without a user, then logs in, then initialises Header again with the
// returned id and token so later calls carry them; it returns false at the first failing step, and
// a non-zero code counts as failure.
qor::Task<bool> login() {
  if (!co_await qor::Header::instance().init()) co_return false;
  quser::LoginReq req;
  req.set_acct("13366472024");
  // The password is sent as its qorMd5 hash, not as plain text.
  req.set_passwd(qor::qorMd5("123456").toStdString());
  auto r = co_await qor::QorUser::to().login(req);
  if (!r || r->code() != 0) co_return false;
  co_return co_await qor::Header::instance().init(r->data().id(),
                                                   QString::fromStdString(r->token()));
}

// Asks the backend for a signed upload link to bucket/name; it returns an empty string if the call
// fails or the code is non-zero.
qor::Task<QString> presign(QString bucket, QString name) {
  qcata::MioReq req;
  req.set_bucketname(bucket.toStdString());
  req.set_objectname(name.toStdString());
  auto r = co_await qor::QorMio::to().presign(req);
  if (!r || r->code() != 0) co_return QString();
  co_return QString::fromStdString(r->data());
}

// Builds a single-colour 64×40 JPEG; tests compare the bytes served against these bytes.
QByteArray picture() {
  QImage image(64, 40, QImage::Format_RGB32);
  image.fill(QColor(200, 120, 40));
  return qor::Crop::encodeJpeg(image);
}

// Gives the path where the dev host keeps an uploaded object on disk, so tests can check it there
// directly.
QString stored(const QString& bucket, const QString& name) {
  return test::DevHost::dataDir() + "/" + bucket + "/" + name;
}

// A folder chooser that always answers `folder`.
class FolderUi : public qor::FileUi {
 public:
  explicit FolderUi(QString folder) : _folder(std::move(folder)) {}
  // openImage() and saveAs() always decline; only chooseFolder() gives an answer.
  qor::Task<std::optional<QString>> openImage() override { co_return std::nullopt; }
  qor::Task<std::optional<QString>> saveAs(QString) override { co_return std::nullopt; }
  qor::Task<std::optional<QString>> chooseFolder() override { co_return std::optional<QString>(_folder); }

 private:
  QString _folder;
};

// Records what the overlay shows.
class OverlaySpy : public qor::LoadingView {
 public:
  // Holds the progress texts in the order they were shown.
  QStringList progress;
  void render(const qor::LoadingState& s) override {
    // Only progress states are recorded; other kinds are ignored.
    if (s.kind == qor::LoadingState::Kind::progress) progress << s.text;
  }
};

}  // namespace

class ItstMedia : public QObject {
  Q_OBJECT
  std::unique_ptr<test::DevHostScope> _host;

 private slots:
  // The host starts once for the whole class, and login must succeed before any presign; a time
  // scale of 0.01 shortens the Loading overlay's timings.
  void initTestCase() {
    _host = std::make_unique<test::DevHostScope>();
    QVERIFY2(_host->ok, "the dev host did not start");
    QVERIFY(test::await(login()));
    qor::Loading::setTimeScaleForTest(0.01);
  }
  void cleanupTestCase() {
    // Clears the FileUi installed by the download test before the host stops.
    qor::setFileUi(nullptr);
    _host.reset();
  }

  // ---- byte2Mio, upload, url ----

  void uploadIsServedAtItsUrl_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "itst-1.jpg";
    // A space and non-ASCII names must survive URL encoding both on upload and on fetch.
    QTest::newRow("space") << "with space.jpg";
    QTest::newRow("non-ASCII") << QString::fromUtf8("插图 1.jpg");
  }
  void uploadIsServedAtItsUrl() {
    QFETCH(QString, name);
    const QByteArray bytes = picture();
    // byte2Mio returns 0 when the object is stored.
    QCOMPARE(test::await(qor::byte2Mio("qorban", name, bytes)), 0);
    // The test expects a QorOss::ban logo with the same name to be served from the qorban bucket.
    const Fetched got = test::await(fetch(LogoInfo(QorOss::ban, 0, name).url()));
    QCOMPARE(got.status, 200);
    QCOMPARE(got.body, bytes);
    QCOMPARE(got.contentType, QString("image/jpeg"));
  }

  void pickedPictureUploadsUnderItsRecordId() {
    LogoInfo logo(QorOss::goods, 0);
    logo.setPicked("/tmp/cover.jpg", picture());
    // upload(9001) replaces the picked name with the record id, keeping the extension, and clears
    // the picked state.
    test::await(logo.upload(9001));
    QVERIFY(!logo.isPicked());
    QCOMPARE(logo.file(), QString("9001.jpg"));
    const Fetched got = test::await(fetch(logo.url()));
    QCOMPARE(got.status, 200);
    QCOMPARE(got.body, logo.rawBytes());
  }

  void presignRefusedGivesMinus2_data() {
    QTest::addColumn<QString>("bucket");
    QTest::addColumn<QString>("name");
    // Three refusals: a bucket that takes no uploads, an unknown bucket, and a name that climbs
    // out of its bucket.
    QTest::newRow("bucket without uploads") << "qorstar" << "x.jpg";
    QTest::newRow("unknown bucket") << "nobucket" << "x.jpg";
    QTest::newRow("name leaving its bucket") << "qorban" << "../x.jpg";
  }
  void presignRefusedGivesMinus2() {
    QFETCH(QString, bucket);
    QFETCH(QString, name);
    QCOMPARE(test::await(qor::byte2Mio(bucket, name, picture())), int(qor::kMioRefused));
  }

  void badSignatureGivesMinus3() {
    const QString name = "tampered.jpg";
    const QString link = test::await(presign("qorban", name));
    QVERIFY(!link.isEmpty());
    QUrl url(link);
    QUrlQuery query(url);
    QString md5 = query.queryItemValue("md5");
    QVERIFY(!md5.isEmpty());
    // The first character of md5 always changes: 'A' becomes 'B', and anything else becomes 'A'.
    md5[0] = md5[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    // The old item is removed before the new one is added, so the query keeps a single md5.
    query.removeQueryItem("md5");
    query.addQueryItem("md5", md5);
    url.setQuery(query);
    QCOMPARE(test::await(qor::putBytes(url, name, picture())), int(qor::kMioFailed));
    // A refused upload leaves no object behind.
    QVERIFY(!QFile::exists(stored("qorban", name)));
    // The untouched link still works: the refusal came from the signature.
    QCOMPARE(test::await(qor::putBytes(QUrl(link), name, picture())), int(qor::kMioStored));
    QVERIFY(QFile::exists(stored("qorban", name)));
  }

  void unreachableUploadGivesMinus3() {
    // Port 1 refuses the connection and "not a url" is invalid; both return the same kMioFailed as
    // a bad signature.
    QCOMPARE(test::await(qor::putBytes(QUrl("https://localhost:1/qorban/x.jpg"), "x.jpg",
                                        picture())),
             int(qor::kMioFailed));
    QCOMPARE(test::await(qor::putBytes(QUrl("not a url"), "x.jpg", picture())),
             int(qor::kMioFailed));
  }

  void removeDeletesTheObject() {
    const QString name = "to-remove.jpg";
    QCOMPARE(test::await(qor::byte2Mio("qorban", name, picture())), 0);
    QVERIFY(QFile::exists(stored("qorban", name)));
    QVERIFY(test::await(qor::removeMio("qorban", name)));
    QVERIFY(!QFile::exists(stored("qorban", name)));
    // Once removed, the object's URL answers 404.
    QCOMPARE(test::await(fetch(LogoInfo(QorOss::ban, 0, name).url())).status, 404);
    // Removing it again: the refusal is not looked at.
    QVERIFY(test::await(qor::removeMio("qorban", name)));
  }

  // ---- downloads ----

  void goodDownloadWritesTheFile() {
    // The dev data must hold at least one PDF; the first one is used as the download source.
    const QStringList pdfs = QDir(test::DevHost::dataDir() + "/file").entryList({"*.pdf"});
    QVERIFY2(!pdfs.isEmpty(), "the demo data holds no document");
    QFile src(test::DevHost::dataDir() + "/file/" + pdfs.first());
    QVERIFY(src.open(QIODevice::ReadOnly));
    const QByteArray expected = src.readAll();

    QTemporaryDir dir;
    const auto path = test::await(qor::downloadTo(
        QUrl(qor::backendUrl("/file/" + pdfs.first())), dir.path(), pdfs.first()));
    QVERIFY(path);
    // The returned path is the folder joined with the requested name.
    QCOMPARE(*path, QDir(dir.path()).filePath(pdfs.first()));
    QFile out(*path);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), expected);
    // Exactly one file, hidden ones included, means no temporary or partial file was left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }

  void failedDownloadWritesNothing_data() {
    QTest::addColumn<QString>("url");
    // One row fails with an HTTP 404 and the other with no connection at all.
    QTest::newRow("404") << qor::backendUrl("/file/SN-missing.pdf");
    QTest::newRow("refused connection") << QString("https://localhost:1/file/x.pdf");
  }
  void failedDownloadWritesNothing() {
    QFETCH(QString, url);
    QTemporaryDir dir;
    {  // an older file of that name is kept as it was
      QFile old(QDir(dir.path()).filePath("keep.pdf"));
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    QVERIFY(!test::await(qor::downloadTo(QUrl(url), dir.path(), "x.pdf")));
    // A failed download to a name that already exists leaves the old file untouched.
    QVERIFY(!test::await(qor::downloadTo(QUrl(url), dir.path(), "keep.pdf")));
    // keep.pdf is the only file left: no x.pdf and no hidden leftovers.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.pdf"});
    QFile old(QDir(dir.path()).filePath("keep.pdf"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
  }

  void hostileNameStaysInTheFolder() {
    const QStringList pdfs = QDir(test::DevHost::dataDir() + "/file").entryList({"*.pdf"});
    QVERIFY(!pdfs.isEmpty());
    QTemporaryDir root;
    const QString folder = root.path() + "/a/b";
    QVERIFY(QDir().mkpath(folder));
    const auto path = test::await(qor::downloadTo(QUrl(qor::backendUrl("/file/" + pdfs.first())),
                                                  folder, "../../x.pdf"));
    QVERIFY(path);
    QCOMPARE(QFileInfo(*path).absolutePath(), QDir(folder).absolutePath());
    QVERIFY(QFile::exists(folder + "/x.pdf"));
    QVERIFY(!QFile::exists(root.path() + "/x.pdf"));
    QVERIFY(!QFile::exists(root.path() + "/a/x.pdf"));
  }

  void downFileShowsProgressAndDismisses() {
    const QStringList pdfs = QDir(test::DevHost::dataDir() + "/file").entryList({"*.pdf"});
    QVERIFY(!pdfs.isEmpty());
    QTemporaryDir dir;
    // FolderUi answers chooseFolder() with the temporary folder, so downFile() saves there without
    // asking.
    qor::setFileUi(std::make_shared<FolderUi>(dir.path()));
    OverlaySpy spy;
    // The spy is unset right after the download, so Loading holds no pointer to it once it goes
    // out of scope.
    qor::Loading::setView(&spy);
    const bool ok = test::await(qor::downFile(qor::backendUrl("/file/" + pdfs.first()),
                                              pdfs.first()));
    qor::Loading::setView(nullptr);
    QVERIFY(ok);
    QVERIFY(QFile::exists(QDir(dir.path()).filePath(pdfs.first())));
    for (const QString& text : spy.progress)
      QVERIFY2(QRegularExpression(R"(^\d{1,3}\.\d%$)").match(text).hasMatch(), qPrintable(text));
    // After the download, the overlay is hidden and no longer blocks.
    QVERIFY(!qor::Loading::state().visible());
    QVERIFY(!qor::Loading::state().blocking);

    // A failed download also dismisses the overlay and writes no file.
    QVERIFY(!test::await(qor::downFile(qor::backendUrl("/file/SN-missing.pdf"), "m.pdf")));
    QVERIFY(!QFile::exists(QDir(dir.path()).filePath("m.pdf")));
    QVERIFY(!qor::Loading::state().visible());
  }
};

QTEST_MAIN(ItstMedia)
#include "itst_media.moc"
