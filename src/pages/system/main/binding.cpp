/*
 * Registers the main window's controller for lazy creation.
 */
#include "pages/system/main/binding.h"

#include "common/frame/registry.h"
#include "pages/system/main/controller.h"

namespace qor {

void MainBinding::dependencies() { Registry::lazyPut<MainController>(); }

}  // namespace qor
