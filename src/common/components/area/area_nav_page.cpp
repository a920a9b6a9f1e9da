#include "common/components/area/area_nav_page.h"

#include "common/frame/registry.h"
#include "common/services/session.h"

#include <QVBoxLayout>

namespace qor {

bool checkAreaAccess(QWidget* page, QorMods right) {
  Session* session = Registry::tryFind<Session>();
  const bool granted = session && session->hasAcl(right);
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
