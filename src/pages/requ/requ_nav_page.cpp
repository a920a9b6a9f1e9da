/*
 * Maps each route of navigator 8 to a new screen, and hands AreaNavPage the area's name, its view
 * right and navigator id.
 */
#include "pages/requ/requ_nav_page.h"

#include "pages/requ/index/view.h"
#include "pages/requ/info/view.h"
#include "pages/user/card/view.h"

namespace qor {

RequNavPage::RequNavPage(QWidget* parent)
    : AreaNavPage(QStringLiteral("RequNavPage"), QorMods::requView, kNavId, &RequNavPage::generate,
                  parent) {}

QWidget* RequNavPage::generate(const QString& route) {
  if (route == QLatin1String("/card")) return new UserCardPage;
  if (route == QLatin1String("/info")) return new RequInfoPage;
  // Any route other than "/card" and "/info" opens the list.
  return new RequIndexPage;
}

}  // namespace qor
