#include "pages/system/main/controller.h"

#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "common/utils/loading.h"
#include "common/utils/window_util.h"

#include <QPointer>

namespace qor {

MainController::MainController() : _route(Registry::buildingRoute()) {}

void MainController::onReady() { _ready(); }

Task<> MainController::_ready() {
  // At once: the close button must work while the restore is still waiting.
  WindowUtil::addListener(this);
  co_await _initData();
}

Task<> MainController::_initData() {
  QPointer<MainController> self(this);
  Session* session = Registry::tryFind<Session>();
  if (session && session->restoring()) {
    Loading::show();
    co_await session->restoreDone();
    Loading::hideProgress();
    if (!self) co_return;
  }
  // The page may have been replaced while the restore ran.
  if (!_route.isEmpty() && !Nav::isOpen(_route)) co_return;
  const bool loggedIn = session && session->isLogin();
  _settled = loggedIn;
  if (!loggedIn) Nav::off(QStringLiteral("/login"));
  update({QStringLiteral("main")});
}

void MainController::onWindowClose() { WindowUtil::onWindowClose(); }

}  // namespace qor
