/*
 * Builds the table of top-level routes that MyApp's constructor hands to the Router, and the list
 * of work areas behind the main window's rail. Every route and every area holds a lambda that
 * creates a new page each time it is called, so building either list creates no page. Only the "/"
 * route also carries a binding, bindMain, which registers the main window's dependencies, installs
 * the areas from mainAreas and registers the controllers those areas use.
 */
#include "app/routes.h"

#include "common/frame/registry.h"
#include "pages/actor/actor_nav_page.h"
#include "pages/actor/index/controller.h"
#include "pages/ai/ai_nav_page.h"
#include "pages/ai/body/controller.h"
#include "pages/dash/index/controller.h"
#include "pages/dash/index/view.h"
#include "pages/hall/cata/controller.h"
#include "pages/hall/hall_nav_page.h"
#include "pages/prod/index/controller.h"
#include "pages/prod/prod_nav_page.h"
#include "pages/requ/index/controller.h"
#include "pages/requ/requ_nav_page.h"
#include "pages/shop/index/controller.h"
#include "pages/shop/info/view.h"
#include "pages/shop/shop_nav_page.h"
#include "pages/system/domain/view.h"
#include "pages/system/login/view.h"
#include "pages/system/main/binding.h"
#include "pages/system/main/nav.h"
#include "pages/system/main/view.h"
#include "pages/user/card/view.h"
#include "pages/user/passwd/view.h"
#include "pages/user/user_nav_page.h"

namespace qor {
namespace {

// The areas behind the rail's destinations, in rail order.
QList<NaviArea> mainAreas() {
  // Eight areas. Each pairs a label and an icon name with a page name, a QorMods value, a flag and
  // a factory for a new page. Several of these page types, such as DashPage and HallNavPage, also
  // have a top-level route of their own in routes().
  return {
      {QStringLiteral("经营指标"), QStringLiteral("speed"), QStringLiteral("DashPage"),
       QorMods::dash, true, [] { return new DashPage; }},
      {QStringLiteral("申请管理"), QStringLiteral("card_giftcard"), QStringLiteral("RequNavPage"),
       QorMods::requView, false, [] { return new RequNavPage; }},
      {QStringLiteral("项目管理"), QStringLiteral("widgets"), QStringLiteral("ProdNavPage"),
       QorMods::goods, false, [] { return new ProdNavPage; }},
      {QStringLiteral("发布管理"), QStringLiteral("rocket_launch"), QStringLiteral("HallNavPage"),
       QorMods::hall, true, [] { return new HallNavPage; }},
      {QStringLiteral("健康助手"), QStringLiteral("health_and_safety"), QStringLiteral("AiNavPage"),
       QorMods::ai, true, [] { return new AiNavPage; }},
      {QStringLiteral("商家管理"), QStringLiteral("storefront"), QStringLiteral("ShopNavPage"),
       QorMods::shop, false, [] { return new ShopNavPage; }},
      {QStringLiteral("权限管理"), QStringLiteral("manage_accounts"), QStringLiteral("ActNavPage"),
       QorMods::actor, false, [] { return new ActNavPage; }},
      {QStringLiteral("用户管理"), QStringLiteral("face_unlock"), QStringLiteral("UserNavPage"),
       QorMods::user, true, [] { return new UserNavPage; }},
  };
}

// Opening "/": the main window's controller, then the work areas and the
// controllers they share, in this order.
void bindMain() {
  MainBinding::dependencies();
  setNaviAreas(mainAreas());
  Registry::lazyPut<DashController>();
  Registry::lazyPut<RequIndexController>();
  Registry::lazyPut<ProdIndexController>();
  // Of the seven controllers, only AiBodyController and CataController pass recreatable as true.
  // The others call lazyPut with no arguments and take its defaults.
  Registry::lazyPut<AiBodyController>({}, /*recreatable=*/true);
  Registry::lazyPut<CataController>({}, /*recreatable=*/true);
  Registry::lazyPut<ShopIndexController>();
  Registry::lazyPut<ActorIndexController>();
}

}  // namespace

// Each entry is a path and a page factory, plus a binding for "/" alone. The list is built anew on
// every call.
QList<AppRoute> AppPages::routes() {
  return {
      {"/", [] { return new MainPage; }, &bindMain},
      {"/login", [] { return new LoginPage; }},
      {"/passwd", [] { return new UserPwdPage; }},
      {"/domain", [] { return new DomainPage; }},
      {"/dash", [] { return new DashPage; }},
      {"/actor", [] { return new ActNavPage; }},
      {"/prod", [] { return new ProdNavPage; }},
      {"/hall", [] { return new HallNavPage; }},
      {"/shop", [] { return new ShopNavPage; }},
      {"/shop_info", [] { return new ShopInfoPage; }},
      {"/actor", [] { return new ActNavPage; }},
      {"/card", [] { return new UserCardPage; }},
  };
}

}  // namespace qor
