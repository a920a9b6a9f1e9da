// The picture widgets: load states of ImageWidget and AvatarWidget, the
// picture cache, the grid that opens the gallery, and the gallery's pages.
#include "common/models/logo.h"
#include "common/widgets/icons.h"
#include "common/style/colors.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/gallery_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/image_cache.h"
#include "common/widgets/image_widget.h"
#include "common/widgets/logos_widget.h"
#include "common/utils/crop.h"
#include "common/utils/workers.h"
#include "picture_server.h"
#include "support/big_jpeg.h"
#include "support/global_pool_taken.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

using namespace qor;
using test::PictureServer;

Q_DECLARE_METATYPE(qor::ImageWidgetType)
Q_DECLARE_METATYPE(qor::ImageLoadState)
Q_DECLARE_METATYPE(qor::QorOss)
Q_DECLARE_METATYPE(qor::AvatarWidget::State)

namespace {

QByteArray jpeg(int w, int h, QColor color = QColor(30, 140, 200)) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  return Crop::encodeJpeg(image);
}

template <class W>
bool settled(W* w) {
  return w->state() != ImageLoadState::placeholder;
}

}  // namespace

class TstPictureWidgets : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();

  void imageStates_data();
  void imageStates();
  void imageBoxAndCorners();
  void imageCacheSharesAndEvicts();
  void imageCacheOffDownloadsEachTime();
  void decodesWhileTheGlobalPoolIsTaken();
  void tooLongBodyFails_data();
  void tooLongBodyFails();
  void assetReadOnceWhateverThreadAsks();
  void nothingIsReadUnderAnEmptyName();
  void handOverRunsEachResultOnceOnTheUiThread();

  void avatarBoxInEveryState_data();
  void avatarBoxInEveryState();
  void avatarFallbackByKind_data();
  void avatarFallbackByKind();
  void largePickedPhotoIsShown();
  void avatarWithoutSizeTakesPictureSize();

  void logosGridTapOpensGalleryOnThatPicture();
  void logosGridCellWidth();

  void galleryProgress_data();
  void galleryProgress();
  void galleryStartsAtIndexAndTapCloses();
  void galleryZoomLimits();

 private:
  PictureServer _server;
  QWidget* _host = nullptr;
};

void TstPictureWidgets::initTestCase() {
  // The assets are read from the current folder when they are not beside the program.
  QVERIFY(QDir::setCurrent(QStringLiteral(QOR_ASSETS_DIR "/..")));
  QVERIFY(!ImageCache::asset(ImageWidget::kPlaceholder).isNull());
  QVERIFY(!ImageCache::asset(AvatarWidget::kUserFallback).isNull());
  QVERIFY(_server.listen());
  _server.answers.insert("/red.png", {.body = PictureServer::png(40, 20, Qt::red)});
  _server.answers.insert("/blue.png", {.body = PictureServer::png(30, 30, Qt::blue)});
  _server.answers.insert("/broken.png", {.body = "no picture at all"});
  _server.answers.insert("/late.png", {.body = PictureServer::png(200, 100, Qt::green),
                                       .withLength = false, .firstPart = 0, .delayMs = 400});
  QByteArray big = PictureServer::png(300, 300, Qt::yellow);
  big.append(QByteArray(200000, '\0'));  // trailing bytes after the picture's end
  _server.answers.insert("/half.png", {.body = big, .firstPart = int(big.size() / 4),
                                       .delayMs = 100, .chunks = 6});
}

void TstPictureWidgets::init() {
  ImageCache::clear();
  _server.hits.clear();
  delete _host;
  _host = new QWidget;
  _host->resize(800, 600);
  _host->show();
}

