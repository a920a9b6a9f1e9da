// Pictures for the picture widgets: downloads by URL, decoded on a worker and
// kept in an in-process cache; the console's asset pictures; and picked bytes
// decoded for showing.
//
//   ImageRequest* r = ImageCache::instance().request(url);
//   if (r->isFinished()) show(r->image());            // from the cache: at once
//   else connect(r, &ImageRequest::finished, this, [this, r] { ... r->failed() ... });
//
//   ImageCache::evict(logo.url());     // after an upload: the next load fetches it anew
//
// A request is shared by everyone asking for the same URL while it runs, and
// deletes itself soon after it has finished: read it in the finished handler,
// or keep what it gave. Connect with a context object (the widget) so that a
// widget that is gone gets nothing.
//
// Only a body answered with a status from 200 to 299, at most kMaxBytes long,
// that decodes as a picture counts as loaded; everything else is a failure.
// Nothing here blocks the UI thread on a download or a decoding.
#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkReply;

namespace qor {

class ImageRequest : public QObject {
  Q_OBJECT
 public:
  QString url() const { return _url; }
  bool isFinished() const { return _finished; }
  bool failed() const { return _finished && _image.isNull(); }
  // The picture once finished; null while running or after a failure.
  QImage image() const { return _image; }
  // The last progress report: bytes received and the expected total (-1 while unknown).
  qint64 received() const { return _received; }
  qint64 total() const { return _total; }

 signals:
  void progress(qint64 received, qint64 total);
  // Emitted once, from the event loop, when the picture is there or has failed.
  void finished();

 private:
  friend class ImageCache;
  explicit ImageRequest(QString url, QObject* parent) : QObject(parent), _url(std::move(url)) {}
  void _finish(const QImage& image);

  QString _url;
  QImage _image;
  bool _finished = false;
  qint64 _received = 0;
  qint64 _total = -1;
  QPointer<QNetworkReply> _reply;
};

class ImageCache : public QObject {
  Q_OBJECT
 public:
  // Largest body taken for one picture.
  static constexpr qint64 kMaxBytes = 32 * 1024 * 1024;
  // Longest side of a picture as kept: larger ones are scaled down while they
  // are decoded (a photo of 100 megapixels never lies in memory whole).
  static constexpr int kMaxShownSide = 2048;
  // Room of the caches, in kilobytes of decoded pixels.
  static constexpr int kNetworkCostKb = 96 * 1024;
  static constexpr int kBytesCostKb = 32 * 1024;

  static ImageCache& instance();

  // The picture at `url`. With `cache`, a picture in the cache comes back as
  // a finished request at once, and a downloaded one is kept; without, the
  // cache is neither read nor filled (the picture may have changed under the
  // same URL). A URL that is not http(s) fails.
  ImageRequest* request(const QString& url, bool cache = true);

  // The cached picture of `url`; null when none.
  QImage cached(const QString& url) const;
  // Drops the cached picture of `url`, and keeps a download of it that is
  // running now from filling the cache with the old picture.
  static void evict(const QString& url);
  // Drops every cached picture (tests, low memory).
  static void clear();

  // Picked bytes decoded for showing: at once when decoded before, else null
  // and a worker decodes them; `done` then runs on the UI thread with the
  // picture (null when the bytes are no picture), unless `context` is gone.
  QImage decoded(const QByteArray& bytes, QObject* context,
                 std::function<void(const QImage&)> done);

  // An asset picture ("assets/images/default.png"), read once and kept; null
  // when missing. Any thread may ask.
  static QImage asset(const QString& path);
  // Reads the pictures directly in assets/images on a worker now, so that the
  // first screens find them read.
  static void preloadAssets();

  // How many downloads were started (tests).
  int downloadsStarted() const { return _started; }

 private:
  ImageCache() = default;
  void _start(ImageRequest* r, bool cache);
  void _send(ImageRequest* r, bool cache, quint64 generation);
  void _decode(ImageRequest* r, QList<QByteArray> body, bool cache, quint64 generation);

  QCache<QString, QImage> _network{kNetworkCostKb};
  QCache<QByteArray, QImage> _bytes{kBytesCostKb};
  QHash<QString, ImageRequest*> _running;  // shared requests of cached loads
  QHash<QString, quint64> _generation;     // bumped by evict()
  int _started = 0;
};

// Cost of a picture in the caches: its pixels in kilobytes (at least 1).
int imageCostKb(const QImage& image);

}  // namespace qor
