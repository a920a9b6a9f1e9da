// Local files and the media store: picking, saving and downloading files, and
// storing and removing pictures in the object store.
//
// The dialogs belong to the screen; the helpers reach them through FileUi,
// which the application installs at start-up (installFileDialogs(),
// common/utils/file_dialogs.h). Until one is installed every dialog reads as
// cancelled.
#pragma once

#include "common/frame/task.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace qor {

// What the file helpers need from the user interface.
class FileUi {
 public:
  virtual ~FileUi() = default;
  // The dialog for opening one image file: its path, or none when cancelled.
  virtual Task<std::optional<QString>> openImage() = 0;
  // The save dialog proposing `proposed`: the chosen path, or none.
  virtual Task<std::optional<QString>> saveAs(QString proposed) = 0;
  // The dialog for choosing a folder: its path, or none.
  virtual Task<std::optional<QString>> chooseFolder() = 0;
};

// Installs the user interface of the helpers (null: none).
void setFileUi(std::shared_ptr<FileUi> ui);
// The installed one, or one whose dialogs are always cancelled.
std::shared_ptr<FileUi> fileUi();

// ---- Dialogs ----

// Lets the user pick an image file; its path, or none when cancelled.
Task<std::optional<QString>> selectFile();

// Asks for a file name (`proposed`, "qrcode.png" unless given) and writes `bytes` there,
// replacing an existing file. Yields the path, or "" when cancelled, when no
// path was given, or when writing failed; a failure sets *error (when given)
// to the system's text, and nothing is left half written. `error` must
// outlive the call.
Task<QString> saveFile(QByteArray bytes, QString* error = nullptr,
                       QString proposed = QStringLiteral("qrcode.png"));

// Asks for a folder and downloads `url` into it as `name`, with its progress
// in the overlay; the overlay is dismissed when the download has ended. True
// when the file was written; false when no folder was chosen or the download
// failed (no file is then left behind). When given, *cancelled tells the two
// apart: true when no folder was chosen. A failed download sets *error (when
// given) to its cause, as downloadTo does. Both must outlive the call.
Task<bool> downFile(QString url, QString name, bool* cancelled = nullptr, QString* error = nullptr);

// ---- Without dialogs ----

// Writes `bytes` to `path` through a temporary file renamed at the end. None
// on success, else the error text.
std::optional<QString> writeFile(const QString& path, const QByteArray& bytes);

// `name` made safe as a single file name inside a folder: path separators,
// "..", control characters and the characters that a Windows file name cannot
// hold are removed, as are trailing dots and spaces; `fallback` when nothing
// is left.
QString safeFileName(const QString& name, const QString& fallback = QStringLiteral("download"));

// The overlay text of one progress report: the percentage with one decimal
// and "%" while `received` is below a known `total`; none otherwise.
std::optional<QString> progressText(qint64 received, qint64 total);

// Progress of a download: bytes received, total bytes (-1 when unknown).
using Progress = std::function<void(qint64 received, qint64 total)>;

// Downloads `url` with GET into `folder` + "/" + safeFileName(name). Only a
// body answered with a status from 200 to 299 is kept; it is written through
// a temporary file in the folder and renamed at the end, so a failed download
// leaves nothing. Yields the written path, or none; then *error (when given,
// it must outlive the call) says why in the user's words: the HTTP status, the
// cause of a failed connection (as err_text.h names it), or the file that
// could not be written.
Task<std::optional<QString>> downloadTo(QUrl url, QString folder, QString name,
                                        Progress progress = {}, QString* error = nullptr);

// ---- Media store ----

// MIME type of a file name by its extension (".jpg": "image/jpeg").
QString mimeTypeOf(const QString& name);

// Results of byte2Mio and putBytes.
enum MioResult : int {
  kMioStored = 0,       // stored, status 200
  kMioOtherSuccess = -1,  // another status from 200 to 299
  kMioRefused = -2,     // the presign call was refused
  kMioFailed = -3,      // any other failure, a status outside 200..299 included
};

// Stores `bytes` as object `name` in `bucket`: presign, then PUT. One of
// MioResult; never throws.
Task<int> byte2Mio(QString bucket, QString name, QByteArray bytes);

// The PUT of byte2Mio: sends `bytes` to `url` with the Content-Type of
// `name`'s extension and no other header. kMioStored, kMioOtherSuccess or
// kMioFailed.
Task<int> putBytes(QUrl url, QString name, QByteArray bytes);

// Removes object `name` from `bucket` (nothing when either is empty). The
// reply is not looked at; false only when the call itself failed.
Task<bool> removeMio(QString bucket, QString name);

}  // namespace qor
