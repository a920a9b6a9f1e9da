// The table of named top-level routes, and the work areas of the main window:
// the one place that knows every area.
#pragma once

#include "common/frame/router.h"

#include <QList>

namespace qor {

class AppPages {
 public:
  // The 12 entries, in order; "/" registers the main window's controllers and
  // its work areas before its screen is built.
  static QList<AppRoute> routes();
};

}  // namespace qor
