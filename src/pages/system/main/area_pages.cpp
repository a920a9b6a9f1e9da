/*
 * Maps a page name to a new, parentless work-area page by exact class-name match, so the caller
 * must place it in a layout or parent it.
 */
#include "pages/requ/requ_nav_page.h"
#include "pages/hall/hall_nav_page.h"
#include "pages/system/main/nav.h"
#include "pages/user/user_nav_page.h"

#include "pages/prod/prod_nav_page.h"
#include "pages/actor/actor_nav_page.h"
#include "pages/shop/shop_nav_page.h"

#include "pages/ai/ai_nav_page.h"
#include "pages/dash/index/view.h"

// The pages behind the rail's destinations.

namespace qor {

QWidget* makeAreaPage(const QString& name, QorMods mod) {
  if (name == QLatin1String("DashPage")) return new DashPage;

  if (name == QLatin1String("RequNavPage")) return new RequNavPage;

  if (name == QLatin1String("ProdNavPage")) return new ProdNavPage;

  if (name == QLatin1String("HallNavPage")) return new HallNavPage;

  if (name == QLatin1String("AiNavPage")) return new AiNavPage;

  if (name == QLatin1String("ShopNavPage")) return new ShopNavPage;

  if (name == QLatin1String("ActNavPage")) return new ActNavPage;

  if (name == QLatin1String("UserNavPage")) return new UserNavPage;

  // Any other name gives no page, and the caller must check for null.
  return nullptr;
}

}  // namespace qor
