// The crop step: the 600-pixel rule, orientation, rotation, crop and the
// JPEG it produces.
#include "common/utils/crop.h"
#include "support/big_jpeg.h"
#include "support/global_pool_taken.h"
#include "support/testing.h"

#include <QBuffer>
#include <QImageReader>
#include <QMap>
#include <QImageWriter>
#include <QPainter>
#include <QtTest>

using qor::Crop;
using qor::CropInput;

// Registered so the optional ratio and optional crop can be QtTest data columns; the rows below
// pass both present and absent values.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QRectF>)

namespace {

// Encodes at quality 95 so the inputs of the tests lose little before the crop step decodes them
// again.
QByteArray jpegOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(95);
  writer.write(image);
  return bytes;
}

QImage filled(int w, int h, QColor c = QColor(30, 160, 90)) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(c);
  return image;
}

// A JPEG with an EXIF orientation tag: an APP1 segment placed after SOI,
// holding a big-endian TIFF header and one IFD with tag 0x0112.
QByteArray withOrientation(const QByteArray& jpeg, quint16 orientation) {
  // TIFF header in big-endian ("MM") order: magic 0x002a, then offset 8 for the first IFD, which
  // therefore starts right after these eight bytes.
  QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8);
  tiff += QByteArray("\x00\x01", 2);                          // one entry
  tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8);  // Orientation, SHORT, 1
  // A SHORT value sits left-justified in the four-byte value field, high byte first, so two zero
  // bytes follow it.
  tiff += char(orientation >> 8);
  tiff += char(orientation & 0xff);
  tiff += QByteArray(2, '\0');  // value padding
  tiff += QByteArray(4, '\0');  // no next IFD
  const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
  // A JPEG segment length counts its own two length bytes but not the marker: 6 bytes of
  // "Exif\0\0" plus 26 of TIFF give 32, so 34 is written.
  const int length = int(payload.size()) + 2;
  QByteArray app1("\xff\xe1", 2);
  app1 += char(length >> 8);
  app1 += char(length & 0xff);
  app1 += payload;
  // Spliced in directly after the two SOI bytes, ahead of every segment the writer produced.
  return jpeg.left(2) + app1 + jpeg.mid(2);
}

// One marker segment; marker is the byte that follows 0xff.
struct Segment {
  uchar marker;
  QByteArray body;  // without the marker and the length
};

// The marker segments of a JPEG up to the start of the scan.
QList<Segment> segments(const QByteArray& jpeg) {
  QList<Segment> out;
  // Input not starting with SOI (ff d8), such as the empty bytes of a failed crop, gives an empty
  // list, so the later sawFrame check fails instead of indexing bad data.
  if (jpeg.size() < 4 || uchar(jpeg[0]) != 0xff || uchar(jpeg[1]) != 0xd8) return out;
  qsizetype i = 2;
  // Each segment is ff, the marker, a two-byte big-endian length that includes itself, then
  // length-2 body bytes; the walk ends at any byte that is not ff and needs four bytes left to
  // read a header.
  while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xff) {
    const uchar marker = uchar(jpeg[i + 1]);
    const int length = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
    // A length under 2, or one running past the end, ends the walk instead of reading out of
    // range.
    if (length < 2 || i + 2 + length > jpeg.size()) break;
    out.append({marker, jpeg.mid(i + 4, length - 2)});
    // Entropy-coded data follows SOS without length framing, so the walk stops here, with SOS
    // itself included.
    if (marker == 0xda) break;  // start of scan
    i += 2 + length;
  }
  return out;
}

// Large photos, made once per size.
const QByteArray& photo(QSize size) {
  // Kept for the life of the process so each size is built once, however many data rows use it;
  // the key looks like "8200x5500".
  static QMap<QString, QByteArray> made;
  const QString key = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
  if (!made.contains(key)) made.insert(key, qor::test::quadrantJpeg(size));
  return made[key];
}

