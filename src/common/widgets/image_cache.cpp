#include "common/widgets/image_cache.h"

#include "common/utils/crop.h"
#include "common/widgets/icons.h"
#include "common/utils/net.h"
#include "common/utils/trust_roots.h"
#include "common/utils/workers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>
#include <numeric>

namespace qor {
namespace {

constexpr int kTransferTimeoutMs = 30000;

QImage decodeBytes(const QByteArray& bytes) {
  // Upright, and scaled down while decoding: what is kept is for showing.
  QImage image = Crop::readScaled(bytes, ImageCache::kMaxShownSide);
  if (image.isNull()) return {};
  // One format for painting, so that drawing never converts on the UI thread.
  if (image.format() != QImage::Format_ARGB32_Premultiplied &&
      image.format() != QImage::Format_RGB32)
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32);
  return image;
}

QByteArray bytesKey(const QByteArray& bytes) {
  return QByteArray::number(bytes.size()) + ':' + QByteArray::number(qHash(bytes, 1)) + ':' +
         QByteArray::number(qHash(bytes, 7));
}

bool isWebUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

int imageCostKb(const QImage& image) {
  return int(std::max<qsizetype>(1, image.sizeInBytes() / 1024));
}

void ImageRequest::_finish(const QImage& image) {
  if (_finished) return;
  _finished = true;
  _image = image;
  emit finished();
  deleteLater();
}

ImageCache& ImageCache::instance() {
  static ImageCache* cache = new ImageCache;  // lives as long as the process
  return *cache;
}

ImageRequest* ImageCache::request(const QString& url, bool cache) {
  if (cache) {
    if (const QImage* hit = _network.object(url)) {
      auto* done = new ImageRequest(url, this);
      done->_finished = true;
      done->_image = *hit;
      done->deleteLater();
      return done;
    }
    if (ImageRequest* running = _running.value(url)) return running;
  }
  auto* r = new ImageRequest(url, this);
  if (!isWebUrl(QUrl(url))) {
    QTimer::singleShot(0, r, [r] { r->_finish({}); });
    return r;
  }
  if (cache) _running.insert(url, r);
  _start(r, cache);
  return r;
}

void ImageCache::_start(ImageRequest* r, bool cache) {
  ++_started;
  const quint64 generation = _generation.value(r->_url);
  if (!trust::isReady()) {
    // The download waits for the trusted roots, read on a worker, rather than
    // reading them on the UI thread.
    auto* watcher = new QFutureWatcher<void>(r);
    connect(watcher, &QFutureWatcher<void>::finished, r, [this, r, cache, generation, watcher] {
      watcher->deleteLater();
      _send(r, cache, generation);
    });
    watcher->setFuture(trust::ready());
    return;
  }
  _send(r, cache, generation);
}

void ImageCache::_send(ImageRequest* r, bool cache, quint64 generation) {
  const QString url = r->_url;
  QNetworkRequest req = netRequest(QUrl(url));
  req.setTransferTimeout(kTransferTimeoutMs);
  if (!cache)
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  QNetworkReply* reply = network().get(req);
  r->_reply = reply;
  connect(reply, &QNetworkReply::downloadProgress, r, [r, reply](qint64 received, qint64 total) {
    if (received > kMaxBytes || total > kMaxBytes) {
      reply->abort();
      return;
    }
    r->_received = received;
    r->_total = total > 0 ? total : -1;
    emit r->progress(r->_received, r->_total);
  });
  // The body is taken as it arrives, piece by piece, each piece as the
  // reply holds it (without a copy); the worker joins them. Read at the end
  // in one go, a body in many pieces would be copied on the UI thread.
  auto body = std::make_shared<QList<QByteArray>>();
  auto received = std::make_shared<qint64>(0);
  auto take = [reply, body, received] {
    while (reply->bytesAvailable() > 0 && *received <= kMaxBytes) {
      QByteArray piece = reply->readAll();
      if (piece.isEmpty()) break;
      *received += piece.size();
      body->append(std::move(piece));
    }
  };
  connect(reply, &QIODevice::readyRead, r, take);
  connect(reply, &QNetworkReply::finished, r, [this, r, reply, cache, generation, body, received, take] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    if (ok) take();
    reply->deleteLater();
    // A longer body was aborted on the way; one that came whole is refused here.
    if (!ok || *received == 0 || *received > kMaxBytes) {
      if (_running.value(r->_url) == r) _running.remove(r->_url);
      r->_finish({});
      return;
    }
    _decode(r, std::move(*body), cache, generation);
  });
  // A request deleted before its reply ends takes the reply with it.
  connect(r, &QObject::destroyed, reply, [reply] {
    if (reply->isRunning()) reply->abort();
  });
}

