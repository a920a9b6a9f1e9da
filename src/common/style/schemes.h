// The console's two colour schemes, generated from one seed colour: tonal
// palettes of the seed (see hct.h) and the standard tone of each role.
// Needs QtGui only.
#pragma once

#include <QColor>

namespace qor {

// The seed of the console's schemes (Material blue).
inline constexpr QRgb kSeedColor = 0xFF2196F3;

struct ColorScheme {
  bool dark = false;
  QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
  QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
  QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
  QColor error, onError, errorContainer, onErrorContainer;
  QColor background, onBackground;
  QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
  QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer;
  QColor surfaceContainerHigh, surfaceContainerHighest;
  QColor outline, outlineVariant;
  QColor inverseSurface, onInverseSurface, inversePrimary;
  QColor shadow, scrim;

  // The scheme of a seed colour for light or dark brightness.
  static ColorScheme fromSeed(QRgb seed, bool dark);
};

// The schemes of kSeedColor, built on first use.
const ColorScheme& lightColorScheme();
const ColorScheme& darkColorScheme();

}  // namespace qor