void TstPictureWidgets::imageStates_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<ImageWidgetType>("type");
  QTest::addColumn<ImageLoadState>("state");
  QTest::addColumn<int>("downloads");

  using T = ImageWidgetType;
  using S = ImageLoadState;
  QTest::newRow("asset") << "assets/images/logo.png" << T::asset << S::loaded << 0;
  QTest::newRow("missing asset") << "assets/images/none.png" << T::asset << S::failed << 0;
  QTest::newRow("network without http: placeholder, no download")
      << "assets/images/logo.png" << T::network << S::placeholder << 0;
  QTest::newRow("empty network path") << "" << T::network << S::placeholder << 0;
  QTest::newRow("network picture") << "/red.png" << T::network << S::loaded << 1;
  QTest::newRow("404") << "/nothing.png" << T::network << S::failed << 1;
  QTest::newRow("body that is no picture") << "/broken.png" << T::network << S::failed << 1;
}

void TstPictureWidgets::imageStates() {
  QFETCH(QString, path);
  QFETCH(ImageWidgetType, type);
  QFETCH(ImageLoadState, state);
  QFETCH(int, downloads);

  if (path.startsWith('/')) path = _server.url(path);
  const int before = ImageCache::instance().downloadsStarted();
  ImageWidget w(path, type, {.width = 120, .height = 80});
  if (downloads > 0) {
    QCOMPARE(w.state(), ImageLoadState::placeholder);
    QVERIFY(w.placeholder()->isVisibleTo(&w));
    QTRY_VERIFY(settled(&w));
  } else {
    QTest::qWait(50);
  }
  QCOMPARE(w.state(), state);
  QCOMPARE(ImageCache::instance().downloadsStarted() - before, downloads);
  QCOMPARE(w.size(), QSize(120, 80));  // every state keeps the box
  QCOMPARE(w.placeholder()->isVisibleTo(&w), state == ImageLoadState::placeholder);
  QCOMPARE(w.failedGlyph()->isVisibleTo(&w), state == ImageLoadState::failed);
  QCOMPARE(w.picture().isNull(), state != ImageLoadState::loaded);
  if (state == ImageLoadState::placeholder) {
    QCOMPARE(w.placeholder()->path(), assetPath(ImageWidget::kPlaceholder));
    QCOMPARE(w.placeholder()->iconSize(), 36);
  }
  if (state == ImageLoadState::failed) QCOMPARE(w.failedGlyph()->iconSize(), 20);
}

// A picture or icon without a name (a member without an identity picture)
// shows as missing, and no file is looked for under an empty name.
void TstPictureWidgets::nothingIsReadUnderAnEmptyName() {
  QTest::failOnWarning(QRegularExpression("No file name specified"));
  QVERIFY(ImageCache::asset(QString()).isNull());
  ImageWidget w(QString(), ImageWidgetType::asset, {.width = 120, .height = 80});
  QCOMPARE(w.state(), ImageLoadState::failed);
  QVERIFY(w.failedGlyph()->isVisibleTo(&w));
  for (IconWidgetType type : {IconWidgetType::svg, IconWidgetType::image}) {
    IconWidget icon(type, {.path = QString(), .size = 20});
    QVERIFY(icon.rendered().isNull());
  }
}

void TstPictureWidgets::imageBoxAndCorners() {
  ImageWidget plain("assets/images/logo.png", ImageWidgetType::asset);
  QCOMPARE(plain.radius(), 6.0);
  QCOMPARE(plain.size(), QSize(256, 256));  // the picture's own size without width and height

  ImageWidget wide("assets/images/logo.png", ImageWidgetType::asset,
                   {.radius = 0, .width = 100, .fit = ImageFit::cover});
  QCOMPARE(wide.radius(), 0.0);
  QCOMPARE(wide.size(), QSize(100, 100));  // the height follows the picture

  // fitting inside, covering and filling a box of another shape
  const QRectF box(0, 0, 200, 100);
  QCOMPARE(fitRect(QSizeF(100, 100), box, ImageFit::contain), QRectF(50, 0, 100, 100));
  QCOMPARE(fitRect(QSizeF(100, 100), box, ImageFit::cover), QRectF(0, -50, 200, 200));
  QCOMPARE(fitRect(QSizeF(100, 100), box, ImageFit::fill), box);
  QCOMPARE(fitRect(QSizeF(50, 20), box, ImageFit::scaleDown), QRectF(75, 40, 50, 20));
}

