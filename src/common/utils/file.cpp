/*
 * Carries out the file and media-store helpers: dialogs reached through a replaceable FileUi, file
 * writes through QSaveFile, streamed HTTP downloads and uploads to presigned URLs. The dialog
 * helpers fetch the interface with fileUi(), which falls back to a stub whose dialogs all yield
 * none. downloadTo streams the reply body into a QSaveFile as it arrives and commits only after a
 * 2xx answer; otherwise it cancels, so nothing stays on disk. byte2Mio asks the server for a
 * presigned URL, and putBytes then sends the bytes there with the MIME type of the name's
 * extension.
 */
#include "common/utils/file.h"

#include "common/api/qorgate.h"
#include "common/utils/err_text.h"
#include "common/utils/loading.h"
#include "common/utils/net.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

#include <qcoro/qcoronetworkreply.h>

namespace qor {
namespace {

// Until the application installs its dialogs, every dialog is cancelled.
class NoFileUi final : public FileUi {
 public:
  Task<std::optional<QString>> openImage() override { co_return std::nullopt; }
  Task<std::optional<QString>> saveAs(QString) override { co_return std::nullopt; }
  Task<std::optional<QString>> chooseFolder() override { co_return std::nullopt; }
};

// A function-local static, so setFileUi and fileUi share one holder. It stays empty until
// something is installed.
std::shared_ptr<FileUi>& installedUi() {
  static std::shared_ptr<FileUi> ui;
  return ui;
}

// Replies are released with deleteLater rather than delete, because a QObject may still have
// queued events when the coroutine drops it.
struct DeleteLater {
  void operator()(QObject* o) const {
    if (o) o->deleteLater();
  }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, DeleteLater>;

// A reply that got no HTTP answer, such as a refused connection, has no status attribute and reads
// as 0.
int httpStatus(const QNetworkReply& reply) {
  return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Why a GET did not bring a body, in the user's words.
QString downloadCause(const QNetworkReply& reply) {
  const int status = httpStatus(reply);
  // Status 0 means no HTTP answer, so the network error decides instead. Example: 404 gives the
  // not-found text with "（HTTP 404）", while 503 gives the generic not-provided text with its code.
  if (status != 0 && (status < 200 || status > 299)) {
    const QString code = QStringLiteral("（HTTP ") + QString::number(status) + QStringLiteral("）");
    if (status == 404 || status == 410) return QStringLiteral("文件不存在") + code;
    return QStringLiteral("服务器未提供文件") + code;
  }
  const QString detail = reply.errorString();
  switch (reply.error()) {
    case QNetworkReply::NoError:
      break;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
      return causeText(CallFailure::NoConnection, detail);
    // Qt's handshake text is searched for "certificate" to tell an untrusted server from other TLS
    // failures, in the same way callFailure does.
    case QNetworkReply::SslHandshakeFailedError:
      return causeText(detail.contains(QLatin1String("certificate"), Qt::CaseInsensitive)
                           ? CallFailure::Untrusted
                           : CallFailure::SecureRefused,
                       detail);
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
      return causeText(CallFailure::Closed, detail);
    default:
      return causeText(CallFailure::Other, detail);
  }
  // Reached only for NoError with status 0 or 2xx, and gives the generic text without detail.
  return causeText(CallFailure::Other);
}

QString unwritable(const QString& why) {
  return why.isEmpty() ? QStringLiteral("文件无法写入")
                       : QStringLiteral("文件无法写入（") + why + QStringLiteral("）");
}

// Only absolute http or https URLs with a host pass; relative or file URLs are refused before any
// request is made.
bool isHttpUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

}  // namespace

void setFileUi(std::shared_ptr<FileUi> ui) { installedUi() = std::move(ui); }

std::shared_ptr<FileUi> fileUi() {
  static const std::shared_ptr<FileUi> none = std::make_shared<NoFileUi>();
  // The stub is one static instance made on first use. setFileUi(nullptr) brings it back.
  return installedUi() ? installedUi() : none;
}

// ---- Dialogs ----

Task<std::optional<QString>> selectFile() {
  const auto ui = fileUi();
  co_return co_await ui->openImage();
}

Task<QString> saveFile(QByteArray bytes, QString* error, QString proposed) {
  const auto ui = fileUi();
  const std::optional<QString> path = co_await ui->saveAs(proposed);
  // A cancelled dialog and an empty path both yield "" and leave *error unwritten; *error is only
  // set when the write itself fails.
  if (!path || path->isEmpty()) co_return QString();
  if (const auto failure = writeFile(*path, bytes)) {
    if (error) *error = *failure;
    co_return QString();
  }
  co_return *path;
}

Task<bool> downFile(QString url, QString name, bool* cancelled, QString* error) {
  if (cancelled) *cancelled = false;
  const auto ui = fileUi();
  const std::optional<QString> folder = co_await ui->chooseFolder();
  if (!folder || folder->isEmpty()) {
    if (cancelled) *cancelled = true;
    co_return false;
  }
  // Named, not a temporary of the co_await expression (GCC 12 destroys those twice).
  const Progress progress = [](qint64 received, qint64 total) {
    // A report without a known total shows nothing.
    if (const auto text = progressText(received, total)) Loading::show(*text);
  };
  // The overlay is dismissed after downloadTo has returned, whether the download succeeded or not;
  // *error is filled by downloadTo.
  const auto written = co_await downloadTo(QUrl(url), *folder, name, progress, error);
  co_await Loading::dismiss();
  co_return written.has_value();
}

// ---- Without dialogs ----

std::optional<QString> writeFile(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves any
  // file already at path as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  // On a short write the error text is taken before cancelWriting discards the temporary file.
  if (file.write(bytes) != bytes.size()) {
    const QString error = file.errorString();
    file.cancelWriting();
    return error;
  }
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

QString safeFileName(const QString& name, const QString& fallback) {
  static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
  // Example: "a/../b" loses both "/" to give "a..b", and the ".." removal then gives "ab". The
  // removal repeats, because one pass can leave new ".." behind, as "....." does.
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    // Drops the C0 controls and DEL together with the C1 range 0x80 to 0x9f.
    if (u < 0x20 || (u >= 0x7f && u < 0xa0)) continue;  // control characters
    if (forbidden.contains(c)) continue;
    out += c;
  }
  while (out.contains(QLatin1String(".."))) out.remove(QLatin1String(".."));
  out = out.trimmed();
  // Windows drops trailing dots and spaces from a file name.
  while (!out.isEmpty() && (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' '))))
    out.chop(1);
  // Example: " report. . " is trimmed to "report. ." and then chopped to "report". "..." shrinks
  // to "." and then to nothing, which yields the fallback.
  if (out.isEmpty() || out == QLatin1String(".")) return fallback;
  return out;
}

std::optional<QString> progressText(qint64 received, qint64 total) {
  // Equal received and total are excluded, so a finished download shows no 100%. Example: 512 of
  // 2048 gives "25.0%".
  if (total <= 0 || received < 0 || received >= total) return std::nullopt;
  return QString::number(double(received) * 100.0 / double(total), 'f', 1) + QLatin1Char('%');
}

Task<std::optional<QString>> downloadTo(QUrl url, QString folder, QString name,
                                        Progress progress, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return std::optional<QString>();
  };
  if (!isHttpUrl(url)) co_return fail(QStringLiteral("下载地址无效"));
  const QDir dir(folder);
  if (folder.isEmpty() || !dir.exists()) co_return fail(unwritable(QStringLiteral("文件夹不存在")));
  const QString path = dir.absoluteFilePath(safeFileName(name));
  // After safeFileName has taken out separators and "..", this comparison refuses any name whose
  // file would still land outside the folder.
  if (QFileInfo(path).absolutePath() != dir.absolutePath()) co_return fail(unwritable({}));