// Mean difference of the channels of two pictures of the same size.
double meanDifference(const QImage& a, const QImage& b) {
  // Both are brought to 8-bit RGB so only colour samples enter the sum; the caller must pass equal
  // sizes, since y is read with x's dimensions.
  const QImage x = a.convertToFormat(QImage::Format_RGB888);
  const QImage y = b.convertToFormat(QImage::Format_RGB888);
  double sum = 0;
  for (int r = 0; r < x.height(); ++r) {
    const uchar* p = x.constScanLine(r);
    const uchar* q = y.constScanLine(r);
    for (int i = 0; i < x.width() * 3; ++i) sum += std::abs(int(p[i]) - int(q[i]));
  }
  // The average absolute difference per channel sample, on the 0..255 scale: a difference of 4 in
  // every sample gives 4.0.
  return sum / (double(x.width()) * x.height() * 3);
}

// A photo-like picture: gradients and fine texture.
QImage textured(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // n is a 0..31 texture value taken from the coordinates; it is added to each gradient, and
      // masking with 255 wraps every channel into 0..255.
      const int n = ((x * 7919) ^ (y * 104729)) & 31;
      row[x] = qRgb((x * 255 / w + n) & 255, (y * 255 / h + n) & 255, ((x + y) * 127 / (w + h) + n) & 255);
    }
  }
  return image;
}

// The thresholds leave room for JPEG colour error, since pure red and blue do not come back
// exactly after encoding.
bool reddish(QRgb p) { return qRed(p) > 180 && qBlue(p) < 80; }
bool bluish(QRgb p) { return qBlue(p) > 180 && qRed(p) < 80; }

}  // namespace

class TstCrop : public QObject {
  Q_OBJECT

