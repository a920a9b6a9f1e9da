// Product tiles with covers from the dev backend's front: a cover arrives,
// is scaled off the UI thread and then painted cut to the tile (centred, the
// picture's overflow cut off); a new size is scaled again; a second tile of
// the same picture paints it at once; a tile without a cover keeps the
// placeholder.
#include "common/models/logo.h"
#include "common/widgets/image_cache.h"
#include "pages/prod/index/prod_logo_widget.h"
#include "support/big_jpeg.h"
#include "support/devhost.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

using namespace qor;

namespace {

qshop::ProdItem item(qint64 id) {
  qshop::ProdItem p;
  p.set_id(id);
  p.set_tp(1);
  p.set_alias("封面测试");
  p.set_stat(1);
  return p;
}

bool store(qint64 id, const QByteArray& bytes) {
  const LogoInfo logo(QorOss::goods, id);
  const QString folder = test::DevHost::dataDir() + "/" + logo.bucket();
  if (!QDir().mkpath(folder)) return false;
  QFile f(folder + "/" + logo.file());
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The quadrant colours seen at a quarter and three quarters of the cover
// area, as the tile paints itself: top left, top right, bottom left, bottom right.
QList<int> quadrantsShown(ProdLogoWidget& tile) {
  const QImage shot = tile.grab().toImage();
  const qreal dpr = shot.devicePixelRatio();
  const QRectF c = tile.coverArea();
  QList<int> out;
  for (qreal fy : {0.25, 0.75})
    for (qreal fx : {0.25, 0.75}) {
      const QPointF at(c.left() + c.width() * fx, c.top() + c.height() * fy);
      out << test::quadrantOf(shot.pixel((at * dpr).toPoint()));
    }
  return out;
}

const QList<int> kUpright{0, 1, 2, 3};

}  // namespace

class ItstProdCover : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void coverIsCutToTheTile_data();
  void coverIsCutToTheTile();
  void newSizeIsScaledAgain();
  void samePictureInASecondTileShowsAtOnce();
  void missingCoverKeepsThePlaceholder();

 private:
  std::unique_ptr<test::DevHostScope> _host;
};

void ItstProdCover::initTestCase() {
  QVERIFY(QDir::setCurrent(QStringLiteral(QOR_ASSETS_DIR "/..")));
  _host = std::make_unique<test::DevHostScope>();
  QVERIFY2(_host->ok, "the dev host did not start");
}

void ItstProdCover::cleanupTestCase() { _host.reset(); }

void ItstProdCover::coverIsCutToTheTile_data() {
  QTest::addColumn<qint64>("id");
  QTest::addColumn<QSize>("picture");
  QTest::newRow("large landscape photo") << qint64(93001) << QSize(2048, 1536);
  QTest::newRow("tall picture") << qint64(93002) << QSize(600, 1600);
  QTest::newRow("smaller than the tile") << qint64(93003) << QSize(120, 90);
}

void ItstProdCover::coverIsCutToTheTile() {
  QFETCH(qint64, id);
  QFETCH(QSize, picture);
  QVERIFY(store(id, test::quadrantJpeg(picture)));
  ProdLogoWidget tile(item(id), {});
  tile.resize(tile.sizeHint());
  tile.show();
  QVERIFY(!tile.coverShown());
  // The placeholder meanwhile: none of the cover's colours.
  QCOMPARE(quadrantsShown(tile), (QList<int>{-1, -1, -1, -1}));
  QTRY_VERIFY_WITH_TIMEOUT(tile.coverShown(), 10000);
  QVERIFY(tile.hasCover());
  QCOMPARE(quadrantsShown(tile), kUpright);
}

void ItstProdCover::newSizeIsScaledAgain() {
  const qint64 id = 93010;
  QVERIFY(store(id, test::quadrantJpeg({2048, 1536})));
  ProdLogoWidget tile(item(id), {});
  tile.resize(tile.sizeHint());
  tile.show();
  QTRY_VERIFY_WITH_TIMEOUT(tile.coverShown(), 10000);
  tile.resize(320, 400);
  QVERIFY(!tile.coverShown());
  // The earlier size stretched over the new area meanwhile, then the new one.
  QCOMPARE(quadrantsShown(tile), kUpright);
  QTRY_VERIFY_WITH_TIMEOUT(tile.coverShown(), 10000);
  QCOMPARE(quadrantsShown(tile), kUpright);
}

void ItstProdCover::samePictureInASecondTileShowsAtOnce() {
  const qint64 id = 93020;
  QVERIFY(store(id, test::quadrantJpeg({2048, 1536})));
  ProdLogoWidget first(item(id), {});
  first.resize(first.sizeHint());
  first.show();
  QTRY_VERIFY_WITH_TIMEOUT(first.coverShown(), 10000);
  ProdLogoWidget second(item(id), {});
  second.resize(second.sizeHint());
  second.show();
  QVERIFY(second.hasCover());
  QCOMPARE(quadrantsShown(second), kUpright);
  QVERIFY(second.coverShown());
}

void ItstProdCover::missingCoverKeepsThePlaceholder() {
  ProdLogoWidget tile(item(93099), {});
  tile.resize(tile.sizeHint());
  tile.show();
  // Shown alone, the tile is its window's focus and draws its ring.
  QVERIFY(QTest::qWaitForWindowActive(&tile));
  const QImage before = tile.grab().toImage();
  // The tile's download (shared while it runs) fails: the tile stays as it
  // was, the placeholder a grey.
  QPointer<ImageRequest> load = ImageCache::instance().request(tile.coverUrl());
  QTRY_VERIFY_WITH_TIMEOUT(!load || load->isFinished(), 10000);
  QVERIFY(!load || load->failed());
  QCoreApplication::processEvents();
  QVERIFY(!tile.hasCover());
  QVERIFY(!tile.coverShown());
  const QImage after = tile.grab().toImage();
  QCOMPARE(after, before);
  const QRgb mid = after.pixel((tile.coverArea().center() * after.devicePixelRatio()).toPoint());
  QCOMPARE(qRed(mid), qGreen(mid));
  QCOMPARE(qGreen(mid), qBlue(mid));
}

QTEST_MAIN(ItstProdCover)
#include "itst_prod_cover.moc"
