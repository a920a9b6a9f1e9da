// The controller of the main window ("/"). It has no state of its own: once the
// page is ready it waits for a running session restore to settle, sends a
// logged-out user to "/login", asks for the rebuild of "main", and answers the
// window's close button.
#pragma once

#include "common/frame/controller.h"
#include "common/frame/task.h"

#include <QString>

namespace qor {

class MainController : public Controller {
  Q_OBJECT
 public:
  MainController();

  void onReady() override;

  // The work area (rail and pages) may be built: the session restore has
  // settled and a user is logged in. Until then the area's access checks are
  // held, so a valid stored session is not sent to "/login" while its rights
  // are still on the way.
  bool settled() const { return _settled; }

  // The shared close handler: destroys the window, which ends the process.
  void onWindowClose();

 private:
  Task<> _ready();
  Task<> _initData();

  QString _route;  // the route opening the controller belongs to
  bool _settled = false;
};

}  // namespace qor
