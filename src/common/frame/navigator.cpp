#include "common/frame/navigator.h"

#include <utility>

namespace qor {

Navigator::Navigator(int id, Generate generate, const QString& initialRoute, QWidget* parent)
    : ScreenStack(parent), _generate(std::move(generate)), _nav(std::make_unique<NestedNav>(id, this)) {
  setObjectName(QStringLiteral("Navigator%1").arg(id));
  // Awaited by nobody: the initial route's opening ends with the navigator.
  (void)_nav->to(initialRoute);
}

Navigator::~Navigator() { _nav.reset(); }

QWidget* Navigator::makeScreen(const RouteEntry& route) {
  return _generate ? _generate(route.name) : nullptr;
}

}  // namespace qor
