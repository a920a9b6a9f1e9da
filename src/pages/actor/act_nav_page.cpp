/*
 * Hosts the staff section's nested navigator, or stays empty when the session lacks the actor
 * right. The "granted" property records which case applies. generate maps "/acl" and "/opa" to
 * their pages and every other route to the index page.
 */
#include "pages/actor/act_nav_page.h"

#include "common/frame/navigator.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "pages/actor/actor_index_controller.h"
#include "pages/actor/actor_acl_page.h"
#include "pages/actor/actor_index_page.h"
#include "pages/actor/actor_page.h"

#include <QVBoxLayout>

namespace qor {

ActNavPage::ActNavPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ActNavPage"));
  Session* session = Registry::tryFind<Session>();
  // With no session, the page counts as not granted and builds nothing.
  _granted = session && session->hasAcl(QorMods::actor);
  setProperty("granted", _granted);
  if (!_granted) return;
  // Opened as a route of its own ("/actor") the main binding has not run.
  if (!Registry::isRegistered<ActorIndexController>())
    Registry::put<ActorIndexController>(std::make_unique<ActorIndexController>());
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  _nav = new Navigator(kActorNav, &ActNavPage::generate);
  lay->addWidget(_nav);
}

QWidget* ActNavPage::generate(const QString& route) {
  if (route == QLatin1String("/acl")) return new ActorAclPage;
  if (route == QLatin1String("/opa")) return new ActorPage;
  // Any route other than the two above falls back to the staff index.
  return new ActorIndexPage;
}

}  // namespace qor
