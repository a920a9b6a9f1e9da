// The colour science and the generated schemes of the seed colour.
#include "common/style/hct.h"
#include "common/style/schemes.h"

#include <QTest>

#include <cmath>

using namespace qor;

namespace {

// Gives the distance on the hue circle, from 0 to 180 degrees: for 350 and 10, fmod gives 340 and
// min(340, 20) is 20; for 673.7 against 313.7, fmod(360, 360) is 0.
double hueDistance(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

// True when red, green and blue each lie within the tolerance of want; alpha is not compared.
bool near(const QColor& c, QRgb want, int tolerance) {
  const QColor w = QColor::fromRgb(want);
  return std::abs(c.red() - w.red()) <= tolerance && std::abs(c.green() - w.green()) <= tolerance &&
         std::abs(c.blue() - w.blue()) <= tolerance;
}

}  // namespace

class TestSchemes : public QObject {
  Q_OBJECT

 private slots:
  // CAM16 of the sRGB primaries and white under the standard viewing
  // conditions, as the published model gives them.
  void cam16_data() {
    // Each row is an opaque ARGB colour with its expected CAM16 hue, chroma and J; all three must
    // match within 0.05, the hue by circular distance.
    QTest::addColumn<uint>("argb");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("j");
    QTest::newRow("red") << 0xFFFF0000u << 27.408 << 113.357 << 46.445;
    QTest::newRow("green") << 0xFF00FF00u << 142.139 << 108.410 << 79.332;
    QTest::newRow("blue") << 0xFF0000FFu << 282.788 << 87.230 << 25.466;
    QTest::newRow("white") << 0xFFFFFFFFu << 209.492 << 2.869 << 100.0;
  }
  void cam16() {
    QFETCH(uint, argb);
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, j);
    const auto cam = hct::Cam16::fromArgb(argb);
    // QVERIFY2 prints the computed value when the check fails.
    QVERIFY2(hueDistance(cam.hue, hue) < 0.05, qPrintable(QString::number(cam.hue)));
    QVERIFY2(std::abs(cam.chroma - chroma) < 0.05, qPrintable(QString::number(cam.chroma)));
    QVERIFY2(std::abs(cam.j - j) < 0.05, qPrintable(QString::number(cam.j)));
  }

  void lstarOfGreysAndBlack() {
    // Black must give exactly 0; white is allowed 1e-6 of rounding.
    QCOMPARE(hct::lstarFromArgb(0xFF000000u), 0.0);
    QVERIFY(std::abs(hct::lstarFromArgb(0xFFFFFFFFu) - 100.0) < 1e-6);
    // sRGB 119 grey is the textbook mid grey, L* 50.
    QVERIFY(std::abs(hct::lstarFromArgb(0xFF777777u) - 50.0) < 0.1);
    // Goes from tone to ARGB and back at every step of 5 from 0 to 100; the 0.5 allowance covers
    // the 8-bit rounding of each channel.
    for (int t = 0; t <= 100; t += 5) {
      QVERIFY(std::abs(hct::lstarFromArgb(hct::argbFromLstar(t)) - t) < 0.5);
    }
  }

