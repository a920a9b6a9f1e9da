// The screens of a route stack, one per route opening, in a QStackedWidget:
// the top route's screen shows; a removed route's screen is deleted.
//
// Router shows the top-level routes from the application's route table;
// Navigator (navigator.h) shows the routes of one nested navigator.
#pragma once

#include "common/frame/nav.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStackedWidget>

#include <functional>

namespace qor {

// One entry of the route table: the name, the builder of its screen and an
// optional binding run before the builder (it registers the route's controllers).
struct AppRoute {
  QString name;
  std::function<QWidget*()> page;
  std::function<void()> binding = {};
};

class ScreenStack : public QStackedWidget, public NavView {
  Q_OBJECT
 public:
  explicit ScreenStack(QWidget* parent = nullptr);

  void buildRoute(const RouteEntry& route) override;
  void showRoute(const RouteEntry& top) override;
  void removeRoute(const RouteEntry& route) override;

  // The screen of one route opening (by its key), null once removed.
  QWidget* screen(const QString& key) const;

 protected:
  // The new screen of a route; null gives an empty screen.
  virtual QWidget* makeScreen(const RouteEntry& route) = 0;

 private:
  QHash<QString, QPointer<QWidget>> _screens;
};

class Router : public ScreenStack {
  Q_OBJECT
 public:
  // Becomes the view of the top-level routes (Nav::setView).
  explicit Router(QList<AppRoute> routes, QWidget* parent = nullptr);
  ~Router() override;

  // Where a name appears twice, the first entry serves.
  bool hasRoute(const QString& name) const override;
  const QList<AppRoute>& routes() const { return _routes; }

 protected:
  QWidget* makeScreen(const RouteEntry& route) override;

 private:
  const AppRoute* _find(const QString& name) const;
  QList<AppRoute> _routes;
};

}  // namespace qor
