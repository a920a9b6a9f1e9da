/*
 * Builds the member area's page and its screens. The constructor hands AreaNavPage the object
 * name, the user module, the member navigator's id and the generate factory. generate turns each
 * route of that navigator into a new screen.
 */
#include "pages/user/user_nav_page.h"

#include "pages/user/add/view.h"
#include "pages/user/card/view.h"
#include "pages/user/index/view.h"
#include "pages/user/info/view.h"
#include "pages/user/user_screen.h"

namespace qor {

UserNavPage::UserNavPage(QWidget* parent)
    : AreaNavPage(QStringLiteral("UserNavPage"), QorMods::user, user::kNavId, &UserNavPage::generate,
                  parent) {}

QWidget* UserNavPage::generate(const QString& route) {
  if (route == QLatin1String("/add")) return new UserAddPage;
  if (route == QLatin1String("/info")) return new UserInfoPage;
  if (route == QLatin1String("/card")) return new UserCardPage;
  // Any other route, an empty or unknown one included, falls back to the member list. Each call
  // returns a new, unparented widget.
  return new UserIndexPage;
}

}  // namespace qor
