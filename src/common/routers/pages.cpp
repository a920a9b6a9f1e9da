#include "common/routers/pages.h"

#include "common/utils/window_util.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qor {
namespace {

// Stands in for MainBinding of the main window until that lands: registers nothing yet.
struct MainBinding {
  static void dependencies() {}
};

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
      {"/", [] { return placeholder("MainPage", "/", {1600, 900}); }, &MainBinding::dependencies},
      {"/login", [] { return placeholder("LoginPage", "/login", {350, 500}); }},
      {"/passwd", [] { return placeholder("UserPwdPage", "/passwd"); }},
      {"/domain", [] { return placeholder("DomainPage", "/domain", {1000, 350}); }},
      {"/dash", [] { return placeholder("DashPage", "/dash"); }},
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
