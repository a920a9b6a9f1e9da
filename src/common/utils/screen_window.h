// Sizing the window from a screen's build step.
#pragma once

#include "common/utils/window_util.h"

#include <QLayout>
#include <QMainWindow>

namespace qor {

// WindowUtil::setWindow, after the window's layout has let go of the minimum
// size of the screen that was just removed: a window shrinking from a larger
// screen would otherwise keep that screen's minimum width.
inline void setScreenWindow(double width, double height) {
  if (QMainWindow* w = WindowUtil::window(); w && w->layout()) {
    if (QWidget* central = w->centralWidget()) central->updateGeometry();
    w->layout()->invalidate();
    w->layout()->activate();
  }
  WindowUtil::setWindow(width, height);
}

}  // namespace qor
