// The application's look: one colour scheme (schemes.h) turned into a palette
// and a compact style sheet on the Fusion style, plus the values that screens
// read for what a palette cannot say (app bar, body text).
//
//   qor::AppTheme::apply(Config::to().isDarkModel());   // once, at start
//   const auto& bar = qor::AppTheme::active().appBar;    // title font, icon size
#pragma once

#include "common/style/schemes.h"
#include "common/style/text.h"

#include <QPalette>
#include <QString>

namespace qor {

struct AppBarStyle {
  int iconSize = 22;
  QColor iconColor;       // primary
  int titleSize = 15;     // px
  int titleWeight = 500;
  QColor titleColor;      // primary
  QColor background;      // surface

  QFont titleFont() const;
};

class AppTheme {
 public:
  ColorScheme scheme;
  QPalette palette;
  QString styleSheet;
  AppBarStyle appBar;
  TextStyle bodyLarge;
  TextStyle bodyMedium;

  static const AppTheme& light();
  static const AppTheme& dark();

  // The theme last applied; light until apply() is called.
  static const AppTheme& active();
  static bool isDark();

  // Puts the Fusion style, the palette and the style sheet of the light or
  // dark theme on the running QApplication and makes it the active theme.
  static void apply(bool dark);

  static AppTheme build(const ColorScheme& scheme);
};

}  // namespace qor
