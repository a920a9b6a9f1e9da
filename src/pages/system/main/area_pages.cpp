#include "pages/system/main/nav.h"
#include "pages/actor/act_nav_page.h"
#include "pages/shop/shop_nav_page.h"

// The pages behind the rail's destinations. An area whose screens have not
// landed yet shows the empty AreaPage named after it.

namespace qor {

QWidget* makeAreaPage(const QString& name, QorMods mod) {
  // DashPage

  // RequNavPage

  // ProdNavPage

  // HallNavPage

  // AiNavPage

  if (name == QLatin1String("ShopNavPage")) return new ShopNavPage;

  if (name == QLatin1String("ActNavPage")) return new ActNavPage;

  // UserNavPage

  return new AreaPage(name, mod);
}

}  // namespace qor
