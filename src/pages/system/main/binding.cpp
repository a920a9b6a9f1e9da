#include "pages/system/main/binding.h"

#include "common/frame/registry.h"
#include "pages/ai/body/controller.h"
#include "pages/dash/controller.h"
#include "pages/system/main/controller.h"

namespace qor {

void MainBinding::dependencies() {
  Registry::lazyPut<MainController>();
  // The work areas' controllers join here as their areas land, in this order:
  Registry::lazyPut<DashController>();
  // Registry::lazyPut<RequIndexController>();
  // Registry::lazyPut<ProdIndexController>();
  Registry::lazyPut<AiBodyController>({}, /*recreatable=*/true);
  // Registry::lazyPut<CataController>({}, /*recreatable=*/true);
  // Registry::lazyPut<ShopIndexController>();
  // Registry::lazyPut<ActorIndexController>(/* made with an empty staff list */);
}

}  // namespace qor
