/*
 * Reads each colour role from the active theme's scheme at call time, and fills unset roles from a
 * related role. It also measures contrast from relative luminance, so readableOn can replace an
 * unreadable colour with a scheme's on-surface text colour.
 */
#include "common/style/colors.h"

#include "common/style/theme.h"

#include <algorithm>
#include <cmath>


namespace qor {

namespace {
// A default-constructed QColor is invalid, so any unset scheme role takes the fallback.
QColor either(const QColor& c, const QColor& fallback) { return c.isValid() ? c : fallback; }
}  // namespace

const ColorScheme& AppColors::scheme() { return AppTheme::active().scheme; }

QColor AppColors::primary() { return scheme().primary; }
QColor AppColors::onPrimary() { return scheme().onPrimary; }
QColor AppColors::secondary() { return scheme().secondary; }
QColor AppColors::onSecondary() { return scheme().onSecondary; }
QColor AppColors::onSurface() { return scheme().onSurface; }
QColor AppColors::background() { return scheme().surface; }

QColor AppColors::surfaceVariant() {
  return either(scheme().surfaceContainerHighest, scheme().surface);
}

QColor AppColors::outline() { return either(scheme().outline, scheme().onBackground); }

QColor AppColors::primaryContainer() {
  return either(scheme().primaryContainer, scheme().primary);
}

QColor AppColors::highlight() {
  static const QColor chosen = AppTheme::isDark() ? QColor(0xFF, 0xEB, 0x3B)   // yellow 500
                                                  : QColor(0xFF, 0x98, 0x00);  // orange 500
  return chosen;
}

namespace {
double luminance(const QColor& c) {
  auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
}
}  // namespace

double AppColors::contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  // The order of the arguments does not matter: white on black gives (1 + 0.05) / (0 + 0.05) = 21,
  // and a colour on itself gives 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor AppColors::readableOn(const QColor& surface, const QColor& preferred) {
  if (contrast(preferred, surface) >= 4.5) return preferred;
  // A surface with luminance above 0.18 counts as light and gets the light scheme's text colour.
  return luminance(surface) > 0.18 ? lightColorScheme().onSurface : darkColorScheme().onSurface;
}

}  // namespace qor
