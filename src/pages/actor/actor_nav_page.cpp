#include "pages/actor/actor_nav_page.h"

#include "common/frame/registry.h"
#include "pages/actor/acl/view.h"
#include "pages/actor/index/controller.h"
#include "pages/actor/index/view.h"
#include "pages/actor/info/view.h"

namespace qor {

ActNavPage::ActNavPage(QWidget* parent)
    : AreaNavPage(QStringLiteral("ActNavPage"), QorMods::actor, kActorNav, &ActNavPage::generate,
                  parent,
                  // Opened as a route of its own ("/actor") the main binding has not run.
                  [] { Registry::putIfAbsent<ActorIndexController>(); }) {}

QWidget* ActNavPage::generate(const QString& route) {
  if (route == QLatin1String("/acl")) return new ActorAclPage;
  if (route == QLatin1String("/opa")) return new ActorPage;
  return new ActorIndexPage;
}

}  // namespace qor