void TstPictureWidgets::imageCacheSharesAndEvicts() {
  const QString url = _server.url("/blue.png");
  ImageWidget first(url, ImageWidgetType::network);
  ImageWidget second(url, ImageWidgetType::network);
  QTRY_VERIFY(settled(&first) && settled(&second));
  QCOMPARE(second.state(), ImageLoadState::loaded);
  QCOMPARE(_server.hits.count("/blue.png"), 1);  // one download for both
  QCOMPARE(first.size(), QSize(30, 30));

  ImageWidget third(url, ImageWidgetType::network);
  QCOMPARE(third.state(), ImageLoadState::loaded);  // from the cache, at once

  // After an upload the owner drops the entry: the next widget loads anew.
  ImageCache::evict(url);
  ImageWidget fourth(url, ImageWidgetType::network);
  QCOMPARE(fourth.state(), ImageLoadState::placeholder);
  QTRY_COMPARE(fourth.state(), ImageLoadState::loaded);
  QCOMPARE(_server.hits.count("/blue.png"), 2);
}

// Downloads and picked bytes are decoded on the console's workers: with Qt's
// global pool taken (Qt's painting waits on it) both still finish.
void TstPictureWidgets::decodesWhileTheGlobalPoolIsTaken() {
  _host->hide();  // nothing paints while the pool is taken
  const QString url = _server.url("/red.png");
  test::GlobalPoolTaken taken;
  ImageRequest* r = ImageCache::instance().request(url);
  QSignalSpy done(r, &ImageRequest::finished);
  QImage picked;
  bool pickedDone = false;
  const QImage now = ImageCache::instance().decoded(PictureServer::png(24, 12, Qt::green), _host,
                                                    [&](const QImage& image) {
                                                      picked = image;
                                                      pickedDone = true;
                                                    });
  QVERIFY(now.isNull());
  QVERIFY(done.wait(10000));
  QCOMPARE(ImageCache::instance().cached(url).size(), QSize(40, 20));
  QTRY_VERIFY_WITH_TIMEOUT(pickedDone, 10000);
  QCOMPARE(picked.size(), QSize(24, 12));
}

// A body longer than the cache takes fails, whether its length is told
// up front or only shows as it arrives; nothing of it is kept.
void TstPictureWidgets::tooLongBodyFails_data() {
  QTest::addColumn<bool>("withLength");
  QTest::newRow("length told") << true;
  QTest::newRow("length not told") << false;
}

void TstPictureWidgets::tooLongBodyFails() {
  QFETCH(bool, withLength);
  QByteArray body = PictureServer::png(30, 30, Qt::blue);
  body.append(QByteArray(ImageCache::kMaxBytes + 1 - body.size(), '\0'));  // a picture with a long tail
  const QString path = withLength ? "/long.png" : "/long-unsized.png";
  _server.answers.insert(path, {.body = body, .withLength = withLength, .firstPart = 1 << 20, .chunks = 8});
  const QString url = _server.url(path);
  ImageRequest* r = ImageCache::instance().request(url);
  QSignalSpy done(r, &ImageRequest::finished);
  bool failed = false;
  connect(r, &ImageRequest::finished, this, [r, &failed] { failed = r->failed(); });
  QVERIFY(done.wait(20000));
  QVERIFY(failed);
  QVERIFY(ImageCache::instance().cached(url).isNull());
  _server.answers.remove(path);
}

void TstPictureWidgets::imageCacheOffDownloadsEachTime() {
  const QString url = _server.url("/red.png");
  for (int i = 0; i < 2; ++i) {
    ImageRequest* r = ImageCache::instance().request(url, false);
    QVERIFY(!r->isFinished());
    QSignalSpy done(r, &ImageRequest::finished);
    QVERIFY(done.wait());
  }
  QCOMPARE(_server.hits.count("/red.png"), 2);
  QVERIFY(ImageCache::instance().cached(url).isNull());  // nor kept
}

