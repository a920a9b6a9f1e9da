#include "common/frame/router.h"

#include <utility>

namespace qor {

ScreenStack::ScreenStack(QWidget* parent) : QStackedWidget(parent) {}

void ScreenStack::buildRoute(const RouteEntry& route) {
  QWidget* w = makeScreen(route);
  if (!w) w = new QWidget;
  _screens.insert(route.key, w);
  addWidget(w);
}

void ScreenStack::showRoute(const RouteEntry& top) {
  if (QWidget* w = _screens.value(top.key)) setCurrentWidget(w);
}

void ScreenStack::removeRoute(const RouteEntry& route) {
  QWidget* w = _screens.take(route.key);
  if (!w) return;
  removeWidget(w);
  w->hide();
  // Its own code may be running (a button of the screen navigated away).
  w->deleteLater();
}

QWidget* ScreenStack::screen(const QString& key) const { return _screens.value(key).data(); }

Router::Router(QList<AppRoute> routes, QWidget* parent)
    : ScreenStack(parent), _routes(std::move(routes)) {
  setObjectName(QStringLiteral("Router"));
  Nav::setView(this);
}

Router::~Router() {
  if (Nav::view() == this) Nav::setView(nullptr);
}

const AppRoute* Router::_find(const QString& name) const {
  for (const auto& r : _routes)
    if (r.name == name) return &r;
  return nullptr;
}

bool Router::hasRoute(const QString& name) const { return _find(name) != nullptr; }

QWidget* Router::makeScreen(const RouteEntry& route) {
  const AppRoute* r = _find(route.name);
  if (!r) return nullptr;
  if (r->binding) r->binding();
  return r->page ? r->page() : nullptr;
}

}  // namespace qor
