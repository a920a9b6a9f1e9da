// The table of named top-level routes.
#pragma once

#include "common/frame/router.h"

#include <QList>

namespace qor {

class AppPages {
 public:
  // The 12 entries, in order; "/" runs MainBinding before its screen is built.
  static QList<AppRoute> routes();
};

}  // namespace qor
