// The controller of the organisation chooser ("/domain"): the organisations
// the logged-in user belongs to, choosing one, and adding one.
#pragma once

#include "common/frame/controller.h"
#include "common/frame/task.h"
#include "qorshop.pb.h"

#include <QList>

namespace qor {

class DomainController : public Controller {
  Q_OBJECT
 public:
  // The organisations shown, in the order of the reply.
  QList<qshop::ShopInfo> shops;

  void onReady() override;

  // Loads the organisations; rebuilds "domain" on success.
  Task<> getData();
  // Makes `shop` the session's organisation and opens the main window.
  Task<> onTap(qshop::ShopInfo shop);
  // Opens the organisation editor for a new organisation, then reloads.
  Task<> onAdd();
  // The shared close handler: destroys the window, which ends the process.
  void onWindowClose();

 private:
  Task<> _ready();
};

}  // namespace qor
