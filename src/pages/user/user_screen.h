// What the member area's screens share: the route a screen was opened as, its
// arguments, closing it, and their app bar.
//
// A screen reads its route when it is built: the member area's navigator
// (7), the applications area's navigator (8) or the top-level route table may
// have opened it, and the route key tells which ("[7]/info#12", "/card#3").
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>

namespace qor::user {

// The member area's navigator.
inline constexpr int kNavId = 7;

// The navigator of a route key, -1 for a top-level route.
int navigatorOf(const QString& routeKey);
// The arguments of the route being built now (the current route of its
// navigator, or the top-level route on top).
QVariantMap routeArguments(const QString& routeKey);
// Closes the route opened as `routeKey` when it is still the one on top of its
// navigator; nothing otherwise.
void closeRoute(const QString& routeKey);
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
