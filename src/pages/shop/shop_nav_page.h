// The organisation area: checks the `shop` right each time it is built and,
// when granted, hosts navigator 5 with the organisation grid and the editor.
#pragma once

#include "common/components/area/area_nav_page.h"

namespace qor {

class ShopNavPage : public AreaNavPage {
  Q_OBJECT
 public:
  explicit ShopNavPage(QWidget* parent = nullptr);

  // The screen of a route of navigator 5.
  static QWidget* generate(const QString& route);
};

}  // namespace qor
