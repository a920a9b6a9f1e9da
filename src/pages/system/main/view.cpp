#include "pages/system/main/view.h"

#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/utils/screen_window.h"
#include "common/utils/window_util.h"
#include "pages/system/main/appbar.h"
#include "pages/system/main/controller.h"
#include "pages/system/main/nav.h"

#include <QPointer>
#include <QVBoxLayout>

namespace qor {

MainPage::MainPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MainPage"));
  auto& c = Registry::find<MainController>();
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  auto* parts = new PartSet(this, &c);
  QPointer<MainController> ctl(&c);
  lay->addWidget(parts->box(QStringLiteral("main"), [ctl] { return _buildView(ctl.data()); }));
}

QWidget* MainPage::_buildView(MainController* c) {
  setScreenWindow(1600, 900);
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("MainView"));
  auto* col = new QVBoxLayout(view);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(mainAppBar());
  // The work area waits for the controller: until the session is settled its
  // pages' access checks would judge rights that have not arrived yet.
  QWidget* body = nullptr;
  if (c && c->settled()) {
    body = new NaviRail;
  } else {
    body = new QWidget;
    body->setObjectName(QStringLiteral("MainPending"));
  }
  col->addWidget(body, 1);
  return view;
}

}  // namespace qor
