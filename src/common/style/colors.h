// Colours of the active theme, read when asked (AppTheme::apply changes them,
// except highlight()).
//
//   label->setStyleSheet(QString("color:%1").arg(AppColors::secondary().name()));
//   QColor c = AppColors::scheme().onPrimaryContainer;   // any other role
#pragma once

#include "common/style/schemes.h"

namespace qor {

class AppColors {
 public:
  static const ColorScheme& scheme();  // the active scheme, for the other roles

  static QColor primary();
  static QColor onPrimary();
  static QColor secondary();
  static QColor onSecondary();
  static QColor onSurface();
  static QColor background();        // the surface colour
  static QColor surfaceVariant();    // the highest surface container
  static QColor outline();
  static QColor primaryContainer();
  // Chosen at the first call and kept for the rest of the process: yellow 500
  // (#FFEB3B) when the dark theme is active then, else orange 500 (#FF9800).
  static QColor highlight();

  // `preferred` where it reads on `surface` (a contrast ratio of 4.5 or more),
  // else the on-surface colour of the scheme whose surfaces are like
  // `surface`: for a text or mark on a surface of fixed colour.
  static QColor readableOn(const QColor& surface, const QColor& preferred);
  // The contrast ratio of two colours, 1 (none) to 21.
  static double contrast(const QColor& a, const QColor& b);
};

}  // namespace qor
