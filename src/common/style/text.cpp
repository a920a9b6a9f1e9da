/*
 * TextStyle values are built by of() and changed by the with...() methods, each of which returns a
 * modified copy. applyTo() then sets a widget's font and, when the colour is valid, the active and
 * inactive text roles of its palette. The body styles are read from the active theme at each call.
 */
#include "common/style/text.h"

#include "common/style/theme.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qor {

TextStyle TextStyle::of(int px, int weight, const QColor& color) {
  TextStyle s;
  // Only size and weight are set: the family comes from wherever it is used.
  s.font = QFont();
  s.font.setPixelSize(std::max(1, px));
  s.font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
  s.color = color;
  return s;
}

TextStyle TextStyle::withSize(int px) const {
  TextStyle s = *this;
  px = std::max(1, px);
  const int old = font.pixelSize();
  // The line height scales with the size: 20 at 16 px becomes 30 at 24 px. With no line height, or
  // with a font sized in points (pixelSize() is -1), it is left as it was.
  if (lineHeight > 0 && old > 0) s.lineHeight = int(std::lround(double(lineHeight) * px / old));
  s.font.setPixelSize(px);
  return s;
}

TextStyle TextStyle::withWeight(int weight) const {
  TextStyle s = *this;
  s.font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
  return s;
}

TextStyle TextStyle::withColor(const QColor& c) const {
  TextStyle s = *this;
  s.color = c;
  return s;
}

void TextStyle::applyTo(QWidget* w) const {
  if (!w) return;
  w->setFont(font);
  if (!color.isValid()) return;
  QPalette p = w->palette();
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Active, role, color);
    p.setColor(QPalette::Inactive, role, color);
  }
  w->setPalette(p);
}

TextStyle AppTextStyles::bodyLarge() { return AppTheme::active().bodyLarge; }

TextStyle AppTextStyles::bodyMedium() { return AppTheme::active().bodyMedium; }

}  // namespace qor
