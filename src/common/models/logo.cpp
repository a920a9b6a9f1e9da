/*
 * Picture references stored in records. A LogoInfo is a handle over a shared Data, so every copy
 * sees one state: changeFile or setPicked marks bytes as picked, the crop page may replace them
 * through setRawBytes, and upload names the picture if needed and stores it, clearing the picked
 * flag only when the store succeeds. LogosInfo reads a stored array through pictures::fromJson and
 * keeps each element as its reference's entry. decode also remembers the text it read, so encode
 * can give that exact text back while the array still compares equal.
 */
#include "common/models/logo.h"

#include "common/models/picture_list.h"
#include "common/utils/file.h"
#include "common/utils/url.h"

#include <QFile>
#include <QUrl>

#include <algorithm>
#include <chrono>

namespace qor {

// The state every copy of a LogoInfo shares; entry stays null for a reference not read from a
// stored list.
struct LogoInfo::Data {
  QorOss kind = QorOss::user;
  qint64 id = 0;
  QString fileName;
  bool byId = true;
  bool _isPicked = false;
  bool _enPicked = false;
  QString _filePath;
  QByteArray _rawBytes;
  json::Json entry;  // the stored list's element this was read from

  // The object name, e.g. id 42 named by id gives "42.jpg", otherwise the stored fileName as is.
  QString file() const { return byId ? QString::number(id) + QStringLiteral(".jpg") : fileName; }
};

namespace {

// Empty until setUploaderForTest sets it; upload falls back to byte2Mio while it is empty.
LogoInfo::Uploader& uploader() {
  static LogoInfo::Uploader up;
  return up;
}

qint64 nowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Microseconds since the epoch for a new picture name, never the same twice
// in this process (two pictures named in one microsecond would overwrite
// each other).
qint64 uniqueMicros() {
  static qint64 last = 0;
  // Strictly increasing even if the clock repeats or steps back, e.g. two calls that both read
  // 5000 return 5000 and 5001.
  last = std::max(nowMicros(), last + 1);
  return last;
}

// id + "-" + a microsecond part (0..999) + ".jpg" that is not in `taken`,
// starting from the current one; none when all are taken.
std::optional<QString> prefixName(qint64 id, const QSet<QString>& taken) {
  // The search starts at the current microsecond and wraps: a start of 998 tries 42-998, 42-999,
  // 42-0, 42-1 and so on, so nullopt comes only when all 1000 names are in `taken`.
  const int start = int(nowMicros() % 1000);
  for (int k = 0; k < 1000; ++k) {
    const QString name = QString::number(id) + QLatin1Char('-') +
                         QString::number((start + k) % 1000) + QStringLiteral(".jpg");
    if (!taken.contains(name)) return name;
  }
  return std::nullopt;
}

}  // namespace

// byId follows the kind here; setById can override it later.
LogoInfo::LogoInfo(QorOss kind, qint64 id, QString fileName) : _d(std::make_shared<Data>()) {
  _d->kind = kind;
  _d->id = id;
  _d->fileName = std::move(fileName);
  _d->byId = qor::byId(kind);
}

QorOss LogoInfo::kind() const { return _d->kind; }
qint64 LogoInfo::id() const { return _d->id; }
void LogoInfo::setId(qint64 id) { _d->id = id; }
QString LogoInfo::fileName() const { return _d->fileName; }
void LogoInfo::setFileName(const QString& name) { _d->fileName = name; }
bool LogoInfo::byId() const { return _d->byId; }
void LogoInfo::setById(bool byId) { _d->byId = byId; }

QString LogoInfo::bucket() const { return qor::bucket(_d->kind); }
QString LogoInfo::file() const { return _d->file(); }

// Percent-encoding keeps the file a single path segment, e.g. "a b.jpg" becomes "a%20b.jpg" and a
// '/' in a name cannot add a level.
QString LogoInfo::url() const {
  return backendUrl(QLatin1Char('/') + bucket() + QLatin1Char('/') +
                    QString::fromLatin1(QUrl::toPercentEncoding(file())));
}

json::Json LogoInfo::toJson() const {
  // Starting from the read entry keeps its other keys and their order; only "file" is replaced,
  // and it is always fileName, even for a reference named by id.
  json::Json j = _d->entry.is_object() ? _d->entry : json::Json::object();
  j["file"] = json::utf8(_d->fileName);
  return j;
}

const json::Json& LogoInfo::entry() const { return _d->entry; }
void LogoInfo::setEntry(json::Json entry) { _d->entry = std::move(entry); }

bool LogoInfo::isPicked() const { return _d->_isPicked; }
bool LogoInfo::enPicked() const { return _d->_enPicked; }
QString LogoInfo::filePath() const { return _d->_filePath; }
QByteArray LogoInfo::rawBytes() const { return _d->_rawBytes; }
void LogoInfo::setRawBytes(const QByteArray& bytes) { _d->_rawBytes = bytes; }

void LogoInfo::setPicked(const QString& path, const QByteArray& bytes) {
  _d->_isPicked = true;
  _d->_filePath = path;
  _d->_rawBytes = bytes;
}

Task<bool> LogoInfo::changeFile() {
  // Holding the shared Data keeps the state alive across the suspension, independent of this
  // handle.
  const std::shared_ptr<Data> d = _d;  // `this` may be gone when the dialog closes
  // A second call while the dialog is open returns false without opening another one.
  if (d->_enPicked) co_return false;
  d->_enPicked = true;
  const std::optional<QString> path = co_await selectFile();
  // Cleared before any check so that every exit after the dialog leaves no open-dialog flag
  // behind.
  d->_enPicked = false;
  if (!path || path->isEmpty()) co_return false;
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) co_return false;
  const QByteArray bytes = file.readAll();
  // On an open or read failure the earlier picked file and bytes stay as they were; the new state
  // is set only after a full read.
  if (file.error() != QFileDevice::NoError) co_return false;
  d->_isPicked = true;
  d->_filePath = *path;
  d->_rawBytes = bytes;
  co_return true;
}

