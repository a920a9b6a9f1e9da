// What the member area's screens share: their navigator, reading a number
// argument, and their app bar.
//
// A screen keeps the route key it is built as (Registry::buildingRoute()): the
// member area's navigator (7), the applications area's navigator (8) or the
// top-level route table may have opened it, and Nav::argumentsOf and
// Nav::close read and close it through that key whichever it was.
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>

namespace qor::user {

// The member area's navigator.
inline constexpr int kNavId = 7;

// The argument `name` as an integer; `fallback` when absent or not a number.
qint64 intArgument(const QVariantMap& args, const QString& name, qint64 fallback = 0);

struct AppBarOptions {
  QString title;
  std::function<void()> onBack{};  // none: no back control
  QList<QWidget*> actions{};       // right-aligned, in order (owned)
  QWidget* titleWidget = nullptr;  // instead of the title text (owned)
};

// 56 high on the theme's surface: the back control, the title, the actions.
QWidget* appBar(const AppBarOptions& o);

}  // namespace qor::user
