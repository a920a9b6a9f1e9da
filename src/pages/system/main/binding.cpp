#include "pages/system/main/binding.h"

#include "common/frame/registry.h"
#include "pages/requ/index/controller.h"
#include "pages/hall/cata/controller.h"
#include "pages/ai/body/controller.h"
#include "pages/dash/index/controller.h"
#include "pages/system/main/controller.h"
#include "pages/prod/index/controller.h"
#include "pages/actor/index/controller.h"
#include "pages/shop/index/controller.h"

namespace qor {

void MainBinding::dependencies() {
  Registry::lazyPut<MainController>();
  // The work areas' controllers, in this order:
  Registry::lazyPut<DashController>();
  Registry::lazyPut<RequIndexController>();
  Registry::lazyPut<ProdIndexController>();
  Registry::lazyPut<AiBodyController>({}, /*recreatable=*/true);
  Registry::lazyPut<CataController>({}, /*recreatable=*/true);
  Registry::lazyPut<ShopIndexController>();
  Registry::lazyPut<ActorIndexController>();
}

}  // namespace qor
