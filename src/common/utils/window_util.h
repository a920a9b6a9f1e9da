// The console's one desktop window: created at start-up, sized and shown by
// the screens that set its size, and closed only through its controllers.
//
// Once a screen has called setWindow, closing is prevented: the close button
// only tells the listeners, and a listener answers with onWindowClose(), which
// destroys the window and so ends the process.
#pragma once

#include "common/frame/task.h"

#include <QPointer>

#include <functional>

class QMainWindow;

namespace qor {

class WindowUtil {
 public:
  // Creates the window (hidden) and its close handling; a second call keeps it.
  static Task<> ensureInitialized();
  static QMainWindow* window();

  // Sizes the window, centres it on its screen, shows it, raises it, gives it
  // the focus, and prevents its closing from then on.
  static void setWindow(double width, double height);

  static bool isPreventClose();
  static void setPreventClose(bool prevent);

  // The close handler the screens' controllers share: when closing is
  // prevented, destroys the window and ends the process; otherwise nothing.
  static void onWindowClose();

  // Calls `onClose` when a close is requested while closing is prevented, for
  // as long as `owner` lives. With no listener alive (none registered yet, or
  // all gone), the request is answered with onWindowClose() directly.
  static void addListener(QObject* owner, std::function<void()> onClose);
  // The same for a screen's controller, which answers with its onWindowClose().
  template <class C>
  static void addListener(C* controller) {
    QPointer<C> self(controller);
    addListener(controller, [self] {
      if (self) self->onWindowClose();
    });
  }
  static void removeListener(QObject* owner);
  static int listenerCount();

  // Destroys the window at once and forgets the listeners (tests).
  static void resetForTest();
};

}  // namespace qor