// Start-up reads the asset pictures on a worker while the UI thread may ask
// for the same ones: each is read once, and a missing one is looked for again.
void TstPictureWidgets::assetReadOnceWhateverThreadAsks() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("late.png"));
  QVERIFY(ImageCache::asset(file).isNull());
  QImage red(64, 32, QImage::Format_RGB32);
  red.fill(Qt::red);
  QVERIFY(red.save(file));
  QList<QFuture<QImage>> asks;
  for (int i = 0; i < 8; ++i) asks << QtConcurrent::run([file] { return ImageCache::asset(file); });
  const QImage here = ImageCache::asset(file);
  QCOMPARE(here.size(), QSize(64, 32));
  QCOMPARE(here.pixelColor(3, 3), QColor(Qt::red));
  for (auto& f : asks) QCOMPARE(f.result().cacheKey(), here.cacheKey());  // one read, shared

  ImageCache::preloadAssets();
  workers()->waitForDone();
  const QImage placeholder = ImageCache::asset(ImageWidget::kPlaceholder);
  QVERIFY(!placeholder.isNull());
  QCOMPARE(ImageCache::asset(ImageWidget::kPlaceholder).cacheKey(), placeholder.cacheKey());
}

// Results handed over from many threads at once (the download thread is made
// by whichever asks first) each run once, on the UI thread, in the order
// each thread handed them over.
void TstPictureWidgets::handOverRunsEachResultOnceOnTheUiThread() {
  constexpr int kThreads = 8, kEach = 50;
  // Shared with the hand-overs, which may outlive a failed test.
  struct Seen {
    QList<QList<int>> byThread = QList<QList<int>>(kThreads);
    int offThread = 0;
  };
  auto seen = std::make_shared<Seen>();
  QThreadPool pool;
  pool.setMaxThreadCount(kThreads);
  for (int t = 0; t < kThreads; ++t)
    pool.start([t, seen] {
      for (int i = 0; i < kEach; ++i)
        ImageCache::toUiThread([t, i, seen] {
          if (QThread::currentThread() != qApp->thread()) ++seen->offThread;
          seen->byThread[t] << i;
        });
    });
  pool.waitForDone();
  auto count = [seen] {
    qsizetype n = 0;
    for (const auto& s : seen->byThread) n += s.size();
    return n;
  };
  QTRY_COMPARE(count(), qsizetype(kThreads * kEach));
  QCOMPARE(seen->offThread, 0);
  QList<int> inOrder;
  for (int i = 0; i < kEach; ++i) inOrder << i;
  for (const auto& s : seen->byThread) QCOMPARE(s, inOrder);
}

void TstPictureWidgets::avatarBoxInEveryState_data() {
  QTest::addColumn<QByteArray>("picked");
  QTest::addColumn<AvatarWidget::State>("state");

  // The stored pictures are on the backend host, which answers nothing here:
  // loading first, then failed.
  QTest::newRow("loading, then failed") << QByteArray() << AvatarWidget::State::failed;
  QTest::newRow("picked") << jpeg(64, 40) << AvatarWidget::State::picked;
  QTest::newRow("picked bytes that are no picture") << QByteArray("garbage")
                                                    << AvatarWidget::State::failed;
}

