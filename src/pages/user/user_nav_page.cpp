#include "pages/user/user_nav_page.h"

#include "common/frame/navigator.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "pages/user/add/view.h"
#include "pages/user/card/view.h"
#include "pages/user/index/view.h"
#include "pages/user/info/view.h"
#include "pages/user/user_screen.h"

#include <QVBoxLayout>

namespace qor {

UserNavPage::UserNavPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("UserNavPage"));
  Session* session = Registry::tryFind<Session>();
  _granted = session && session->hasAcl(QorMods::user);
  setProperty("granted", _granted);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  if (!_granted) return;
  _nav = new Navigator(user::kNavId, &UserNavPage::generate, QStringLiteral("/index"));
  lay->addWidget(_nav);
}

QWidget* UserNavPage::generate(const QString& route) {
  if (route == QLatin1String("/add")) return new UserAddPage;
  if (route == QLatin1String("/info")) return new UserInfoPage;
  if (route == QLatin1String("/card")) return new UserCardPage;
  return new UserIndexPage;
}

}  // namespace qor