  // The target is opened before the request, so an unwritable folder fails without any network
  // traffic.
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) co_return fail(unwritable(out.errorString()));

  ReplyPtr reply(network().get(netRequest(url)));
  bool writeFailed = false;
  // Each call takes everything buffered in the reply. After a failed write it still empties the
  // buffer but writes nothing; the abort happens only once and makes the reply finish early.
  const auto drain = [&] {
    const QByteArray chunk = reply->readAll();
    if (writeFailed || chunk.isEmpty()) return;
    if (out.write(chunk) != chunk.size()) {
      writeFailed = true;
      reply->abort();
    }
  };
  // The reply is the context object, so both connections end with the reply itself.
  QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), drain);
  if (progress)
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), progress);
  // Suspends until the reply has finished. The disconnect that follows stops late signals from
  // calling drain or progress, and the last drain collects bytes still buffered in the reply.
  co_await reply.get();
  QObject::disconnect(reply.get(), nullptr, nullptr, nullptr);
  if (!writeFailed && reply->error() == QNetworkReply::NoError) drain();

  const int status = httpStatus(*reply);
  // A 2xx status is needed besides the absence of an error, so status 0 fails too.
  const bool ok = !writeFailed && reply->error() == QNetworkReply::NoError && status >= 200 &&
                  status <= 299;
  if (!ok) {
    const QString why = writeFailed ? unwritable(out.errorString()) : downloadCause(*reply);
    out.cancelWriting();  // the temporary file goes, nothing is left behind
    co_return fail(why);
  }
  // commit renames the temporary file onto path; if that fails, the temporary file is not kept and
  // only the error is reported.
  if (!out.commit()) co_return fail(unwritable(out.errorString()));
  co_return path;
}

