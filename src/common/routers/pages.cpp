#include "common/routers/pages.h"

#include "common/utils/window_util.h"
#include "pages/hall/nav/view.h"
#include "pages/prod/nav/view.h"
#include "pages/actor/act_nav_page.h"
#include "pages/shop/shop_info_page.h"
#include "pages/shop/shop_nav_page.h"
#include "pages/dash/view.h"
#include "pages/system/domain/view.h"
#include "pages/system/login/view.h"
#include "pages/system/main/binding.h"
#include "pages/system/main/view.h"
#include "pages/user/card/view.h"
#include "pages/user/passwd/view.h"

#include "common/frame/nav.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qor {
namespace {

// Stands in for a screen not built yet: an empty page named like the screen's
// class, with its route in small grey text. Screens that set the window's size
// set it here too, so the window shows.
QWidget* placeholder(const char* screen, const char* route, QSizeF window = {}) {
  auto* w = new QWidget;
  w->setObjectName(QLatin1String(screen));
  auto* lay = new QVBoxLayout(w);
  auto* label = new QLabel(QLatin1String(route), w);
  label->setObjectName(QStringLiteral("PendingRoute"));
  label->setStyleSheet(QStringLiteral("color: grey; font-size: 11px;"));
  lay->addWidget(label, 0, Qt::AlignLeft | Qt::AlignTop);
  // Never a dead end: the screen it stands for is not there yet.
  auto* back = new QPushButton(QStringLiteral("返回"), w);
  back->setObjectName(QStringLiteral("PendingBack"));
  QObject::connect(back, &QPushButton::clicked, w, [] { Nav::back(); });
  lay->addWidget(back, 0, Qt::AlignLeft | Qt::AlignTop);
  lay->addStretch(1);
  if (!window.isEmpty()) WindowUtil::setWindow(window.width(), window.height());
  return w;
}

}  // namespace

QList<AppRoute> AppPages::routes() {
  return {
      {"/", [] { return new MainPage; }, &MainBinding::dependencies},
      {"/login", [] { return new LoginPage; }},
      {"/passwd", [] { return new UserPwdPage; }},
      {"/domain", [] { return new DomainPage; }},
      {"/dash", [] { return new DashPage; }},
      {"/actor", [] { return new ActNavPage; }},
      {"/prod", [] { return new ProdNavPage; }},
      {"/hall", [] { return new HallNavPage; }},
      {"/shop", [] { return new ShopNavPage; }},
      {"/shop_info", [] { return new ShopInfoPage; }},
      {"/actor", [] { return new ActNavPage; }},
      {"/card", [] { return new UserCardPage; }},
  };
}

}  // namespace qor
