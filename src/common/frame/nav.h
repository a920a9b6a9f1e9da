// Navigation: the stack of top-level routes and the nested navigators of the
// work areas, kept as data; a view (the router, a navigator widget) shows them.
//
//   co_await Nav::to("/shop_info", {{"shop", v}});  // open; yields what back() returned
//   Nav::off("/login");                             // replace the current route
//   Nav::offAll("/login");                          // clear the stack and open
//   Nav::back(result);                              // close the current route
//
// Every opening of a route gets a key of its own ("/prod#3"): the controllers
// registered while its screen is built belong to that key and are released
// when the route is removed. A caller awaiting to() resumes from the event loop
// after the route was removed (with an empty result unless back() gave one);
// coroutines of controllers must guard themselves with a QPointer.
//
// Navigation asked for while a route is being built (an access check inside a
// screen's builder) runs when that build has finished, in the order asked.
#pragma once

#include "common/frame/task.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace qor {

struct RouteEntry {
  QString name;  // "/prod", "/info/12/3"
  QString key;   // unique per opening: "/prod#3", "[3]/info/12/3#9"
  QVariantMap args;
};

// What shows the routes of one stack.
class NavView {
 public:
  virtual ~NavView() = default;
  // Whether a route of this name can be built; unknown names are ignored.
  virtual bool hasRoute(const QString& name) const { return true; }
  // Builds the screen of a route that was just pushed (it is already the top).
  virtual void buildRoute(const RouteEntry& route) = 0;
  // The route on top changed: show its screen.
  virtual void showRoute(const RouteEntry& top) = 0;
  // The route was removed: drop its screen.
  virtual void removeRoute(const RouteEntry& route) = 0;
};

namespace detail {
class RouteStack;
}

// One nested navigator, known by its numeric id while it lives. The area page's
// navigator widget creates it; a second navigator with the same id takes the id over.
class NestedNav : public QObject {
  Q_OBJECT
 public:
  NestedNav(int id, NavView* view, QObject* parent = nullptr);
  // Removes every route (releasing their controllers) and gives the id up.
  ~NestedNav() override;

  static NestedNav* find(int id);

  int id() const { return _id; }
  Task<QVariant> to(QString route, QVariantMap args = {});
  void off(const QString& route, const QVariantMap& args = {});
  void back(const QVariant& result = {});
  QString current() const;
  QStringList stack() const;
  QVariantMap arguments() const;

 private:
  int _id;
  std::unique_ptr<detail::RouteStack> _stack;
};

class Nav {
 public:
  // ---- top-level routes ----
  // Opens the route on top; completes when it is removed, with the result of
  // the back() that closed it (empty otherwise, or at once for an unknown name).
  static Task<QVariant> to(QString route, QVariantMap args = {});
  // Removes the current route and opens this one in its place.
  static void off(const QString& route, const QVariantMap& args = {});
  // Removes every route and opens this one as the only one.
  static void offAll(const QString& route, const QVariantMap& args = {});
  // Closes the current route; nothing happens when it is the only one.
  static void back(const QVariant& result = {});

  static QString current();
  static QString currentKey();
  static QStringList stack();
  static QVariantMap arguments();
  // Whether the route opening with this key (top-level or nested) is still open.
  static bool isOpen(const QString& key);

  // The view of the top-level routes (the application's router); none keeps
  // the stack as data only and accepts every name.
  static void setView(NavView* view);
  static NavView* view();
  // Removes every route and detaches the view (tests, shutdown).
  static void reset();

  // ---- nested navigators ----
  static NestedNav* nested(int id);
  // Opens a route in navigator `id`; an unknown id is ignored with a warning.
  static Task<QVariant> to(int id, QString route, QVariantMap args = {});
  // Opens a route in navigator `id` and waits until it closes: true when the
  // navigator is still there, false when it went meanwhile (its area closed,
  // so nothing is left to reload behind the route).
  static Task<bool> toAndBack(int id, QString route, QVariantMap args = {});
  static void back(int id, const QVariant& result = {});
  // The arguments of navigator `id`'s current route (the one being built, while
  // its screen is built).
  static QVariantMap nestedArguments(int id);

  // ---- by route key ("/card#3", "[7]/info#12") ----
  // A screen keeps the key it was built as (Registry::buildingRoute()) and
  // reads its arguments and leaves through it, whichever navigator opened it.
  // The navigator a key was opened in; -1 for a top-level route.
  static int navigatorOf(const QString& key);
  // The arguments of the route being built as `key`: its navigator's current
  // route, or the top-level route on top.
  static QVariantMap argumentsOf(const QString& key);
  // Closes the route opened as `key` when it is still the one on top of its
  // navigator; nothing otherwise (it was closed already, or another route
  // was opened over it meanwhile).
  static void close(const QString& key);
};

}  // namespace qor
