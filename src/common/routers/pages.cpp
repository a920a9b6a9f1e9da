/*
 * Builds the app's route table: each entry pairs a path with a factory that allocates a new page
 * each time it is called, and the "/" entry also passes MainBinding::dependencies as a third
 * element, which the others leave out.
 */
#include "common/routers/pages.h"

#include "pages/hall/hall_nav_page.h"
#include "pages/prod/prod_nav_page.h"
#include "pages/actor/actor_nav_page.h"
#include "pages/shop/info/view.h"
#include "pages/shop/shop_nav_page.h"
#include "pages/dash/index/view.h"
#include "pages/system/domain/view.h"
#include "pages/system/login/view.h"
#include "pages/system/main/binding.h"
#include "pages/system/main/view.h"
#include "pages/user/card/view.h"
#include "pages/user/passwd/view.h"

namespace qor {

QList<AppRoute> AppPages::routes() {
  // The list order is the table order the router receives; every lambda returns a new object from
  // new, and what becomes of that object is decided by the router.
  return {
      {"/", [] { return new MainPage; }, &MainBinding::dependencies},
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