// ---- Media store ----

QString mimeTypeOf(const QString& name) {
  // One database is built for the whole program. MatchExtension looks only at the name and never
  // at file contents.
  static const QMimeDatabase db;
  return db.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
}

Task<int> putBytes(QUrl url, QString name, QByteArray bytes) {
  if (!isHttpUrl(url)) co_return kMioFailed;
  QNetworkRequest req = netRequest(url);
  req.setHeader(QNetworkRequest::ContentTypeHeader, mimeTypeOf(name));
  ReplyPtr reply(network().put(req, bytes));
  co_await reply.get();
  const int status = httpStatus(*reply);
  // A plain 200 is told apart from other 2xx answers such as 201 or 204.
  if (status == 200) co_return kMioStored;
  if (status > 200 && status <= 299) co_return kMioOtherSuccess;
  co_return kMioFailed;
}

Task<int> byte2Mio(QString bucket, QString name, QByteArray bytes) {
  try {
    qcata::MioReq req;
    req.set_bucketname(bucket.toStdString());
    req.set_objectname(name.toStdString());
    auto r = co_await QorMio::to().presign(req);
    // A failed call yields kMioFailed and a nonzero reply code yields kMioRefused. The catch turns
    // any exception into kMioFailed, so the function never throws.
    if (!r) co_return kMioFailed;
    if (r->code() != 0) co_return kMioRefused;
    // StrictMode makes a malformed presigned URL invalid, and putBytes then returns kMioFailed
    // without sending anything.
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(r->data()), QUrl::StrictMode);
    co_return co_await putBytes(url, name, bytes);
  } catch (...) {
    co_return kMioFailed;
  }
}

Task<bool> removeMio(QString bucket, QString name) {
  if (bucket.isEmpty() || name.isEmpty()) co_return true;
  qcata::MioReq req;
  req.set_bucketname(bucket.toStdString());
  req.set_objectname(name.toStdString());
  const auto r = co_await QorMio::to().mioRemove(req);
  // Only whether the call itself succeeded counts; the reply's code is never read.
  co_return r.ok();
}

}  // namespace qor