void TstPictureWidgets::avatarBoxInEveryState() {
  QFETCH(QByteArray, picked);
  QFETCH(AvatarWidget::State, state);

  LogoInfo logo(QorOss::tag, 7);
  if (!picked.isEmpty()) logo.setPicked("/tmp/x.jpg", picked);
  AvatarWidget w(logo, {.size = 100, .ratio = 3, .radius = 4});
  QCOMPARE(w.size(), QSize(300, 100));
  if (picked.isEmpty()) {
    QCOMPARE(w.state(), AvatarWidget::State::loading);
    QCOMPARE(w.shownAsset(), AvatarWidget::kLoading);
  }
  QTRY_COMPARE_WITH_TIMEOUT(w.state(), state, 10000);
  QCOMPARE(w.size(), QSize(300, 100));
  QCOMPARE(w.radius(), 4.0);
  if (state == AvatarWidget::State::picked) {
    QCOMPARE(w.picture().size(), QSize(64, 40));
    QCOMPARE(w.fit(), ImageFit::fill);
  } else {
    QCOMPARE(w.shownAsset(), AvatarWidget::kFallback);
    QCOMPARE(w.fit(), ImageFit::cover);
  }
}

void TstPictureWidgets::avatarFallbackByKind_data() {
  QTest::addColumn<QorOss>("kind");
  QTest::addColumn<QString>("fallback");
  QTest::newRow("user") << QorOss::user << "assets/images/avatar.jpg";
  QTest::newRow("shop") << QorOss::shop << "assets/images/default.png";
  QTest::newRow("goods") << QorOss::goods << "assets/images/default.png";
  QTest::newRow("ban") << QorOss::ban << "assets/images/default.png";
}

void TstPictureWidgets::avatarFallbackByKind() {
  QFETCH(QorOss, kind);
  QFETCH(QString, fallback);
  // A record that no backend holds: the load fails whether or not a dev host runs.
  AvatarWidget w(LogoInfo(kind, 987654321, "no-such-picture-987654321.jpg"), {.size = 52});
  QTRY_COMPARE_WITH_TIMEOUT(w.state(), AvatarWidget::State::failed, 10000);
  QCOMPARE(w.shownAsset(), fallback);
  QVERIFY(!w.picture().isNull());
  QCOMPARE(w.size(), QSize(52, 52));
}

// A picked photo beyond Qt's default image allocation limit is shown, decoded
// scaled down for the picture cache.
void TstPictureWidgets::largePickedPhotoIsShown() {
  LogoInfo logo(QorOss::goods, 11);
  logo.setPicked("/tmp/large.jpg", test::quadrantJpeg(QSize(8200, 5500)));
  AvatarWidget w(logo, {.size = 120, .ratio = 1.5});
  QTRY_COMPARE_WITH_TIMEOUT(w.state(), AvatarWidget::State::picked, 10000);
  QCOMPARE(w.picture().size(), QSize(2048, 1373));
  QCOMPARE(test::quadrantOf(w.picture().pixel(5, 5)), 0);
}

void TstPictureWidgets::avatarWithoutSizeTakesPictureSize() {
  LogoInfo logo(QorOss::user, 9);
  logo.setPicked("/tmp/me.jpg", jpeg(48, 32));
  AvatarWidget w(logo, {.radius = 30});
  QTRY_COMPARE(w.state(), AvatarWidget::State::picked);
  QCOMPARE(w.size(), QSize(48, 32));

  // Built again (a screen's rebuild): shown at once from the decoded bytes.
  AvatarWidget again(logo, {.radius = 30});
  QCOMPARE(again.state(), AvatarWidget::State::picked);
}

void TstPictureWidgets::logosGridTapOpensGalleryOnThatPicture() {
  QList<LogoInfo> logos{LogoInfo(QorOss::card, 0, "a.jpg"), LogoInfo(QorOss::card, 0, "b.jpg"),
                        LogoInfo(QorOss::card, 0, "c d.jpg")};
  auto* grid = new LogosWidget(logos, _host);
  grid->setGeometry(0, 0, 310, 100);
  QCOMPARE(grid->cell(2)->path(), logos[2].url());

  QWidget* third = grid->findChild<QWidget*>("cell2");
  QVERIFY(third);
  QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(10, 10));
  GalleryWidget* gallery = nullptr;
  QTRY_VERIFY((gallery = _host->findChild<GalleryWidget*>()));
  QCOMPARE(gallery->urls(), QStringList{logos[2].url()});
  QCOMPARE(gallery->currentIndex(), 0);
  QCOMPARE(gallery->geometry(), _host->rect());  // over the whole window
}

