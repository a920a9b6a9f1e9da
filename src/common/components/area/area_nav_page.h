// An area of the main window with a navigator of its own behind an access
// check: the right is checked each time the area is built (and, in the
// main window, each time the rail switches to it) and, when it is
// granted, the area's navigator is built with its first route.
#pragma once

#include "common/consts/mods.h"
#include "common/frame/navigator.h"

#include <QWidget>

#include <functional>

namespace qor {

// The access check of an area's page, run as the page is built: the session's
// check of `right` (a refusal shows its toast), kept in the page's "granted"
// property, which the main window's rail reads when the area is entered again.
bool checkAreaAccess(QWidget* page, QorMods right);

class AreaNavPage : public QWidget {
  Q_OBJECT
 public:
  bool granted() const { return _granted; }
  // Null when refused (the check showed its toast; the area stays empty).
  Navigator* navigator() const { return _nav; }

 protected:
  // `prepare` runs before the navigator is built, only when granted.
  AreaNavPage(const QString& name, QorMods right, int navId, Navigator::Generate generate,
              QWidget* parent, const std::function<void()>& prepare = {});

 private:
  bool _granted = false;
  Navigator* _nav = nullptr;
};

}  // namespace qor
