/*
 * Supplies the out-of-line parts of the tree view theme: comparing colour schemes, the two label
 * styles and the active theme. sameScheme backs TreeViewTheme's operator==, so two themes are
 * equal when their schemes match role by role and their icon themes match.
 */
#include "common/widgets/treeview/tree_view_theme.h"

#include "common/style/colors.h"

namespace qor {

bool sameScheme(const ColorScheme& a, const ColorScheme& b) {
  // Pointers to the QColor members that are compared; a role left out of this table is never
  // compared, so two schemes that differ only in that role count as equal.
  const QColor ColorScheme::*roles[] = {
      &ColorScheme::primary,         &ColorScheme::onPrimary,
      &ColorScheme::primaryContainer, &ColorScheme::onPrimaryContainer,
      &ColorScheme::secondary,       &ColorScheme::onSecondary,
      &ColorScheme::secondaryContainer, &ColorScheme::onSecondaryContainer,
      &ColorScheme::tertiary,        &ColorScheme::onTertiary,
      &ColorScheme::tertiaryContainer, &ColorScheme::onTertiaryContainer,
      &ColorScheme::error,           &ColorScheme::onError,
      &ColorScheme::errorContainer,  &ColorScheme::onErrorContainer,
      &ColorScheme::background,      &ColorScheme::onBackground,
      &ColorScheme::surface,         &ColorScheme::onSurface,
      &ColorScheme::surfaceVariant,  &ColorScheme::onSurfaceVariant,
      &ColorScheme::surfaceContainerLowest, &ColorScheme::surfaceContainerLow,
      &ColorScheme::surfaceContainer, &ColorScheme::surfaceContainerHigh,
      &ColorScheme::surfaceContainerHighest, &ColorScheme::outline,
      &ColorScheme::outlineVariant,  &ColorScheme::inverseSurface,
      &ColorScheme::onInverseSurface, &ColorScheme::inversePrimary,
      &ColorScheme::shadow,          &ColorScheme::scrim,
  };
  // The dark flag is not a QColor, so it cannot go in the table and is checked on its own first.
  if (a.dark != b.dark) return false;
  for (auto role : roles) {
    if (a.*role != b.*role) return false;
  }
  return true;
}

TextStyle TreeViewTheme::labelStyle() const { return AppTextStyles::bodyMedium().withWeight(400); }

// Built on labelStyle, so any change to the body style reaches both labels; only the weight
// differs, 700 against 400.
TextStyle TreeViewTheme::parentLabelStyle() const { return labelStyle().withWeight(700); }

TreeViewTheme TreeViewTheme::active() {
  // The expander theme keeps its defaults; it has only one value and plays no part in equality.
  return TreeViewTheme{AppColors::scheme(), {.size = 20, .color = AppColors::secondary()}, {}};
}

}  // namespace qor
