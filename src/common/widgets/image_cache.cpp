#include "common/widgets/image_cache.h"

#include "common/utils/crop.h"
#include "common/widgets/icons.h"
#include "common/utils/net.h"
#include "common/utils/trust_roots.h"
#include "common/utils/workers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>
#include <utility>
#include <vector>

namespace qor {
namespace {

constexpr int kTransferTimeoutMs = 30000;
constexpr int kProgressEveryMs = 50;
constexpr int kHandOverMs = 16;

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

namespace {

// The downloads of pictures, on a thread of their own with a network manager
// of its own: the bytes of a reply are received and read there, so that a
// photo of some megabytes costs the UI thread nothing but the message that
// it is there (reading 2 MB where they arrive is a copy into fresh memory,
// about 10 ms of the UI thread each). Only the fetcher's thread touches its
// manager and replies; the UI thread talks to it through queued calls.
class PictureFetcher : public QObject {
 public:
  using Progress = std::function<void(quint64 id, qint64 received, qint64 total)>;
  using Done = std::function<void(quint64 id, const QImage& image)>;

  // On the fetcher's thread, as it ends: the replies still running end
  // without reporting (nobody waits for them now).
  ~PictureFetcher() override {
    for (QNetworkReply* reply : std::as_const(_replies)) QObject::disconnect(reply, nullptr, nullptr, nullptr);
    _replies.clear();
    delete _nam;
  }

  // Runs on the fetcher's thread.
  void fetch(quint64 id, const QString& url, bool cache, Progress progress, Done done) {
    if (!_nam) _nam = new QNetworkAccessManager(this);
    QNetworkRequest req = netRequest(QUrl(url));
    req.setTransferTimeout(kTransferTimeoutMs);
    if (!cache)
      req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = _nam->get(req);
    _replies.insert(id, reply);
    // Progress is passed on now and then, not for every block: each message
    // wakes the UI thread.
    auto last = std::make_shared<QElapsedTimer>();
    last->start();  // a download over soon reports no progress at all
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [reply, id, progress, last](qint64 received, qint64 total) {
              if (received > ImageCache::kMaxBytes || total > ImageCache::kMaxBytes) {
                reply->abort();
                return;
              }
              if (last->elapsed() < kProgressEveryMs) return;
              last->start();
              progress(id, received, total);
            });
    connect(reply, &QNetworkReply::finished, this, [this, reply, id, done] {
      _replies.remove(id);
      const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
      QByteArray body = ok ? reply->read(ImageCache::kMaxBytes + 1) : QByteArray();
      reply->deleteLater();
      if (!ok || body.isEmpty() || body.size() > ImageCache::kMaxBytes) {
        done(id, {});
        return;
      }
      // Decoded on the pool; the UI thread hears once, with the picture.
      workers()->start([id, done, body = std::move(body)] { done(id, decodeBytes(body)); });
    });
  }
  // Runs on the fetcher's thread: the download of `id` ends now (its
  // finished handler still reports it; nobody waits for that any more).
  void cancel(quint64 id) {
    if (QNetworkReply* reply = _replies.value(id); reply && reply->isRunning()) reply->abort();
  }

 private:
  QNetworkAccessManager* _nam = nullptr;
  QHash<quint64, QNetworkReply*> _replies;
};

// Made by the first download or hand-over, from whichever thread asks.
std::mutex g_fetcherLock;
QThread* g_fetchThread = nullptr;
PictureFetcher* g_fetcher = nullptr;
// The application the thread was ended for: none is made again while it goes.
QCoreApplication* g_stoppedFor = nullptr;

// Ends the thread while the application is still there (from its destructor).
void stopFetcher() {
  QThread* thread = nullptr;
  PictureFetcher* f = nullptr;
  {
    std::lock_guard guard(g_fetcherLock);
    g_stoppedFor = QCoreApplication::instance();
    thread = std::exchange(g_fetchThread, nullptr);
    f = std::exchange(g_fetcher, nullptr);
  }
  if (!thread) return;
  // Not under the lock: the replies ending on the thread still hand over.
  f->deleteLater();  // runs on its thread as the thread ends, replies and all
  thread->quit();
  thread->wait();
  delete thread;
}

// Null once the application is going.
PictureFetcher* fetcher() {
  std::lock_guard guard(g_fetcherLock);
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || app == g_stoppedFor) return nullptr;
  if (!g_fetcher) {
    g_fetchThread = new QThread;
    g_fetchThread->setObjectName(QStringLiteral("picture downloads"));
    g_fetcher = new PictureFetcher;
    g_fetcher->moveToThread(g_fetchThread);
    g_fetchThread->start();
    qAddPostRoutine(stopFetcher);
  }
  return g_fetcher;
}

}  // namespace

