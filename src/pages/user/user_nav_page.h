// The member area of the main window (organisation 0): the access check of
// `user`, then the area's own navigator (7) with the member list, the member
// detail, the health-card screen and the invitation.
#pragma once

#include "common/components/area/area_nav_page.h"

namespace qor {

class UserNavPage : public AreaNavPage {
  Q_OBJECT
 public:
  explicit UserNavPage(QWidget* parent = nullptr);

  // The screen of a route of navigator 7: "/add", "/info", "/card", else the list.
  static QWidget* generate(const QString& route);
};

}  // namespace qor
