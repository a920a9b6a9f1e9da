// The staff area: checks the `actor` right each time it is built and, when
// granted, hosts navigator 6 with the staff list, the rights editor and the
// add-staff screen.
#pragma once

#include "common/components/area/area_nav_page.h"

namespace qor {

class ActNavPage : public AreaNavPage {
  Q_OBJECT
 public:
  explicit ActNavPage(QWidget* parent = nullptr);

  // The screen of a route of navigator 6.
  static QWidget* generate(const QString& route);
};

}  // namespace qor
