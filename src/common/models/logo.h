// Picture references: one picture of the media store (`LogoInfo`), and a
// list of them (`LogosInfo`, e.g. a product's carousel).
//
// A LogoInfo is a handle: copies refer to the same reference, so the crop
// page, a picture widget and the owner's list all see one state (a picked
// file, the cropped bytes, the name given by the upload). `clone()` makes an
// independent one.
#pragma once

#include "common/consts/mods.h"
#include "common/frame/task.h"
#include "common/models/json_util.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qor {

class LogoInfo {
 public:
  // A picture of `kind`: named after `id` for the kinds named by record id,
  // else after the stored `fileName`.
  explicit LogoInfo(QorOss kind = QorOss::user, qint64 id = 0, QString fileName = {});

  QorOss kind() const;
  qint64 id() const;
  void setId(qint64 id);
  QString fileName() const;
  void setFileName(const QString& name);
  // The object is named after `id` (by the kind; see qor::byId).
  bool byId() const;
  void setById(bool byId);

  // "qor" followed by the kind's name.
  QString bucket() const;
  // id + ".jpg" when named by id, else the stored file name.
  QString file() const;
  // The picture on the backend host: https://host[:port]/bucket/file, the
  // file percent-encoded as one path segment.
  QString url() const;
  // {"file": fileName}; a reference read from a stored list gives its entry
  // as read, with "file" set and every other key where it was.
  json::Json toJson() const;
  // The object this reference was read from (null: none).
  const json::Json& entry() const;
  void setEntry(json::Json entry);

  // Picked state: a picture picked on this computer waits to be uploaded.
  bool isPicked() const;
  // A file dialog for this reference is open.
  bool enPicked() const;
  QString filePath() const;
  QByteArray rawBytes() const;
  // The crop page replaces the picked bytes with the cropped JPEG.
  void setRawBytes(const QByteArray& bytes);
  // Marks `bytes` (read from `path`) as picked, as changeFile does.
  void setPicked(const QString& path, const QByteArray& bytes);

  // Lets the user pick an image file for this reference. False at once while
  // a dialog for it is open, false when nothing was chosen or the file could
  // not be read; true with the file's bytes picked otherwise.
  Task<bool> changeFile();

  // Uploads the picked picture, if any. `newid` replaces the record id (a new
  // record's id from its add call). A reference of a kind that keeps a stored
  // name gets one when it has none: with `prefix`, id + "-" + the microsecond
  // part of the current time (0..999) + ".jpg", never one of `taken` (the
  // names already stored under that prefix); without, the microseconds since
  // the epoch + ".jpg". Stored: no longer picked. Failed: stays picked, with
  // its name, so that the owner's next save tries again.
  Task<> upload(std::optional<qint64> newid = {}, bool prefix = false, QSet<QString> taken = {});

  // An independent copy of this reference.
  LogoInfo clone() const;

  // How upload stores bytes: byte2Mio unless replaced; tests only.
  using Uploader = std::function<Task<int>(QString bucket, QString name, QByteArray bytes)>;
  static void setUploaderForTest(Uploader uploader);

 private:
  struct Data;
  std::shared_ptr<Data> _d;
};

class LogosInfo {
 public:
  QList<LogoInfo> list;

  // One reference of `kind` per element of the array, each an object whose
  // "file" holds the stored name; null gives an empty list. Anything else
  // fails (none, *error set). Each reference keeps its element (entry()),
  // so keys the console does not know are written back.
  static std::optional<LogosInfo> fromJson(QorOss kind, const json::Json& json,
                                           QString* error = nullptr);
  // The same from JSON text.
  static std::optional<LogosInfo> decode(QorOss kind, const QString& text,
                                         QString* error = nullptr);
  // The array of the elements' JSON objects, in list order.
  json::Json toJson() const;
  // That array as text ("[]" for an empty list); the text decode() read
  // while the array is still the one it read.
  QString encode() const;
  // Uploads the elements one after the other, in list order.
  Task<> upload() const;

 private:
  // The text decode() read and the array it gave.
  std::shared_ptr<const std::pair<QString, json::Json>> _read;
};

}  // namespace qor
