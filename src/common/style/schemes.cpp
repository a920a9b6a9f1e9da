#include "common/style/schemes.h"

#include "common/style/hct.h"

#include <algorithm>

namespace qor {

ColorScheme ColorScheme::fromSeed(QRgb seed, bool dark) {
  const hct::Hct key = hct::Hct::fromArgb(seed | 0xFF000000u);
  // One palette per key colour: the seed's own hue at a vivid chroma, a muted
  // one for secondary roles, a neighbouring hue for tertiary ones, near-greys
  // for surfaces and a fixed red for errors.
  const hct::TonalPalette a1(key.hue, std::max(48.0, key.chroma));
  const hct::TonalPalette a2(key.hue, 16.0);
  const hct::TonalPalette a3(key.hue + 60.0, 24.0);
  const hct::TonalPalette n1(key.hue, 4.0);
  const hct::TonalPalette n2(key.hue, 8.0);
  const hct::TonalPalette er(25.0, 84.0);
  auto c = [](const hct::TonalPalette& p, double tone) { return QColor::fromRgb(p.tone(tone)); };
  // Tone in the light scheme, tone in the dark one.
  auto t = [dark](double light, double darkTone) { return dark ? darkTone : light; };

  ColorScheme s;
  s.dark = dark;
  s.primary = c(a1, t(40, 80));
  s.onPrimary = c(a1, t(100, 20));
  s.primaryContainer = c(a1, t(90, 30));
  s.onPrimaryContainer = c(a1, t(10, 90));
  s.secondary = c(a2, t(40, 80));
  s.onSecondary = c(a2, t(100, 20));
  s.secondaryContainer = c(a2, t(90, 30));
  s.onSecondaryContainer = c(a2, t(10, 90));
  s.tertiary = c(a3, t(40, 80));
  s.onTertiary = c(a3, t(100, 20));
  s.tertiaryContainer = c(a3, t(90, 30));
  s.onTertiaryContainer = c(a3, t(10, 90));
  s.error = c(er, t(40, 80));
  s.onError = c(er, t(100, 20));
  s.errorContainer = c(er, t(90, 30));
  s.onErrorContainer = c(er, t(10, 90));
  s.surface = c(n1, t(98, 6));
  s.onSurface = c(n1, t(10, 90));
  s.background = s.surface;
  s.onBackground = s.onSurface;
  s.surfaceVariant = c(n2, t(90, 30));
  s.onSurfaceVariant = c(n2, t(30, 80));
  s.surfaceContainerLowest = c(n1, t(100, 4));
  s.surfaceContainerLow = c(n1, t(96, 10));
  s.surfaceContainer = c(n1, t(94, 12));
  s.surfaceContainerHigh = c(n1, t(92, 17));
  s.surfaceContainerHighest = c(n1, t(90, 22));
  s.outline = c(n2, t(50, 60));
  s.outlineVariant = c(n2, t(80, 30));
  s.inverseSurface = c(n1, t(20, 90));
  s.onInverseSurface = c(n1, t(95, 20));
  s.inversePrimary = c(a1, t(80, 40));
  s.shadow = c(n1, 0);
  s.scrim = c(n1, 0);
  return s;
}

const ColorScheme& lightColorScheme() {
  static const ColorScheme s = ColorScheme::fromSeed(kSeedColor, false);
  return s;
}

const ColorScheme& darkColorScheme() {
  static const ColorScheme s = ColorScheme::fromSeed(kSeedColor, true);
  return s;
}

}  // namespace qor
