// Pictures of the media store shown from the dev backend's front: a stored
// picture loads at its URL, a missing one falls back, and after a new upload
// under the same name the picture cache shows the new picture once its entry
// is dropped (or at once without the cache). Downloads run beside the UI
// thread's network manager, and a request let go while it downloads ends
// quietly.
#include "common/models/logo.h"
#include "common/utils/crop.h"
#include "common/utils/net.h"
#include "common/utils/trust_roots.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/image_cache.h"
#include "common/widgets/image_widget.h"
#include "support/big_jpeg.h"
#include "support/devhost.h"
#include "support/testing.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include <memory>

using namespace qor;

namespace {

QByteArray jpeg(QColor color) {
  QImage image(90, 30, QImage::Format_RGB32);
  image.fill(color);
  return Crop::encodeJpeg(image);
}

// Puts `bytes` in the front's store, as an upload would.
bool store(const LogoInfo& logo, const QByteArray& bytes) {
  const QString folder = test::DevHost::dataDir() + "/" + logo.bucket();
  if (!QDir().mkpath(folder)) return false;
  QFile f(folder + "/" + logo.file());
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The colour in the middle of the shown picture.
QColor middle(const AvatarWidget& w) {
  const QImage p = w.picture();
  return p.isNull() ? QColor() : p.pixelColor(p.width() / 2, p.height() / 2);
}

bool near(QColor a, QColor b) {
  return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 &&
         qAbs(a.blue() - b.blue()) < 12;
}

}  // namespace

class ItstPictureCache : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void storedPictureLoadsInItsBox();
  void missingPictureFallsBack();
  void newUploadShowsAfterEviction();
  void downloadsLeaveTheUiNetworkManager();
  void requestLetGoWhileDownloading();

 private:
  std::unique_ptr<test::DevHostScope> _host;
};

void ItstPictureCache::initTestCase() {
  QVERIFY(QDir::setCurrent(QStringLiteral(QOR_ASSETS_DIR "/..")));
  _host = std::make_unique<test::DevHostScope>();
  QVERIFY2(_host->ok, "the dev host did not start");
}

void ItstPictureCache::cleanupTestCase() { _host.reset(); }

void ItstPictureCache::storedPictureLoadsInItsBox() {
  LogoInfo logo(QorOss::tag, 9101);
  QVERIFY(store(logo, jpeg(Qt::red)));
  AvatarWidget w(logo, {.size = 100, .ratio = 3, .radius = 4});
  QCOMPARE(w.state(), AvatarWidget::State::loading);
  QCOMPARE(w.size(), QSize(300, 100));
  QTRY_COMPARE_WITH_TIMEOUT(w.state(), AvatarWidget::State::loaded, 10000);
  QCOMPARE(w.size(), QSize(300, 100));
  QCOMPARE(w.picture().size(), QSize(90, 30));
  QVERIFY(near(middle(w), Qt::red));
}

void ItstPictureCache::missingPictureFallsBack() {
  const LogoInfo user(QorOss::user, 987654);
  AvatarWidget avatar(user, {.size = 40});
  QTRY_COMPARE_WITH_TIMEOUT(avatar.state(), AvatarWidget::State::failed, 10000);
  QCOMPARE(avatar.shownAsset(), AvatarWidget::kUserFallback);

  ImageWidget image(LogoInfo(QorOss::card, 0, "no such.jpg").url(), ImageWidgetType::network,
                    {.width = 50, .height = 50});
  QTRY_COMPARE_WITH_TIMEOUT(image.state(), ImageLoadState::failed, 10000);
  QVERIFY(image.failedGlyph()->isVisibleTo(&image));
}

void ItstPictureCache::newUploadShowsAfterEviction() {
  LogoInfo logo(QorOss::shop, 9102);
  QVERIFY(store(logo, jpeg(Qt::blue)));
  {
    AvatarWidget first(logo, {.size = 60});
    QTRY_COMPARE_WITH_TIMEOUT(first.state(), AvatarWidget::State::loaded, 10000);
    QVERIFY(near(middle(first), Qt::blue));
  }
  QVERIFY(store(logo, jpeg(Qt::green)));  // a new upload under the same name

  AvatarWidget cached(logo, {.size = 60});
  QCOMPARE(cached.state(), AvatarWidget::State::loaded);  // the cache's old picture
  QVERIFY(near(middle(cached), Qt::blue));

  AvatarWidget uncached(logo, {.size = 60, .cache = false});
  QTRY_COMPARE_WITH_TIMEOUT(uncached.state(), AvatarWidget::State::loaded, 10000);
  QVERIFY(near(middle(uncached), Qt::green));

  ImageCache::evict(logo.url());
  AvatarWidget fresh(logo, {.size = 60});
  QCOMPARE(fresh.state(), AvatarWidget::State::loading);
  QTRY_COMPARE_WITH_TIMEOUT(fresh.state(), AvatarWidget::State::loaded, 10000);
  QVERIFY(near(middle(fresh), Qt::green));
}

void ItstPictureCache::downloadsLeaveTheUiNetworkManager() {
  LogoInfo logo(QorOss::goods, 9103);
  QVERIFY(store(logo, test::quadrantJpeg(QSize(2048, 1536))));
  QTRY_VERIFY_WITH_TIMEOUT(trust::isReady(), 10000);  // the download starts at once
  ImageRequest* r = ImageCache::instance().request(logo.url());
  QVERIFY(!r->isFinished());
  // The bytes of a photo are received and read elsewhere, not on the UI thread.
  QVERIFY(network().findChildren<QNetworkReply*>().isEmpty());
  QPointer<ImageRequest> req(r);
  QImage shown;
  connect(r, &ImageRequest::finished, this, [&shown, req] { shown = req->image(); });
  QTRY_VERIFY_WITH_TIMEOUT(!shown.isNull(), 10000);
  QCOMPARE(shown.size(), QSize(2048, 1536));
  QCOMPARE(test::quadrantOf(shown.pixel(10, 10)), 0);
  QCOMPARE(test::quadrantOf(shown.pixel(2037, 1525)), 3);
  QCOMPARE(ImageCache::instance().cached(logo.url()).size(), QSize(2048, 1536));
}

void ItstPictureCache::requestLetGoWhileDownloading() {
  LogoInfo logo(QorOss::goods, 9104);
  QVERIFY(store(logo, test::quadrantJpeg(QSize(2048, 1536))));
  QTRY_VERIFY_WITH_TIMEOUT(trust::isReady(), 10000);
  delete ImageCache::instance().request(logo.url(), /*cache=*/false);
  // The same picture asked for again loads, while what the first download
  // still reports goes nowhere; neither is kept.
  ImageRequest* again = ImageCache::instance().request(logo.url(), false);
  QPointer<ImageRequest> req(again);
  bool loaded = false;
  connect(again, &ImageRequest::finished, this, [&loaded, req] { loaded = req && !req->failed(); });
  QTRY_VERIFY_WITH_TIMEOUT(loaded, 10000);
  test::drainEvents();
  QVERIFY(ImageCache::instance().cached(logo.url()).isNull());
}

QTEST_MAIN(ItstPictureCache)
#include "itst_picture_cache.moc"
