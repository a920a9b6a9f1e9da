#include "common/components/area/area_nav_page.h"

#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/services/session.h"

#include <QVBoxLayout>

namespace qor {

bool checkAreaAccess(QWidget* page, QorMods right) {
  Session* session = Registry::tryFind<Session>();
  const QString screen = Nav::currentKey();
  bool granted = session && session->hasAcl(right);
  // The check may have sent the window to the login screen at once: the
  // screen this page was to be part of is gone, and so are its controllers.
  if (granted && !screen.isEmpty() && !Nav::isOpen(screen)) granted = false;
  if (page) page->setProperty("granted", granted);
  return granted;
}

AreaNavPage::AreaNavPage(const QString& name, QorMods right, int navId, Navigator::Generate generate,
                         QWidget* parent, const std::function<void()>& prepare)
    : QWidget(parent) {
  setObjectName(name);
  _granted = checkAreaAccess(this, right);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  if (!_granted) return;
  if (prepare) prepare();
  _nav = new Navigator(navId, std::move(generate));
  lay->addWidget(_nav);
}

}  // namespace qor
