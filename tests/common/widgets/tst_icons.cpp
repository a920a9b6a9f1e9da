// Glyph lookup, glyph drawing with and without the font, and IconWidget's
// three kinds of source.
#include "common/style/colors.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/icons.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace qor;

namespace {

// Counts every pixel whose alpha is above zero, so a fully transparent or null image gives 0.
int opaquePixels(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
  }
  return n;
}

// Every visible pixel has the colour `c` (as painted source-in).
bool allOfColour(const QImage& img, const QColor& c) {
  // Converting to ARGB32 first lets pixel() be read the same way whatever format the pixmap came
  // in.
  const QImage i = img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < i.height(); ++y) {
    for (int x = 0; x < i.width(); ++x) {
      const QRgb p = i.pixel(x, y);
      // Pixels with alpha under 200 are skipped, so the soft, blended edges of a glyph or a scaled
      // picture cannot fail the check. Only the solid interior is compared.
      if (qAlpha(p) < 200) continue;
      // Each channel may differ by at most 2 from `c`, which absorbs rounding in painting and
      // scaling.
      if (qAbs(qRed(p) - c.red()) > 2 || qAbs(qGreen(p) - c.green()) > 2 ||
          qAbs(qBlue(p) - c.blue()) > 2)
        return false;
    }
  }
  return true;
}

}  // namespace

class TstIcons : public QObject {
  Q_OBJECT

 private slots:
  // A test that forces the font to look missing is undone here, so every later test sees the real
  // font state again.
  void cleanup() { icons::setFontMissingForTest(false); }
  void knownNames_data();
  void knownNames();
  void unknownNameIsNull();
  void glyphDrawsInColour();
  void missingFontDrawsPlaceholder();
  void iconWidgetSources_data();
  void iconWidgetSources();
  void missingFilesDrawNothing();
};

// Each row pairs a name with the code that icons::glyph must return for it.
void TstIcons::knownNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<uint>("code");
  QTest::newRow("menu_open") << "menu_open" << 0xe9bdu;
  QTest::newRow("search") << "search" << 0xe8b6u;
  QTest::newRow("power_settings_new") << "power_settings_new" << 0xe8acu;
  QTest::newRow("delete_outline") << "delete_outline" << 0xe92eu;
  QTest::newRow("arrow_upward") << "arrow_upward" << 0xe5d8u;
  QTest::newRow("star") << "star" << 0xe838u;
}

void TstIcons::knownNames() {
  QFETCH(QString, name);
  QFETCH(uint, code);
  QCOMPARE(uint(icons::glyph(name).code), code);
  // Every name the console's screens use is in the table.
  for (const char* n : {"speed", "card_giftcard", "widgets", "rocket_launch", "health_and_safety",
                        "storefront", "manage_accounts", "face_unlock", "notifications", "logout",
                        "exit_to_app", "clear", "cancel", "add", "delete", "edit", "refresh",
                        "check", "close", "arrow_downward", "expand_more", "chevron_right", "male",
                        "female", "add_business", "person_add", "verified", "save", "sync"}) {
    // Passing the name as the message makes a failure say which name is absent from the table.
    QVERIFY2(!icons::glyph(n).isNull(), n);
  }
  const QStringList all = icons::names();
  // names() must come back already sorted.
  QVERIFY(std::is_sorted(all.begin(), all.end()));
}

void TstIcons::unknownNameIsNull() {
  QVERIFY(icons::glyph("no_such_icon").isNull());
  QVERIFY(icons::glyph("").isNull());
  // The lookup is case sensitive: an upper-case spelling of a known name finds nothing.
  QVERIFY(icons::glyph("SEARCH").isNull());  // names are lower case
}

void TstIcons::glyphDrawsInColour() {
  // Skipped, not failed, where the font is absent, because the drawn pixels below depend on it.
  if (!icons::available()) QSKIP("the icon font is not installed");
  const QImage img = icons::pixmap("search", Qt::red, 24).toImage();
  QCOMPARE(img.size(), QSize(24, 24));
  // More than 20 opaque pixels out of 576 shows that the glyph was really drawn and is not blank.
  QVERIFY(opaquePixels(img) > 20);
  QVERIFY(allOfColour(img, Qt::red));
  // At a device pixel ratio of 2.0, a request for 24 gives a 48 x 48 pixmap. It carries ratio 2,
  // so it still lays out at 24.
  const QPixmap hi = icons::pixmap("search", Qt::red, 24, 2.0);
  QCOMPARE(hi.size(), QSize(48, 48));
  QCOMPARE(hi.devicePixelRatio(), 2.0);
  QVERIFY(!icons::icon("search", Qt::red, 24).isNull());
}

