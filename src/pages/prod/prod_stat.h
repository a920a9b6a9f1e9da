// The text of a product's state, the same on the grid tile and on the
// publish tab; each screen keeps its own colours.
#pragma once

#include <QString>

namespace qor {

inline QString prodStatLabel(qint64 stat) {
  switch (stat) {
    case -1: return QStringLiteral("被禁");
    case 0: return QStringLiteral("下架");
    case 1: return QStringLiteral("上架");
    default: return QStringLiteral("未知(%1)").arg(stat);
  }
}

}  // namespace qor