void ImageCache::_send(ImageRequest* r, bool cache, quint64 generation) {
  const quint64 id = ++_nextFetch;
  _fetching.insert(id, Fetch{r, cache, generation});
  // Answers come back to the cache (it lives as long as the process) and find
  // their request by id: one that is gone by then is simply not there.
  ImageCache* self = this;
  PictureFetcher::Progress progress = [self](quint64 id, qint64 received, qint64 total) {
    toUiThread([self, id, received, total] { self->_onProgress(id, received, total); });
  };
  PictureFetcher::Done done = [self](quint64 id, const QImage& image) {
    toUiThread([self, id, image] { self->_onFetched(id, image); });
  };
  PictureFetcher* f = fetcher();
  if (!f) return;  // the application is going
  QMetaObject::invokeMethod(
      f, [f, id, url = r->_url, cache, progress, done] { f->fetch(id, url, cache, progress, done); },
      Qt::QueuedConnection);
  // A request deleted before its download ends takes the download with it.
  connect(r, &QObject::destroyed, this, [this, f, id] {
    if (!_fetching.remove(id)) return;
    QMetaObject::invokeMethod(f, [f, id] { f->cancel(id); }, Qt::QueuedConnection);
  });
}

void ImageCache::_onProgress(quint64 id, qint64 received, qint64 total) {
  const auto it = _fetching.constFind(id);
  if (it == _fetching.constEnd() || !it->request) return;
  ImageRequest* r = it->request;
  r->_received = received;
  r->_total = total > 0 ? total : -1;
  emit r->progress(r->_received, r->_total);
}

void ImageCache::_onFetched(quint64 id, const QImage& image) {
  const Fetch f = _fetching.take(id);
  ImageRequest* r = f.request;
  if (!r) return;  // the request is gone
  const QString url = r->_url;
  if (_running.value(url) == r) _running.remove(url);
  if (f.cache && !image.isNull() && _generation.value(url) == f.generation)
    _network.insert(url, new QImage(image), imageCostKb(image));
  r->_finish(image);
}

namespace {

struct UiMailbox {
  std::mutex lock;
  std::vector<std::function<void()>> waiting;
  bool posted = false;
};

UiMailbox& mailbox() {
  static UiMailbox* box = new UiMailbox;  // lives as long as the process
  return *box;
}

void runMailbox() {
  UiMailbox& box = mailbox();
  for (;;) {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard guard(box.lock);
      batch.swap(box.waiting);
      if (batch.empty()) {
        box.posted = false;
        return;
      }
    }
    for (auto& fn : batch) fn();
  }
}

}  // namespace

void ImageCache::toUiThread(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  UiMailbox& box = mailbox();
  {
    std::lock_guard guard(box.lock);
    box.waiting.push_back(std::move(fn));
    if (box.posted) return;
    box.posted = true;
  }
  // The hand-over waits a frame on the download thread, so that results
  // coming together (a page of covers) wake the UI thread, and repaint it,
  // once per frame rather than once each.
  PictureFetcher* f = fetcher();
  if (!f) {
    QMetaObject::invokeMethod(app, runMailbox, Qt::QueuedConnection);
    return;
  }
  QMetaObject::invokeMethod(
      f,
      [f, app] {
        QTimer::singleShot(kHandOverMs, f, [app] { QMetaObject::invokeMethod(app, runMailbox, Qt::QueuedConnection); });
      },
      Qt::QueuedConnection);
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

QImage ImageCache::asset(const QString& path) {
  // No name, no picture: nothing is looked for (a reader would try to open "").
  if (path.trimmed().isEmpty()) return {};
  return assetFile(assetPath(path));
}

void ImageCache::preloadAssets() {
  const QString folder = QFileInfo(assetPath(QStringLiteral("assets/images"))).absoluteFilePath();
  workers()->start([folder] {
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg")}, QDir::Files);
    for (const QString& name : names) (void)assetFile(QDir(folder).filePath(name));
  });
}

}  // namespace qor
