// The applications area: the access check, then the area's own navigator
// (id 8) with the list, the application detail and a member's health card.
#pragma once

#include "common/components/area/area_nav_page.h"

namespace qor {

class RequNavPage : public AreaNavPage {
  Q_OBJECT
 public:
  static constexpr int kNavId = 8;

  explicit RequNavPage(QWidget* parent = nullptr);

  // The screen of a route of navigator 8: "/card", "/info", else the list.
  static QWidget* generate(const QString& route);
};

}  // namespace qor
