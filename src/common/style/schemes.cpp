/*
 * Builds a full set of colour roles from one seed. It makes six tonal palettes in hue/chroma/tone
 * space and reads each role at a fixed tone, one tone for light and another for dark. The
 * console's own two schemes are fixed tables, built on the first call to lightColorScheme() or
 * darkColorScheme(); fromSeed() computes the roles for any seed.
 */
#include "common/style/schemes.h"

#include "common/style/hct.h"

#include <algorithm>

namespace qor {

ColorScheme ColorScheme::fromSeed(QRgb seed, bool dark) {
  // The alpha byte is forced to opaque, so a seed written without alpha converts the same as its
  // opaque form.
  const hct::Hct key = hct::Hct::fromArgb(seed | 0xFF000000u);
  // One palette per key colour: the seed's own hue at a vivid chroma, a muted
  // one for secondary roles, a neighbouring hue for tertiary ones, near-greys
  // for surfaces and a fixed red for errors.
  const hct::TonalPalette a1(key.hue, std::max(48.0, key.chroma));
  const hct::TonalPalette a2(key.hue, 16.0);
  // The hue may pass 360 (a seed at 320 gives 380); solve() wraps it, in that case to 20.
  const hct::TonalPalette a3(key.hue + 60.0, 24.0);
  const hct::TonalPalette n1(key.hue, 4.0);
  const hct::TonalPalette n2(key.hue, 8.0);
  // The error palette ignores the seed and uses hue 25 and chroma 84 in every scheme.
  const hct::TonalPalette er(25.0, 84.0);
  // Each call solves the colour model afresh, so fromSeed() runs one solve per role it sets.
  auto c = [](const hct::TonalPalette& p, double tone) { return QColor::fromRgb(p.tone(tone)); };
  // Tone in the light scheme, tone in the dark one.
  auto t = [dark](double light, double darkTone) { return dark ? darkTone : light; };

  ColorScheme s;
  s.dark = dark;
  // Primary sits at tone 40 in light and 80 in dark, and its on-colour at the opposite end (100 or
  // 20), which keeps the pair far apart in lightness in both schemes.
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
  // Background and its on-colour are copies of the surface roles, not separate solves.
  s.background = s.surface;
  s.onBackground = s.onSurface;
  s.surfaceVariant = c(n2, t(90, 30));
  s.onSurfaceVariant = c(n2, t(30, 80));
  // The five container tones run from 100 down to 90 in light and from 4 up to 22 in dark, so a
  // higher container is darker in light and lighter in dark.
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
  // Tone 0 takes the early return in solve(), giving opaque black whatever the palette's hue and
  // chroma.
  s.shadow = c(n1, 0);
  s.scrim = c(n1, 0);
  return s;
}

// The schemes of the console's seed are computed once, when the console is
// written, and kept here: solving the colour model at every start costs more
// than the rest of start-up. tst_schemes checks them against fromSeed().
namespace {
// One literal per role. QColor::fromRgb(QRgb) ignores the alpha byte, so these six-digit values
// come out opaque.
ColorScheme bakedLight() {
  ColorScheme s;
  s.dark = false;
  s.primary = QColor::fromRgb(0x0061A4);
  s.onPrimary = QColor::fromRgb(0xFFFFFF);
  s.primaryContainer = QColor::fromRgb(0xD1E4FF);
  s.onPrimaryContainer = QColor::fromRgb(0x001D36);
  s.secondary = QColor::fromRgb(0x535F70);
  s.onSecondary = QColor::fromRgb(0xFFFFFF);
  s.secondaryContainer = QColor::fromRgb(0xD7E3F7);
  s.onSecondaryContainer = QColor::fromRgb(0x101C2B);
  s.tertiary = QColor::fromRgb(0x6B5778);
  s.onTertiary = QColor::fromRgb(0xFFFFFF);
  s.tertiaryContainer = QColor::fromRgb(0xF2DAFF);
  s.onTertiaryContainer = QColor::fromRgb(0x251431);
  s.error = QColor::fromRgb(0xBA1A1A);
  s.onError = QColor::fromRgb(0xFFFFFF);
  s.errorContainer = QColor::fromRgb(0xFFDAD6);
  s.onErrorContainer = QColor::fromRgb(0x410002);
  s.background = QColor::fromRgb(0xFAF9FC);
  s.onBackground = QColor::fromRgb(0x1A1C1E);
  s.surface = QColor::fromRgb(0xFAF9FC);
  s.onSurface = QColor::fromRgb(0x1A1C1E);
  s.surfaceVariant = QColor::fromRgb(0xDFE2EB);
  s.onSurfaceVariant = QColor::fromRgb(0x43474E);
  s.surfaceContainerLowest = QColor::fromRgb(0xFFFFFF);
  s.surfaceContainerLow = QColor::fromRgb(0xF4F3F7);
  s.surfaceContainer = QColor::fromRgb(0xEEEDF1);
  s.surfaceContainerHigh = QColor::fromRgb(0xE8E8EB);
  s.surfaceContainerHighest = QColor::fromRgb(0xE2E2E6);
  s.outline = QColor::fromRgb(0x73777F);
  s.outlineVariant = QColor::fromRgb(0xC3C7CF);
  s.inverseSurface = QColor::fromRgb(0x2F3033);
  s.onInverseSurface = QColor::fromRgb(0xF1F0F4);
  s.inversePrimary = QColor::fromRgb(0x9ECAFF);
  s.shadow = QColor::fromRgb(0x000000);
  s.scrim = QColor::fromRgb(0x000000);
  return s;
}

ColorScheme bakedDark() {
  ColorScheme s;
  s.dark = true;
  s.primary = QColor::fromRgb(0x9ECAFF);
  s.onPrimary = QColor::fromRgb(0x003258);
  s.primaryContainer = QColor::fromRgb(0x00497D);
  s.onPrimaryContainer = QColor::fromRgb(0xD1E4FF);
  s.secondary = QColor::fromRgb(0xBBC7DB);
  s.onSecondary = QColor::fromRgb(0x253140);
  s.secondaryContainer = QColor::fromRgb(0x3B4858);
  s.onSecondaryContainer = QColor::fromRgb(0xD7E3F7);
  s.tertiary = QColor::fromRgb(0xD6BEE4);
  s.onTertiary = QColor::fromRgb(0x3B2948);
  s.tertiaryContainer = QColor::fromRgb(0x523F5F);
  s.onTertiaryContainer = QColor::fromRgb(0xF2DAFF);
  s.error = QColor::fromRgb(0xFFB4AB);
  s.onError = QColor::fromRgb(0x690005);
  s.errorContainer = QColor::fromRgb(0x93000A);
  s.onErrorContainer = QColor::fromRgb(0xFFDAD6);
  s.background = QColor::fromRgb(0x121316);
  s.onBackground = QColor::fromRgb(0xE2E2E6);
  s.surface = QColor::fromRgb(0x121316);
  s.onSurface = QColor::fromRgb(0xE2E2E6);
  s.surfaceVariant = QColor::fromRgb(0x43474E);
  s.onSurfaceVariant = QColor::fromRgb(0xC3C7CF);
  s.surfaceContainerLowest = QColor::fromRgb(0x0D0E11);
  s.surfaceContainerLow = QColor::fromRgb(0x1A1C1E);
  s.surfaceContainer = QColor::fromRgb(0x1E2022);
  s.surfaceContainerHigh = QColor::fromRgb(0x282A2D);
  s.surfaceContainerHighest = QColor::fromRgb(0x333538);
  s.outline = QColor::fromRgb(0x8D9199);
  s.outlineVariant = QColor::fromRgb(0x43474E);
  s.inverseSurface = QColor::fromRgb(0xE2E2E6);
  s.onInverseSurface = QColor::fromRgb(0x2F3033);
  s.inversePrimary = QColor::fromRgb(0x0061A4);
  s.shadow = QColor::fromRgb(0x000000);
  s.scrim = QColor::fromRgb(0x000000);
  return s;
}
}  // namespace

// Built at the first call and kept for the life of the process, so the returned reference stays
// valid throughout.
const ColorScheme& lightColorScheme() {
  static const ColorScheme s = bakedLight();
  return s;
}

const ColorScheme& darkColorScheme() {
  static const ColorScheme s = bakedDark();
  return s;
}

}  // namespace qor
