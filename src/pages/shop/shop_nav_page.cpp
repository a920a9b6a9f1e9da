#include "pages/shop/shop_nav_page.h"

#include "common/frame/registry.h"
#include "pages/shop/index/controller.h"
#include "pages/shop/index/view.h"
#include "pages/shop/info/view.h"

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
