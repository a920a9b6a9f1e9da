// Which labels of the top-ten ring fit inside their slices: a label stands
// in the middle of its slice's band, so it needs the band's thickness for its
// height and the arc through the band's middle for its width. A label that
// does not fit is hidden rather than drawn over its neighbours.
#pragma once

#include <QSizeF>

#include <algorithm>
#include <numbers>

namespace qor::ring {

// `spanDegrees`: the slice's angle; `outerRadius`: the ring's radius in
// pixels; `hole`: the share of the radius left empty (0..1); `label`: the
// label's size in pixels.
inline bool labelFits(double spanDegrees, double outerRadius, double hole, const QSizeF& label) {
  if (spanDegrees <= 0 || outerRadius <= 0 || label.isEmpty()) return false;
  const double inner = outerRadius * std::clamp(hole, 0.0, 1.0);
  const double band = outerRadius - inner;
  const double middle = (outerRadius + inner) / 2;
  const double arc = std::min(spanDegrees, 180.0) * std::numbers::pi / 180.0 * middle;
  constexpr double kRoom = 4;  // a little space around the text
  return band >= label.height() + kRoom && arc >= label.width() + kRoom;
}

}  // namespace qor::ring