void ImageCache::_decode(ImageRequest* r, QList<QByteArray> body, bool cache, quint64 generation) {
  auto* watcher = new QFutureWatcher<QImage>(r);
  connect(watcher, &QFutureWatcher<QImage>::finished, r, [this, r, watcher, cache, generation] {
    const QImage image = watcher->result();
    const QString url = r->_url;
    if (_running.value(url) == r) _running.remove(url);
    if (cache && !image.isNull() && _generation.value(url) == generation)
      _network.insert(url, new QImage(image), imageCostKb(image));
    r->_finish(image);
  });
  watcher->setFuture(QtConcurrent::run(workers(), [body = std::move(body)] {
    if (body.size() == 1) return decodeBytes(body.front());
    QByteArray whole;
    whole.reserve(std::accumulate(body.cbegin(), body.cend(), qsizetype(0),
                                  [](qsizetype n, const QByteArray& b) { return n + b.size(); }));
    for (const QByteArray& b : body) whole.append(b);
    return decodeBytes(whole);
  }));
}

QImage ImageCache::cached(const QString& url) const {
  const QImage* hit = _network.object(url);
  return hit ? *hit : QImage();
}

void ImageCache::evict(const QString& url) {
  ImageCache& c = instance();
  c._network.remove(url);
  ++c._generation[url];
  c._running.remove(url);  // the next request downloads anew
}

void ImageCache::clear() {
  ImageCache& c = instance();
  c._network.clear();
  c._bytes.clear();
  for (auto it = c._running.cbegin(); it != c._running.cend(); ++it) ++c._generation[it.key()];
  c._running.clear();
}

QImage ImageCache::decoded(const QByteArray& bytes, QObject* context,
                           std::function<void(const QImage&)> done) {
  if (bytes.isEmpty()) return {};
  const QByteArray key = bytesKey(bytes);
  if (const QImage* hit = _bytes.object(key)) return *hit;
  auto* watcher = new QFutureWatcher<QImage>(this);
  QPointer<QObject> guard(context);
  connect(watcher, &QFutureWatcher<QImage>::finished, this,
          [this, watcher, key, guard, done = std::move(done)] {
            const QImage image = watcher->result();
            watcher->deleteLater();
            if (!image.isNull()) _bytes.insert(key, new QImage(image), imageCostKb(image));
            if (guard && done) done(image);
          });
  watcher->setFuture(QtConcurrent::run(workers(), [bytes] { return decodeBytes(bytes); }));
  return {};
}

namespace {

// Asset pictures by file, each read once by whichever thread asks first. The
// read is done under the lock, so a thread asking meanwhile waits for it (the
// assets are small: a few milliseconds at most).
QImage assetFile(const QString& path) {
  static std::mutex lock;
  static QHash<QString, QImage> assets;
  const QString file = QFileInfo(path).absoluteFilePath();
  std::lock_guard guard(lock);
  if (const auto it = assets.constFind(file); it != assets.constEnd()) return *it;
  QImageReader reader(file);
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (!image.isNull()) assets.insert(file, image);  // a missing file is looked for again
  return image;
}

}  // namespace

QImage ImageCache::asset(const QString& path) { return assetFile(assetPath(path)); }

void ImageCache::preloadAssets() {
  const QString folder = QFileInfo(assetPath(QStringLiteral("assets/images"))).absoluteFilePath();
  workers()->start([folder] {
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg")}, QDir::Files);
    for (const QString& name : names) (void)assetFile(QDir(folder).filePath(name));
  });
}

}  // namespace qor
