// File helpers without a backend: safe file names, progress texts, writing
// and saving files, MIME types, and what a download refuses before it starts.
#include "common/utils/file.h"
#include "support/testing.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// Registered so the dialog's answer, present or absent, can be a QtTest data column.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Answers the save dialog with `path` (none: cancelled) and records the
// proposed name.
class SaveUi : public qor::FileUi {
 public:
  // An empty optional answers the dialog as cancelled.
  std::optional<QString> path;
  // The file name saveFile offered to the dialog.
  QString proposed;
  // The other dialogs go unused in these tests and answer as cancelled.
  qor::Task<std::optional<QString>> openImage() override { co_return std::nullopt; }
  qor::Task<std::optional<QString>> saveAs(QString name) override {
    proposed = name;
    co_return std::optional<QString>(path);
  }
  qor::Task<std::optional<QString>> chooseFolder() override { co_return std::nullopt; }
};

// Empty bytes for a file that cannot be opened, so a content comparison fails instead of throwing.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TstFile : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs cleanup after every test function, so each one starts with no FileUi set and the
  // dialog-free test sees none left over.
  void cleanup() { qor::setFileUi(nullptr); }

  // From the rows: path separators, control characters and colons are removed, leading dot runs
  // are dropped ("../../x.pdf" → "x.pdf"), and trailing dots and spaces are trimmed. An absolute
  // path only loses its slashes ("/etc/passwd" → "etcpasswd"), and a name left empty becomes
  // "download".
  void safeFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "SN20240001.pdf" << "SN20240001.pdf";
    QTest::newRow("parent folders") << "../../x.pdf" << "x.pdf";
    QTest::newRow("absolute") << "/etc/passwd" << "etcpasswd";
    QTest::newRow("backslashes") << "..\\..\\win.ini" << "win.ini";
    QTest::newRow("dots hidden between separators") << "..././x.pdf" << "x.pdf";
    QTest::newRow("control characters") << QString("a\nb\tc\x01.pdf") << "abc.pdf";
    QTest::newRow("drive and stream") << "C:x.pdf:evil" << "Cx.pdfevil";
    QTest::newRow("trailing dots and spaces") << "x.pdf. . " << "x.pdf";
    QTest::newRow("non-ASCII kept") << QString::fromUtf8("申请 1.pdf") << QString::fromUtf8("申请 1.pdf");
    QTest::newRow("empty") << "" << "download";
    QTest::newRow("dots only") << ".." << "download";
    QTest::newRow("separators only") << "///" << "download";
  }
  void safeFileName() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(qor::safeFileName(name), expected);
  }

  // One decimal place: 1/3 = 33.33% gives "33.3%". The 4e9 and 8e9 values need 64-bit arithmetic,
  // and there is no text when the transfer is complete or the total is unknown or zero.
  void progressText_data() {
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");  // "" for none
    QTest::newRow("start") << qint64(0) << qint64(1000) << "0.0%";
    QTest::newRow("one decimal") << qint64(425) << qint64(1000) << "42.5%";
    QTest::newRow("rounded") << qint64(1) << qint64(3) << "33.3%";
    QTest::newRow("large") << qint64(4'000'000'000LL) << qint64(8'000'000'000LL) << "50.0%";
    QTest::newRow("complete") << qint64(1000) << qint64(1000) << "";
    QTest::newRow("unknown total") << qint64(500) << qint64(-1) << "";
    QTest::newRow("zero total") << qint64(0) << qint64(0) << "";
  }
  void progressText() {
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(qor::progressText(received, total).value_or(QString()), text);
  }

  void mimeType_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mime");
    QTest::newRow("jpg") << "25-417.jpg" << "image/jpeg";
    QTest::newRow("jpeg upper case") << "A.JPEG" << "image/jpeg";
    QTest::newRow("png") << "1.png" << "image/png";
    QTest::newRow("pdf") << "SN1.pdf" << "application/pdf";
    QTest::newRow("no extension") << "blob" << "application/octet-stream";
  }
  void mimeType() {
    QFETCH(QString, name);
    QFETCH(QString, mime);
    QCOMPARE(qor::mimeTypeOf(name), mime);
  }

  void writeFileReplacesAtOnce() {
    QTemporaryDir dir;
    const QString path = dir.filePath("qrcode.png");
    // writeFile returns an error only on failure, so an empty optional means success; the second
    // write replaces the first.
    QVERIFY(!qor::writeFile(path, "first"));
    QVERIFY(!qor::writeFile(path, "second"));
    QCOMPARE(readAll(path), QByteArray("second"));
    // Hidden files are listed too, so a temporary file left over from the write would appear here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"qrcode.png"});
    // A missing parent folder is not created; the write reports an error instead.
    QVERIFY(qor::writeFile(dir.filePath("missing/q.png"), "x").has_value());
  }

  void saveFileProposesQrcodeAndWrites() {
    QTemporaryDir dir;
    auto ui = std::make_shared<SaveUi>();
    ui->path = dir.filePath("saved.png");
    qor::setFileUi(ui);
    // saveFile proposes "qrcode.png", writes the bytes to the chosen path and returns that path.
    QCOMPARE(qor::test::await(qor::saveFile("png bytes")), *ui->path);
    QCOMPARE(ui->proposed, QString("qrcode.png"));
    QCOMPARE(readAll(*ui->path), QByteArray("png bytes"));
  }

  void saveFileCancelledWritesNothing_data() {
    QTest::addColumn<std::optional<QString>>("path");
    QTest::newRow("cancelled") << std::optional<QString>();
    // An empty path counts as a cancelled dialog: nothing is written and the result is empty.
    QTest::newRow("empty path") << std::optional<QString>("");
  }
  void saveFileCancelledWritesNothing() {
    QFETCH(std::optional<QString>, path);
    auto ui = std::make_shared<SaveUi>();
    ui->path = path;
    qor::setFileUi(ui);
    QCOMPARE(qor::test::await(qor::saveFile("x")), QString());
  }

  void saveFileErrorReachesTheCaller() {
    auto ui = std::make_shared<SaveUi>();
    // The write fails because the folder does not exist; the result is empty and the reason
    // arrives through the out-parameter.
    ui->path = "/nonexistent-folder/q.png";
    qor::setFileUi(ui);
    QString error;
    QCOMPARE(qor::test::await(qor::saveFile("x", &error)), QString());
    QVERIFY(!error.isEmpty());
  }

  void withoutDialogsNothingHappens() {
    // With no FileUi set by cleanup, selecting gives nothing, saving gives an empty path and
    // downFile reports failure.
    QCOMPARE(qor::test::await(qor::selectFile()), std::optional<QString>());
    QCOMPARE(qor::test::await(qor::saveFile("x")), QString());
    QVERIFY(!qor::test::await(qor::downFile("https://localhost/file/x.pdf", "x.pdf")));
  }

  void downloadRefusesBeforeStarting_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<QString>("why");
    // A file: URL and an https URL with an empty host are refused with the same text.
    QTest::newRow("not http") << "file:///etc/passwd" << true << "下载地址无效";
    QTest::newRow("no host") << "https:///x.pdf" << true << "下载地址无效";
    QTest::newRow("missing folder") << "https://localhost:1/x.pdf" << false
                                    << "文件无法写入（文件夹不存在）";
  }
  void downloadRefusesBeforeStarting() {
    QFETCH(QString, url);
    QFETCH(bool, folderExists);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString folder = folderExists ? dir.path() : dir.filePath("missing");
    QString error;
    QVERIFY(!qor::test::await(qor::downloadTo(QUrl(url), folder, "x.pdf", {}, &error)));
    // Nothing may appear in the temporary folder, not even the missing subfolder.
    QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QCOMPARE(error, why);
  }

  // A download that fails on its way or is answered with an error status
  // names the cause, and leaves nothing.
  void downloadFailureSaysWhy_data() {
    QTest::addColumn<int>("answer");  // -1: nobody listening, 0: closes at once, else a status
    QTest::addColumn<QString>("why");
    // These are the same cause texts as for failed calls, followed by the opening bracket of the
    // detail.
    QTest::newRow("nobody listening") << -1 << "无法连接服务器，请稍后重试（";
    QTest::newRow("closed") << 0 << "服务器断开了连接，请稍后重试（";
    QTest::newRow("not found") << 404 << "文件不存在（HTTP 404）";
    QTest::newRow("forbidden") << 403 << "服务器未提供文件（HTTP 403）";
    QTest::newRow("server error") << 500 << "服务器未提供文件（HTTP 500）";
  }
  void downloadFailureSaysWhy() {
    QFETCH(int, answer);
    QFETCH(QString, why);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    // Listening first reserves a free port number; closing it leaves a port nobody answers.
    if (answer < 0) server.close();
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, answer] {
      while (QTcpSocket* s = server.nextPendingConnection()) {
        // Drops the connection on the first data without any HTTP answer.
        if (answer == 0) {
          s->readAll();
          QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->abort(); });
          continue;
        }
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, answer] {
          s->readAll();
          // Content-Length 5 matches "nope!", so the client receives a complete error response
          // before the close.
          s->write("HTTP/1.1 " + QByteArray::number(answer) +
                   " X\r\nContent-Length: 5\r\nConnection: close\r\n\r\nnope!");
          s->disconnectFromHost();
        });
      }
    });
    QTemporaryDir dir;
    QString error;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/file/x.pdf").arg(port));
    // Only the start of the error is fixed; the rest may carry more detail.
    QVERIFY(!qor::test::await(qor::downloadTo(url, dir.path(), "x.pdf", {}, &error)));
    QVERIFY2(error.startsWith(why), qPrintable(error));
    QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  }

  void emptyRemoveIsNothing() {
    // An empty first argument gives a task that is already finished before it is awaited and that
    // reports success; an empty second argument also succeeds.
    auto t = qor::removeMio("", "x.jpg");
    QVERIFY(t.isReady());
    QVERIFY(qor::test::await(std::move(t)));
    QVERIFY(qor::test::await(qor::removeMio("qorban", "")));
  }
};

QTEST_MAIN(TstFile)
#include "tst_file.moc"