  // A solved colour has the asked tone and hue; its chroma is the one asked
  // for, or less only where sRGB has no such colour.
  void solveKeepsToneAndHue_data() {
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("tone");
    QTest::newRow("blue 40 in gamut") << 253.7 << 30.0 << 40.0;
    // A chroma of 120 at this hue and tone lies outside sRGB, so only the upper bound on chroma
    // applies here.
    QTest::newRow("blue 40 at the edge") << 253.7 << 120.0 << 40.0;
    QTest::newRow("red 50") << 25.0 << 84.0 << 50.0;
    QTest::newRow("yellow 90") << 100.0 << 60.0 << 90.0;
    QTest::newRow("green 10") << 142.0 << 40.0 << 10.0;
    // A hue of 673.7 must give the same colour as 313.7; hueDistance folds the difference back to
    // 0.
    QTest::newRow("hue past 360") << 313.7 + 360.0 << 24.0 << 30.0;
  }
  void solveKeepsToneAndHue() {
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, tone);
    const auto c = hct::Hct::fromArgb(hct::solve(hue, chroma, tone));
    QVERIFY2(std::abs(c.tone - tone) < 0.5, qPrintable(QString::number(c.tone)));
    QVERIFY2(hueDistance(c.hue, hue) < 2.0, qPrintable(QString::number(c.hue)));
    // Chroma may come out lower where the gamut ends, but never more than 1 above what was asked.
    QVERIFY(c.chroma <= chroma + 1.0);
    // Only the rows asking 30 or less must hit their chroma within 1; the rows asking 40, 60, 84
    // and 120 are checked only against the bound.
    if (chroma <= 30) QVERIFY2(std::abs(c.chroma - chroma) < 1.0, qPrintable(QString::number(c.chroma)));
  }

  void solveEndsAndNonsense() {
    // Tone 0 gives black and tone 100 or more gives white, whatever the hue and chroma.
    QCOMPARE(hct::solve(200, 50, 0), 0xFF000000u);
    QCOMPARE(hct::solve(200, 50, 100), 0xFFFFFFFFu);
    QCOMPARE(hct::solve(200, 50, 150), 0xFFFFFFFFu);
    // Zero chroma gives exactly the grey that argbFromLstar makes for that tone.
    QCOMPARE(hct::solve(200, 0, 50), hct::argbFromLstar(50));
    // A NaN hue yields black instead of an undefined colour.
    QCOMPARE(hct::solve(std::nan(""), 50, 50), 0xFF000000u);
  }

  // Pinned roles of the seed 0xFF2196F3 (each within 2 per channel): the
  // primary tones 40 and 80 of Material blue are the widely published
  // #0061A4 and #9ECAFF, and the error tones 40 and 80 of the fixed red
  // palette are #BA1A1A and #FFB4AB.
  void pinnedRoles() {
    const ColorScheme& l = lightColorScheme();
    const ColorScheme& d = darkColorScheme();
    // A tolerance of 2 per channel absorbs rounding in the computed tones.
    QVERIFY2(near(l.primary, 0xFF0061A4, 2), qPrintable(l.primary.name()));
    QVERIFY2(near(d.primary, 0xFF9ECAFF, 2), qPrintable(d.primary.name()));
    QVERIFY2(near(l.error, 0xFFBA1A1A, 2), qPrintable(l.error.name()));
    QVERIFY2(near(d.error, 0xFFFFB4AB, 2), qPrintable(d.error.name()));
    // These two roles are compared exactly, with no tolerance.
    QCOMPARE(l.onPrimary, QColor(Qt::white));
    QCOMPARE(l.shadow, QColor(Qt::black));
    QVERIFY(!l.dark);
    QVERIFY(d.dark);
  }

  // The schemes kept in the source are what the colour model computes.
  void keptSchemesMatchTheModel_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void keptSchemesMatchTheModel() {
    QFETCH(bool, dark);
    // The stored schemes are copied, and fromSeed recomputes the same roles from kSeedColor for
    // comparison.
    const ColorScheme kept = dark ? darkColorScheme() : lightColorScheme();
    const ColorScheme c = ColorScheme::fromSeed(kSeedColor, dark);
    QCOMPARE(kept.dark, c.dark);
// name() gives #rrggbb, so each role is compared on its red, green and blue only, without alpha.
#define SAME(role) QCOMPARE(kept.role.name(), c.role.name())
    SAME(primary); SAME(onPrimary); SAME(primaryContainer); SAME(onPrimaryContainer);
    SAME(secondary); SAME(onSecondary); SAME(secondaryContainer); SAME(onSecondaryContainer);
    SAME(tertiary); SAME(onTertiary); SAME(tertiaryContainer); SAME(onTertiaryContainer);
    SAME(error); SAME(onError); SAME(errorContainer); SAME(onErrorContainer);
    SAME(background); SAME(onBackground); SAME(surface); SAME(onSurface);
    SAME(surfaceVariant); SAME(onSurfaceVariant); SAME(surfaceContainerLowest);
    SAME(surfaceContainerLow); SAME(surfaceContainer); SAME(surfaceContainerHigh);
    SAME(surfaceContainerHighest); SAME(outline); SAME(outlineVariant); SAME(inverseSurface);
    SAME(onInverseSurface); SAME(inversePrimary); SAME(shadow); SAME(scrim);
#undef SAME
  }

  // Every role sits at its tone, on the hue of its palette.
  void rolesAtTheirTones_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<double>("tone");
    QTest::addColumn<double>("hueShift");  // from the seed's hue; <0 when greyish
    const ColorScheme& l = lightColorScheme();
    const ColorScheme& d = darkColorScheme();
    // Primary and secondary roles sit on the seed hue (shift 0), tertiary at seed hue + 60, and -1
    // marks neutral roles that only need low chroma.
    QTest::newRow("light primary") << l.primary << 40.0 << 0.0;
    QTest::newRow("light primaryContainer") << l.primaryContainer << 90.0 << 0.0;
    QTest::newRow("light onPrimaryContainer") << l.onPrimaryContainer << 10.0 << 0.0;
    QTest::newRow("light secondary") << l.secondary << 40.0 << 0.0;
    QTest::newRow("light tertiary") << l.tertiary << 40.0 << 60.0;
    QTest::newRow("light surface") << l.surface << 98.0 << -1.0;
    QTest::newRow("light background") << l.background << 98.0 << -1.0;
    QTest::newRow("light onSurface") << l.onSurface << 10.0 << -1.0;
    QTest::newRow("light surfaceContainerHighest") << l.surfaceContainerHighest << 90.0 << -1.0;
    QTest::newRow("light outline") << l.outline << 50.0 << -1.0;
    QTest::newRow("light outlineVariant") << l.outlineVariant << 80.0 << -1.0;
    QTest::newRow("light inverseSurface") << l.inverseSurface << 20.0 << -1.0;
    QTest::newRow("dark primary") << d.primary << 80.0 << 0.0;
    QTest::newRow("dark onPrimary") << d.onPrimary << 20.0 << 0.0;
    QTest::newRow("dark primaryContainer") << d.primaryContainer << 30.0 << 0.0;
    QTest::newRow("dark secondary") << d.secondary << 80.0 << 0.0;
    QTest::newRow("dark surface") << d.surface << 6.0 << -1.0;
    QTest::newRow("dark onSurface") << d.onSurface << 90.0 << -1.0;
    QTest::newRow("dark surfaceContainerHighest") << d.surfaceContainerHighest << 22.0 << -1.0;
    QTest::newRow("dark outline") << d.outline << 60.0 << -1.0;
  }
  void rolesAtTheirTones() {
    QFETCH(QColor, color);
    QFETCH(double, tone);
    QFETCH(double, hueShift);
    const auto c = hct::Hct::fromArgb(color.rgb());
    // The tone must lie within 0.6 of the role's target.
    QVERIFY2(std::abs(c.tone - tone) < 0.6, qPrintable(QString::number(c.tone)));
    // For neutral roles, the hue is not checked, only that chroma stays under 10.
    if (hueShift < 0) {
      QVERIFY2(c.chroma < 10, qPrintable(QString::number(c.chroma)));  // near grey
      return;
    }
    const double seedHue = hct::Hct::fromArgb(kSeedColor).hue;
    // The target may go past 360, for example a seed hue of 330 + 60 gives 390; hueDistance folds
    // it back, so 30 counts as a match.
    QVERIFY2(hueDistance(c.hue, seedHue + hueShift) < 3.0, qPrintable(QString::number(c.hue)));
  }
};

// No application object is created; the colour model and schemes are computed without one.
QTEST_APPLESS_MAIN(TestSchemes)
#include "tst_schemes.moc"
