#include "common/style/colors.h"

#include "common/style/theme.h"


namespace qor {

namespace {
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

}  // namespace qor