void TstIcons::missingFontDrawsPlaceholder() {
  icons::setFontMissingForTest(true);
  QVERIFY(!icons::available());
  const QImage img = icons::pixmap("search", Qt::blue, 24).toImage();
  // With the font marked missing, a known name still yields a visible placeholder.
  QVERIFY(opaquePixels(img) > 0);  // something neutral, never nothing or a crash
  const QImage unknown = icons::pixmap(Glyph(), Qt::blue, 24).toImage();
  // A null Glyph draws the same number of opaque pixels as the known name did, so both fall back
  // to one placeholder.
  QCOMPARE(opaquePixels(img), opaquePixels(unknown));  // the same placeholder
  // Both calls pass if nothing crashes: one with a painter that never began, one with no painter
  // at all.
  QPainter p;  // an inactive painter is ignored
  icons::paint(&p, QRectF(0, 0, 10, 10), icons::glyph("add"), Qt::red, 10);
  icons::paint(nullptr, QRectF(0, 0, 10, 10), icons::glyph("add"), Qt::red, 10);
}

void TstIcons::iconWidgetSources_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("tinted");
  // The two kinds of source are each tried with and without a tint colour.
  QTest::newRow("svg in the given colour") << "svg" << true;
  QTest::newRow("svg in on-surface") << "svg" << false;
  QTest::newRow("picture, tinted") << "image" << true;
  QTest::newRow("picture as it is") << "image" << false;
}

void TstIcons::iconWidgetSources() {
  QFETCH(QString, kind);
  QFETCH(bool, tinted);
  // The temporary directory and the files written into it are removed when it goes out of scope at
  // the end of the test.
  QTemporaryDir dir;
  QString path;
  if (kind == "svg") {
    path = dir.filePath("dot.svg");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A 10 x 10 SVG filled entirely with green. Rendered at 20, every one of its 400 pixels should
    // be opaque.
    f.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
            R"(<rect width="10" height="10" fill="#00ff00"/></svg>)");
  } else {
    path = dir.filePath("wide.png");
    // A 40 x 20 picture, twice as wide as it is tall, so fitting it into a square leaves empty
    // bands.
    QImage wide(40, 20, QImage::Format_ARGB32);
    wide.fill(QColor(0, 255, 0));
    QVERIFY(wide.save(path));
  }
  const auto type = kind == "svg" ? IconWidgetType::svg : IconWidgetType::image;
  IconWidget w(type, {.path = path, .size = 20,
                      .color = tinted ? std::optional<QColor>(Qt::magenta) : std::nullopt});
  QCOMPARE(w.size(), QSize(20, 20));
  const QImage img = w.rendered().toImage();
  QCOMPARE(img.size(), QSize(20, 20));
  // The tint wins when one is given. An untinted SVG takes onSurface, and an untinted picture
  // keeps its own green.
  QColor expected = tinted ? QColor(Qt::magenta) : QColor(0, 255, 0);
  if (kind == "svg" && !tinted) expected = AppColors::onSurface();
  QVERIFY(allOfColour(img, expected));
  if (kind == "image") {
    // 40 x 20 scaled to fit in 20 x 20: 20 x 10, centred, the rest clear.
    QCOMPARE(qAlpha(img.pixel(10, 2)), 0);
    QVERIFY(qAlpha(img.pixel(10, 10)) > 0);
  } else {
    // 20 x 20 = 400, so the SVG covers the whole square.
    QCOMPARE(opaquePixels(img), 400);
  }
}

void TstIcons::missingFilesDrawNothing() {
  // A missing file gives a null rendering instead of an error. Showing and repainting such a
  // widget must not crash.
  IconWidget svg(IconWidgetType::svg, {.path = "assets/svgs/none.svg", .size = 24});
  IconWidget img(IconWidgetType::image, {.path = "/nowhere/x.png", .size = 24});
  QVERIFY(svg.rendered().isNull());
  QVERIFY(img.rendered().isNull());
  svg.show();
  svg.repaint();
  IconWidget glyph(IconWidgetType::icon, {.icon = icons::glyph("edit"), .size = 16});
  // A glyph icon given no colour takes AppColors::secondary().
  QCOMPARE(glyph.color(), AppColors::secondary());
  QVERIFY(!glyph.rendered().isNull());
  // An empty path stays empty, and an absolute path is returned unchanged.
  QCOMPARE(assetPath(QString()), QString());
  QCOMPARE(assetPath("/abs/x.png"), QStringLiteral("/abs/x.png"));
}

QTEST_MAIN(TstIcons)
#include "tst_icons.moc"
