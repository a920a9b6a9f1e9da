// The console's main window with its routes and a platform operator signed
// in, for tests that run with no backend: the session is set up in place.
#pragma once

#include "app/routes.h"
#include "common/frame/registry.h"
#include "common/frame/router.h"
#include "common/services/session.h"
#include "common/utils/loading.h"
#include "common/utils/window_util.h"
#include "pages/system/main/nav.h"
#include "support/testing.h"

#include <QMainWindow>

namespace qor::test {

class OfflineConsole {
 public:
  // Builds the window and the router, and signs the platform operator in.
  void setUp() {
    qor::Loading::setTimeScaleForTest(0.05);
    await(qor::WindowUtil::ensureInitialized());
    _router = new qor::Router(qor::AppPages::routes());
    qor::WindowUtil::window()->setCentralWidget(_router);
    auto& s = qor::Registry::put<qor::Session>(std::make_unique<qor::Session>(), {}, true);
    s.isLogin.set(true);
    s.sid.set(0);
    s.acl.set("1");
  }

  qor::Router* router() const { return _router; }

  // The main window's rail, once the main screen shows.
  qor::NaviRail* rail() const {
    QWidget* current = _router ? _router->currentWidget() : nullptr;
    return current ? current->findChild<qor::NaviRail*>("NaviRail") : nullptr;
  }

 private:
  qor::Router* _router = nullptr;
};

}  // namespace qor::test
