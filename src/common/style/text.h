// Text styles of the active theme.
//
//   auto s = AppTextStyles::bodyMedium().withWeight(300).withColor(AppColors::secondary());
//   s.applyTo(label);                 // font and text colour of a widget
//   QFont f = AppTextStyles::bodyLarge().font;
#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace qor {

struct TextStyle {
  QFont font;
  QColor color;
  int lineHeight = 0;  // px; 0 when the style leaves it to the font

  // A style of `px` pixels and `weight` (CSS scale: 300, 400, 500, 700) in
  // `color`, on the application's font family.
  static TextStyle of(int px, int weight = 400, const QColor& color = {});

  TextStyle withSize(int px) const;     // pixel size; the line height keeps its ratio
  TextStyle withWeight(int weight) const;
  TextStyle withColor(const QColor& color) const;

  // Sets the widget's font and the text colours of its palette (an invalid
  // colour leaves the palette alone).
  void applyTo(QWidget* w) const;
};

class AppTextStyles {
 public:
  // 16 px on 24 px lines, weight 400, in the on-surface colour.
  static TextStyle bodyLarge();
  // 14 px on 20 px lines, weight 400, in the on-surface colour.
  static TextStyle bodyMedium();
};

}  // namespace qor
