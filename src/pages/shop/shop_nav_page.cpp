#include "pages/shop/shop_nav_page.h"

#include "common/frame/registry.h"
#include "pages/shop/shop_index_controller.h"
#include "pages/shop/shop_index_page.h"
#include "pages/shop/shop_info_page.h"

namespace qor {

ShopNavPage::ShopNavPage(QWidget* parent)
    : AreaNavPage(QStringLiteral("ShopNavPage"), QorMods::shop, kShopNav, &ShopNavPage::generate,
                  parent,
                  // Opened as a route of its own ("/shop") the main binding has not run.
                  [] { Registry::putIfAbsent<ShopIndexController>(); }) {}

QWidget* ShopNavPage::generate(const QString& route) {
  if (route == QLatin1String("/info")) return new ShopInfoPage(kShopNav);
  return new ShopIndexPage;
}

}  // namespace qor
