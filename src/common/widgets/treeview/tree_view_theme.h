// The look of a tree view. The owner gives a colour scheme and an icon theme
// (size and colour of the node icons); the rest is fixed.
//
//   TreeViewTheme theme{AppColors::scheme(), {.size = 20, .color = AppColors::secondary()}};
#pragma once

#include "common/style/schemes.h"
#include "common/style/text.h"

#include <QColor>

namespace qor {

struct IconThemeData {
  int size = 24;
  QColor color{};

  friend bool operator==(const IconThemeData& a, const IconThemeData& b) {
    return a.size == b.size && a.color == b.color;
  }
};

enum class ExpanderPosition { start };
enum class ExpanderType { plusMinus };
enum class ExpanderModifier { none };

// The expander of every row: a plus or minus sign at the start of a parent row.
struct ExpanderThemeData {
  ExpanderPosition position = ExpanderPosition::start;
  ExpanderType type = ExpanderType::plusMinus;
  int size = 20;
  QRgb color = 0xFF888888;
  ExpanderModifier modifier = ExpanderModifier::none;
  bool animated = true;

  // There is only the one value.
  friend bool operator==(const ExpanderThemeData&, const ExpanderThemeData&) { return true; }
};

bool sameScheme(const ColorScheme& a, const ColorScheme& b);

struct TreeViewTheme {
  static constexpr int kIconPadding = 5;
  static constexpr int kExpandSpeedMs = 80;

  ColorScheme colorScheme{};
  IconThemeData iconTheme{};
  ExpanderThemeData expanderTheme{};

  int iconPadding() const { return kIconPadding; }
  int expandSpeedMs() const { return kExpandSpeedMs; }
  // A leaf's label: the body style, plain.
  TextStyle labelStyle() const;
  // A parent's label: the same, bold (w700).
  TextStyle parentLabelStyle() const;

  // The active theme's scheme, icons 20 px in its secondary colour.
  static TreeViewTheme active();

  // Equal colour schemes and icon themes.
  friend bool operator==(const TreeViewTheme& a, const TreeViewTheme& b) {
    return sameScheme(a.colorScheme, b.colorScheme) && a.iconTheme == b.iconTheme;
  }
};

}  // namespace qor