 private slots:
  // The rows follow one rule: with ratio at least 1 the height, below 1 the width, is compared
  // with 600; if it is larger, that side becomes 600 and the other is 600 times or divided by the
  // ratio, rounded; otherwise the size is kept. Example: 1920x1080 at 16/9 has height 1080 > 600,
  // so width = 600·16/9 = 1066.7 → 1067.
  void targetSize_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<std::optional<double>>("ratio");
    QTest::addColumn<QSize>("expected");
    using R = std::optional<double>;
    QTest::newRow("16:9 of 1920x1080") << QSize(1920, 1080) << R(16.0 / 9.0) << QSize(1067, 600);
    QTest::newRow("3:4 of 900x1200") << QSize(900, 1200) << R(3.0 / 4.0) << QSize(600, 800);
    QTest::newRow("500x500 at 1 kept") << QSize(500, 500) << R(1.0) << QSize(500, 500);
    QTest::newRow("601x601 at 1") << QSize(601, 601) << R(1.0) << QSize(600, 600);
    QTest::newRow("exactly 600 high kept") << QSize(2000, 600) << R(3.0) << QSize(2000, 600);
    QTest::newRow("wide ratio looks at height") << QSize(500, 900) << R(2.0) << QSize(1200, 600);
    // 600 × 1.0625 = 637.5, which this row expects to round up to 638.
    QTest::newRow("half rounds away from zero") << QSize(2000, 1000) << R(1.0625) << QSize(638, 600);
    QTest::newRow("0 is the picture's own") << QSize(1200, 800) << R(0.0) << QSize(900, 600);
    QTest::newRow("negative is the picture's own") << QSize(800, 1200) << R(-2.0) << QSize(600, 900);
    QTest::newRow("none is 1") << QSize(800, 1200) << R() << QSize(600, 600);
    QTest::newRow("not a number is 1") << QSize(800, 1200) << R(std::nan("")) << QSize(600, 600);
    // 600 / 0.001 = 600000; the row expects a height of -1, an invalid size, rather than a fitted
    // one.
    QTest::newRow("absurd ratio gives nothing") << QSize(1000, 1000) << R(0.001) << QSize(600, -1);
    // Kept as they are, but within the longest side allowed.
    QTest::newRow("long thin picture fitted") << QSize(37895, 5) << R(0.0) << QSize(16384, 2);
    // 37895x5 keeps its height 5 ≤ 600, then its width is cut to 16384 and its height scaled with
    // it, 5·16384/37895 = 2.2 → 2; here 3·16384/40000 = 1.2 → 1; below, 16384/60000 of a pixel
    // would round to 0 but is held at 1.
    QTest::newRow("tall thin picture fitted") << QSize(3, 40000) << R(0.0) << QSize(1, 16384);
    QTest::newRow("a pixel high at least") << QSize(60000, 1) << R(3.0) << QSize(16384, 1);
  }
  void targetSize() {
    QFETCH(QSize, size);
    QFETCH(std::optional<double>, ratio);
    QFETCH(QSize, expected);
    QCOMPARE(Crop::targetSize(size, ratio), expected);
  }

  // The rows show the order: rotate, crop in the rotated picture's pixels, then apply the size
  // rule. Example: 1200x700 turned by -90 is 700x1200, own ratio 0.583, width 700 > 600, giving
  // 600 x 600/0.583 = 1029. With no ratio, the 400x800 row is not squared to the 600x600 that
  // targetSize's default of 1 gives.
  void outputSize_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<std::optional<QRectF>>("rect");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<std::optional<double>>("ratio");
    QTest::addColumn<QSize>("expected");
    using R = std::optional<double>;
    using Q = std::optional<QRectF>;
    QTest::newRow("scaled by the ratio")
        << QSize(1920, 1080) << Q() << 0.0 << R(16.0 / 9.0) << QSize(1067, 600);
    // A 400.9x300.5 rect yields 400x300: fractions are dropped, not rounded up.
    QTest::newRow("crop cut to whole numbers")
        << QSize(1000, 1000) << Q(QRectF(100.7, 50.2, 400.9, 300.5)) << 0.0 << R() << QSize(400, 300);
    QTest::newRow("crop then scale")
        << QSize(3000, 2000) << Q(QRectF(0, 0, 2000, 1000)) << 0.0 << R(2.0) << QSize(1200, 600);
    // The rect spans 400..700 on a 500-pixel picture and is clipped to 400..500, leaving 100 on
    // each side.
    QTest::newRow("crop kept inside the picture")
        << QSize(500, 500) << Q(QRectF(400, 400, 300, 300)) << 0.0 << R(1.0) << QSize(100, 100);
    QTest::newRow("rotation turns the sides")
        << QSize(800, 400) << Q() << 90.0 << R() << QSize(400, 800);
    QTest::newRow("rotation before the rule")
        << QSize(1200, 700) << Q() << -90.0 << R(0.0) << QSize(600, 1029);
    // 400x800 turned by 270 is 800x400; the rect is its top 800x100, whose height of 100 is under
    // 600 at ratio 8, so it is kept.
    QTest::newRow("crop in rotated pixels")
        << QSize(400, 800) << Q(QRectF(0, 0, 800, 100)) << 270.0 << R(8.0) << QSize(800, 100);
  }
  void outputSize() {
    QFETCH(QSize, source);
    QFETCH(std::optional<QRectF>, rect);
    QFETCH(double, rotation);
    QFETCH(std::optional<double>, ratio);
    QFETCH(QSize, expected);
    CropInput in{jpegOf(filled(source.width(), source.height())), rect, rotation, ratio};
    const auto result = qor::test::await(Crop::image(in));
    // Prints the crop step's own error text if the check fails.
    QVERIFY2(!result.failed(), qPrintable(result.error));
    const QImage out = QImage::fromData(result.jpeg, "jpeg");
    QCOMPARE(out.size(), expected);
  }

  // The crop x = 300..400 lies wholly in the blue half, so both of its edges must be blue; a crop
  // taken at offset 0 would show red at x = 5.
  void cropKeepsThePickedRegion() {
    // Left half red, right half blue; the crop takes the right quarter.
    QImage image = filled(400, 200, Qt::blue);
    // The temporary QPainter ends painting at the end of this statement, before jpegOf reads the
    // image.
    QPainter(&image).fillRect(0, 0, 200, 200, Qt::red);
    CropInput in{jpegOf(image), QRectF(300, 0, 100, 200), 0, std::nullopt};
    const auto result = qor::test::await(Crop::image(in));
    const QImage out = QImage::fromData(result.jpeg, "jpeg");
    QCOMPARE(out.size(), QSize(100, 200));
    QVERIFY(bluish(out.pixel(5, 100)));
    QVERIFY(bluish(out.pixel(95, 100)));
  }

  // The crop runs on the console's workers: with Qt's global pool taken
  // (Qt's painting waits on it) it still ends.
  void cropsWhileTheGlobalPoolIsTaken() {
    qor::test::GlobalPoolTaken taken;
    struct State {
      bool done = false;
      qor::CropResult result;
    };
    auto state = std::make_shared<State>();
    // The coroutine lambda takes its arguments by value, so the input and the state live in the
    // coroutine frame and not in captures of a temporary lambda that dies at the end of the
    // statement.
    [](CropInput in, std::shared_ptr<State> s) -> qor::Task<> {
      s->result = co_await Crop::image(std::move(in));
      s->done = true;
    }(CropInput{jpegOf(filled(300, 200, Qt::blue)), QRectF(100, 0, 200, 200), 0, 1.0}, state);
    // Spins the event loop for up to 10 s; a crop stuck waiting on the taken pool never sets done
    // and fails here instead of hanging the run.
    QTRY_VERIFY_WITH_TIMEOUT(state->done, 10000);
    QVERIFY(!state->result.failed());
    QVERIFY(!QImage::fromData(state->result.jpeg, "jpeg").isNull());
  }

  void cropOutsideThePictureGivesNoBytes() {
    // The rect 200..250 lies wholly outside the 100x100 picture.
    CropInput in{jpegOf(filled(100, 100)), QRectF(200, 200, 50, 50), 0, 1.0};
    const auto result = qor::test::await(Crop::image(in));
    // An empty crop is not a failure: it gives empty bytes with no error, unlike the undecodable
    // inputs at the end, which fail.
    QVERIFY(!result.failed());
    QVERIFY(result.jpeg.isEmpty());
  }

  // Tag 3 is half a turn; tags 6 and 8 are quarter turns that swap the sides, putting the red half
  // at the top for 6 and at the bottom for 8.
  void orientationTag_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("red");
    QTest::addColumn<QPoint>("blue");
    // Stored: 40x20, left half red, right half blue.
    QTest::newRow("1 upright") << 1 << QSize(40, 20) << QPoint(5, 10) << QPoint(35, 10);
    QTest::newRow("3 upside down") << 3 << QSize(40, 20) << QPoint(35, 10) << QPoint(5, 10);
    QTest::newRow("6 turn right") << 6 << QSize(20, 40) << QPoint(10, 5) << QPoint(10, 35);
    QTest::newRow("8 turn left") << 8 << QSize(20, 40) << QPoint(10, 35) << QPoint(10, 5);
  }
  void orientationTag() {
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(QPoint, red);
    QFETCH(QPoint, blue);
    QImage image = filled(40, 20, Qt::blue);
    QPainter(&image).fillRect(0, 0, 20, 20, Qt::red);
    CropInput in{withOrientation(jpegOf(image), quint16(orientation)), std::nullopt, 0,
                 std::nullopt};
    const auto result = qor::test::await(Crop::image(in));
    QVERIFY2(!result.failed(), qPrintable(result.error));
    const QImage out = QImage::fromData(result.jpeg, "jpeg");
    QCOMPARE(out.size(), size);
    QVERIFY(reddish(out.pixel(red)));
    QVERIFY(bluish(out.pixel(blue)));
  }

  // Separate x and y gradients in each channel give the encoder colour detail that it could
  // subsample.
  void jpegIsFullColourResolutionAtQuality100() {
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, 255 - x * 3));
    // Braced input: no crop, no rotation, no ratio.
    const auto result = qor::test::await(Crop::image({jpegOf(image), {}, 0, {}}));
    const auto segs = segments(result.jpeg);
    bool sawFrame = false, sawTables = false;
    for (const Segment& s : segs) {
      // SOF0, SOF1 and SOF2 headers: the body is precision, a two-byte height, a two-byte width,
      // the component count at index 5, then three bytes per component (id, sampling, table). So
      // component c's sampling byte is at 6 + c*3 + 1, and 0x11 means 1x1, no chroma subsampling.
      if (s.marker == 0xc0 || s.marker == 0xc1 || s.marker == 0xc2) {
        sawFrame = true;
        const int components = uchar(s.body[5]);
        QCOMPARE(components, 3);
        for (int c = 0; c < components; ++c)
          QCOMPARE(int(uchar(s.body[6 + c * 3 + 1])), 0x11);  // 1x1 sampling
      }
      // An 8-bit DQT table is one precision/id byte plus 64 steps, 65 bytes in all, so i moves by
      // 65 per table.
      if (s.marker == 0xdb) {  // quality 100: every quantisation step is 1
        sawTables = true;
        for (qsizetype i = 0; i < s.body.size(); i += 65) {
          QCOMPARE(uchar(s.body[i]) >> 4, 0);  // 8-bit tables
          for (int k = 1; k <= 64; ++k) QCOMPARE(int(uchar(s.body[i + k])), 1);
        }
      }
    }
    // Both must be seen, so empty output or a missing frame or table segment fails instead of
    // passing with nothing checked.
    QVERIFY(sawFrame);
    QVERIFY(sawTables);
  }

  // Photos beyond Qt's default image allocation limit (128 MB, about 33
  // megapixels): 8200 x 5500 from a current camera and 100 megapixels.
  void largePhotosCrop_data() {
    // Sizes in the rows: 8200x5500 at its own ratio of 1.49 has height 5500 → 600 and width
    // 600·8200/5500 = 894.5 → 895. Turned right it is 5500x8200 and gives 600x895. The 100 MP
    // picture at 1.5 gives 900x600, and the 500x400 crop keeps its height 400 ≤ 600 at full size.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<std::optional<QRectF>>("rect");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<QList<int>>("corners");  // quadrants at the output's corners: TL, TR, BL, BR
    using Q = std::optional<QRectF>;
    QTest::newRow("8200x5500 whole")
        << QSize(8200, 5500) << Q() << 0.0 << 0.0 << QSize(895, 600) << QList<int>{0, 1, 2, 3};
    QTest::newRow("8200x5500 bottom right square")
        << QSize(8200, 5500) << Q(QRectF(4300, 2900, 2500, 2500)) << 0.0 << 1.0 << QSize(600, 600)
        << QList<int>{3, 3, 3, 3};
    QTest::newRow("8200x5500 turned right, across the middle")
        << QSize(8200, 5500) << Q(QRectF(0, 0, 5500, 8200)) << 90.0 << 0.0 << QSize(600, 895)
        << QList<int>{2, 0, 3, 1};
    QTest::newRow("100 MP whole")
        << QSize(12248, 8165) << Q() << 0.0 << 1.5 << QSize(900, 600) << QList<int>{0, 1, 2, 3};
    QTest::newRow("100 MP turned left, a small crop at full size")
        << QSize(12248, 8165) << Q(QRectF(100, 200, 500, 400)) << 270.0 << 0.0 << QSize(500, 400)
        << QList<int>{1, 1, 1, 1};
  }
  void largePhotosCrop() {
    QFETCH(QSize, size);
    QFETCH(std::optional<QRectF>, rect);
    QFETCH(double, rotation);
    QFETCH(double, ratio);
    QFETCH(QSize, expected);
    QFETCH(QList<int>, corners);
    const auto result = qor::test::await(Crop::image({photo(size), rect, rotation, ratio}));
    QVERIFY2(!result.failed(), qPrintable(result.error));
    const QImage out = QImage::fromData(result.jpeg, "jpeg");
    QCOMPARE(out.size(), expected);
    // Samples lie 5 pixels in from each edge: the last column is width-1, so width-6 mirrors x = 5
    // on the right side.
    const int r = out.width() - 6, b = out.height() - 6;
    // Corners are checked in TL, TR, BL, BR order; turning right, for example, brings the stored
    // bottom-left quadrant (2) to the top left.
    QCOMPARE(qor::test::quadrantOf(out.pixel(5, 5)), corners[0]);
    QCOMPARE(qor::test::quadrantOf(out.pixel(r, 5)), corners[1]);
    QCOMPARE(qor::test::quadrantOf(out.pixel(5, b)), corners[2]);
    QCOMPARE(qor::test::quadrantOf(out.pixel(r, b)), corners[3]);
  }

  // Cropping and scaling in the decoder gives what decoding the whole
  // picture, then cropping and scaling it, gives (within a JPEG's error).
  void decoderScalingMatchesTheWholeDecode_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<std::optional<QRectF>>("rect");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("ratio");
    using Q = std::optional<QRectF>;
    // 3000x2000 at 1.5 has height 2000 → 600 and width 900.
    QTest::newRow("whole, by 1/4") << 1 << Q() << 0.0 << 1.5;
    QTest::newRow("off-centre crop, by 1/2") << 1 << Q(QRectF(333, 211, 1500, 1000)) << 0.0 << 1.5;
    QTest::newRow("tagged upright, turned, cropped") << 6 << Q(QRectF(150, 420, 1600, 1200)) << 90.0 << 0.0;
    // Tag 7 is one of the mirrored EXIF orientations, so the reference decode must flip as well as
    // turn.
    QTest::newRow("mirrored tag, upside down") << 7 << Q(QRectF(77, 9, 1300, 1300)) << 180.0 << 1.0;
    // 500x300 at its own ratio keeps its height 300 ≤ 600, so nothing is scaled.
    QTest::newRow("at full size") << 1 << Q(QRectF(1001, 999, 500, 300)) << 0.0 << 0.0;
  }
  // The reference path decodes the whole picture with the EXIF tag applied by autoTransform, then
  // rotates, crops, sizes with targetSize and scales smoothly, and compares the result with the
  // crop step's output.
  void decoderScalingMatchesTheWholeDecode() {
    QFETCH(int, orientation);
    QFETCH(std::optional<QRectF>, rect);
    QFETCH(double, rotation);
    QFETCH(double, ratio);
    const QByteArray bytes = withOrientation(jpegOf(textured(3000, 2000)), quint16(orientation));
    const auto result = qor::test::await(Crop::image({bytes, rect, rotation, ratio}));
    QVERIFY2(!result.failed(), qPrintable(result.error));
    const QImage out = QImage::fromData(result.jpeg, "jpeg");

    QImageReader reader;
    QBuffer buffer;
    buffer.setData(bytes);
    reader.setDevice(&buffer);
    reader.setAutoTransform(true);
    QImage whole = reader.read().transformed(QTransform().rotate(rotation));
    // QRectF::toRect rounds to the nearest pixel while the crop step drops fractions; every rect
    // in these rows is whole, so both agree.
    if (rect) whole = whole.copy(rect->toRect());
    const QSize target = Crop::targetSize(whole.size(), ratio);
    QCOMPARE(out.size(), target);
    const QImage expected = whole.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double diff = meanDifference(out, expected);
    // A mean below 4 of 255 per sample allows for two JPEG encodes and different scalers; the
    // value is printed if the check fails.
    QVERIFY2(diff < 4.0, qPrintable(QString::number(diff)));
  }

  void largePhotoReadScaledForShowing() {
    QSize full;
    // Tag 6 on the 8200x5500 photo: full receives the upright size and 2048 limits the longest
    // side, so 5500·2048/8200 = 1373.7, which the row expects as 1373.
    const QImage shown = Crop::readScaled(withOrientation(photo(QSize(8200, 5500)), 6), 2048, &full);
    QCOMPARE(full, QSize(5500, 8200));
    QCOMPARE(shown.size(), QSize(1373, 2048));
    QCOMPARE(qor::test::quadrantOf(shown.pixel(5, 5)), 2);  // turned right: bottom left on top
  }

  void undecodableBytesAreAnError_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("this is no picture at all");
    // Twenty bytes end before the frame header of even a small JPEG.
    QTest::newRow("truncated header") << jpegOf(filled(50, 50)).left(20);
  }
  void undecodableBytesAreAnError() {
    QFETCH(QByteArray, bytes);
    // With no crop and a plain ratio, the only way left to fail is decoding.
    const auto result = qor::test::await(Crop::image({bytes, {}, 0, 1.0}));
    QVERIFY(result.failed());
    QVERIFY(result.jpeg.isEmpty());
  }
};

QTEST_MAIN(TstCrop)
#include "tst_crop.moc"
