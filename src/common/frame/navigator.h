// A nested navigator: the screens of one work area's own route stack, known by
// its numeric id. The area gives the route generation: a function that builds
// the screen of a route name. While it runs, the route being built is the
// navigator's current route, so the screen reads its arguments with
// Nav::nestedArguments(id).
//
//   auto* nav = new Navigator(3, [](const QString& route) -> QWidget* {
//     ...choose the page by the route's path segments...
//   });
//   co_await Nav::to(3, "/info/12/3");   // from the area's controller
#pragma once

#include "common/frame/router.h"

#include <memory>

namespace qor {

class Navigator : public ScreenStack {
  Q_OBJECT
 public:
  using Generate = std::function<QWidget*(const QString& route)>;

  // Builds the initial route at once.
  Navigator(int id, Generate generate, const QString& initialRoute = QStringLiteral("/index"),
            QWidget* parent = nullptr);
  // Removes the routes; callers awaiting one of them resume with no result.
  ~Navigator() override;

  int id() const { return _nav->id(); }
  NestedNav& nav() { return *_nav; }

 protected:
  QWidget* makeScreen(const RouteEntry& route) override;

 private:
  Generate _generate;
  std::unique_ptr<NestedNav> _nav;
};

}  // namespace qor