Task<> LogoInfo::upload(std::optional<qint64> newid, bool prefix, QSet<QString> taken) {
  const std::shared_ptr<Data> d = _d;
  // Nothing picked, or picked with no bytes: nothing is named or stored.
  if (!d->_isPicked || d->_rawBytes.isEmpty()) co_return;
  // The new id is applied first so that a prefix name below is built from it.
  if (newid) d->id = *newid;
  // A name is given only once; a failed upload keeps it, so the next try overwrites the same
  // object instead of adding another.
  if (!d->byId && d->fileName.isEmpty()) {
    if (prefix) {
      const auto name = prefixName(d->id, taken);
      if (!name) co_return;  // every name under the prefix is taken: nothing is replaced
      d->fileName = *name;
    } else {
      d->fileName = QString::number(uniqueMicros()) + QStringLiteral(".jpg");
    }
  }
  const QString bucket = qor::bucket(d->kind);
  const QString name = d->file();
  // Bucket, name and bytes are taken before the await, so a later change of the reference does not
  // alter what is being sent.
  const QByteArray bytes = d->_rawBytes;
  int result = kMioFailed;
  if (const Uploader up = uploader()) {
    result = co_await up(bucket, name, bytes);
  } else {
    result = co_await byte2Mio(bucket, name, bytes);
  }
  // Any other result leaves the picture picked, so the owner's next save uploads it again.
  if (result == kMioStored) d->_isPicked = false;
}

LogoInfo LogoInfo::clone() const {
  // The constructor gives the copy its own Data, which then receives every field of this one,
  // picked state and entry included.
  LogoInfo copy(_d->kind, _d->id, _d->fileName);
  *copy._d = *_d;
  return copy;
}

void LogoInfo::setUploaderForTest(Uploader up) { uploader() = std::move(up); }

// ---- LogosInfo ----

std::optional<LogosInfo> LogosInfo::fromJson(QorOss kind, const json::Json& json,
                                             QString* error) {
  // Shape checks and error text come from pictures::fromJson; a null document gives no names, so
  // the loop never indexes it.
  const auto files = pictures::fromJson(json, error);
  if (!files) return std::nullopt;
  LogosInfo logos;
  for (qsizetype i = 0; i < files->size(); ++i) {
    LogoInfo logo(kind, 0, files->at(i));
    // Element i is the object whose "file" became files[i], since both walk the same array in
    // order.
    logo.setEntry(json[std::size_t(i)]);
    logos.list.append(logo);
  }
  return logos;
}

std::optional<LogosInfo> LogosInfo::decode(QorOss kind, const QString& text, QString* error) {
  auto json = json::parse(text, error);
  if (!json) return std::nullopt;
  auto logos = fromJson(kind, *json, error);
  // Set only on success; shared so copies of the list carry the read text without copying it.
  if (logos) logos->_read = std::make_shared<const std::pair<QString, json::Json>>(text, std::move(*json));
  return logos;
}

json::Json LogosInfo::toJson() const {
  json::Json array = json::Json::array();
  for (const LogoInfo& logo : list) array.push_back(logo.toJson());
  return array;
}

QString LogosInfo::encode() const {
  // Any change of a name, an entry's keys, or the number or order of elements makes this differ
  // from the read array, and the list is then written compact.
  json::Json now = toJson();
  // Unchanged, it goes back as it was written, spaces and escapes included.
  if (_read && now == _read->second) return _read->first;
  return json::dump(now);
}

Task<> LogosInfo::upload() const {
  const QList<LogoInfo> items = list;  // the handles outlive a change of the owner's list
  for (const LogoInfo& logo : items) {
    // A copy of the handle shares the element's state, so the owner's references see the picked
    // flag cleared after a successful store.
    LogoInfo item = logo;
    // Awaited one at a time; a failed element does not stop the rest, since upload reports
    // nothing.
    co_await item.upload();
  }
}

}  // namespace qor
