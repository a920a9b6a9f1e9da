#include "common/routers/pages.h"

#include "common/utils/window_util.h"
#include "pages/dash/view.h"
#include "pages/system/domain/view.h"
#include "pages/system/login/view.h"
#include "pages/system/main/binding.h"
#include "pages/system/main/view.h"

#include <QLabel>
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
  if (!window.isEmpty()) WindowUtil::setWindow(window.width(), window.height());
  return w;
}

}  // namespace

QList<AppRoute> AppPages::routes() {
  return {
      {"/", [] { return new MainPage; }, &MainBinding::dependencies},
      {"/login", [] { return new LoginPage; }},
      {"/passwd", [] { return placeholder("UserPwdPage", "/passwd"); }},
      {"/domain", [] { return new DomainPage; }},
      {"/dash", [] { return new DashPage; }},
      {"/actor", [] { return placeholder("ActNavPage", "/actor"); }},
      {"/prod", [] { return placeholder("ProdNavPage", "/prod"); }},
      {"/hall", [] { return placeholder("HallNavPage", "/hall"); }},
      {"/shop", [] { return placeholder("ShopNavPage", "/shop"); }},
      {"/shop_info", [] { return placeholder("ShopInfoPage", "/shop_info", {1600, 900}); }},
      {"/actor", [] { return placeholder("ActNavPage", "/actor"); }},
      {"/card", [] { return placeholder("UserCardPage", "/card"); }},
  };
}

}  // namespace qor
