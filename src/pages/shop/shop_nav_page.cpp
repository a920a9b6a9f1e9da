#include "pages/shop/shop_nav_page.h"

#include "common/frame/navigator.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "pages/shop/shop_index_controller.h"
#include "pages/shop/shop_index_page.h"
#include "pages/shop/shop_info_page.h"

#include <QVBoxLayout>

namespace qor {

ShopNavPage::ShopNavPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ShopNavPage"));
  Session* session = Registry::tryFind<Session>();
  _granted = session && session->hasAcl(QorMods::shop);
  setProperty("granted", _granted);
  if (!_granted) return;
  // Opened as a route of its own ("/shop") the main binding has not run.
  if (!Registry::isRegistered<ShopIndexController>())
    Registry::put<ShopIndexController>(std::make_unique<ShopIndexController>());
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  _nav = new Navigator(kShopNav, &ShopNavPage::generate);
  lay->addWidget(_nav);
}

QWidget* ShopNavPage::generate(const QString& route) {
  if (route == QLatin1String("/info")) return new ShopInfoPage(kShopNav);
  return new ShopIndexPage;
}

}  // namespace qor
