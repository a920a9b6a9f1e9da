// The app bar of a screen inside a work area: an optional back control, the
// title (a text, or any widget such as a keyword field) and the actions at the
// right, the last one 15 from the edge.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace qor {

struct AreaAppBarOptions {
  std::function<void()> onBack{};  // none: no back control
  QList<QWidget*> actions{};
  int height = 56;
  bool titleFills = false;  // the title takes the room before the actions (a search row)
};

// `name` prefixes the objectNames: name + "AppBar", name + "Title" (unless the
// title widget has a name of its own), name + "Back".
QWidget* areaAppBar(const QString& name, QWidget* title, const AreaAppBarOptions& o = {});
QWidget* areaAppBar(const QString& name, const QString& title, const AreaAppBarOptions& o = {});

}  // namespace qor