void TstPictureWidgets::logosGridCellWidth() {
  QList<LogoInfo> logos{LogoInfo(QorOss::card, 0, "a.jpg"), LogoInfo(QorOss::card, 0, "b.jpg")};
  auto* grid = new LogosWidget(logos, _host);
  QCOMPARE(grid->heightForWidth(310), 100);  // one cell high
  grid->setGeometry(0, 0, 310, 100);
  grid->show();
  QCOMPARE(grid->cellSize(), 100);           // (310 - 10) / 3
  QCOMPARE(grid->cell(1)->size(), QSize(100, 100));
  QCOMPARE(grid->findChild<QWidget*>("cell1")->geometry(), QRect(105, 0, 100, 100));
}

void TstPictureWidgets::galleryProgress_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("lengthKnown");
  QTest::newRow("no Content-Length: 0 until shown") << "/late.png" << false;
  QTest::newRow("known length: the share received") << "/half.png" << true;
}

void TstPictureWidgets::galleryProgress() {
  QFETCH(QString, path);
  QFETCH(bool, lengthKnown);

  GalleryWidget g(0, {_server.url(path)});
  g.resize(600, 400);
  g.show();
  detail::GalleryPage* page = g.page(0);
  QVERIFY(page);
  QCOMPARE(page->ring()->size(), QSize(30, 30));
  QCOMPARE(page->ring()->trackColor(), AppColors::highlight());
  QVERIFY(page->ring()->isVisibleTo(page));
  QTRY_VERIFY(!_server.hits.isEmpty());
  if (lengthKnown) {
    QTRY_VERIFY(page->ring()->value() > 0.2);  // a part of the body has arrived
    QVERIFY(page->ring()->value() < 1.0);
  } else {
    QTest::qWait(200);  // headers only: the total is unknown
    QCOMPARE(page->ring()->value(), 0.0);
  }
  QVERIFY(!page->isLoaded());
  QTRY_VERIFY(page->isLoaded());
  QVERIFY(!page->ring()->isVisibleTo(page));
}

void TstPictureWidgets::galleryStartsAtIndexAndTapCloses() {
  const QStringList urls{_server.url("/red.png"), _server.url("/blue.png"), _server.url("/x.png")};
  QPointer<GalleryWidget> g = new GalleryWidget(1, urls, _host);
  g->setGeometry(_host->rect());
  g->show();
  QCOMPARE(g->currentIndex(), 1);
  QCOMPARE(g->count(), 3);
  QTRY_VERIFY(g->page(1)->isLoaded());
  QTRY_VERIFY(g->page(2)->isFailed());  // the neighbours load too

  g->setCurrentIndex(5, false);  // held to the last page
  QCOMPARE(g->currentIndex(), 2);

  QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(300, 300));
  QTRY_VERIFY(g.isNull());  // a tap anywhere closes the page
}

void TstPictureWidgets::galleryZoomLimits() {
  GalleryWidget g(0, {_server.url("/red.png")});  // 40 x 20
  g.resize(400, 400);
  g.show();
  detail::GalleryPage* page = g.page(0);
  QTRY_VERIFY(page->isLoaded());
  QCOMPARE(page->scale(), 10.0);  // fitted inside: 400 / 40
  QCOMPARE(page->pictureRect(), QRectF(0, 100, 400, 200));
  page->zoomBy(1000, QPointF(200, 200));
  QCOMPARE(page->scale(), 4 * 20.0);  // four times the size that covers the page (400 / 20)
  QVERIFY(page->isZoomed());
  page->zoomBy(0.0001, QPointF(10, 10));
  QCOMPARE(page->scale(), 10.0);
  QVERIFY(!page->isZoomed());
}

QTEST_MAIN(TstPictureWidgets)
#include "tst_picture_widgets.moc"
