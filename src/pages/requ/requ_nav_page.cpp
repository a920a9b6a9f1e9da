#include "pages/requ/requ_nav_page.h"

#include "common/frame/navigator.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "pages/requ/index/view.h"
#include "pages/requ/info/view.h"
#include "pages/user/card/view.h"

#include <QVBoxLayout>

namespace qor {

RequNavPage::RequNavPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RequNavPage"));
  Session* session = Registry::tryFind<Session>();
  _granted = session && session->hasAcl(QorMods::requView);
  setProperty("granted", _granted);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  if (!_granted) return;  // refused: an empty page
  _nav = new Navigator(kNavId, [](const QString& route) -> QWidget* {
    if (route == QLatin1String("/card")) return new UserCardPage;
    if (route == QLatin1String("/info")) return new RequInfoPage;
    return new RequIndexPage;
  });
  lay->addWidget(_nav);
}

}  // namespace qor
