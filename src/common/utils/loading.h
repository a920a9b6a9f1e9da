// The progress overlay and its toasts, one per process.
//
//   Loading::show();                   // progress ("Loading..."), input blocked
//   ... the call ...
//   Loading::success();                // 500 ms later: the toast "Success", input free
//   co_await Loading::dismiss();       // 2 s later: hidden
//
// `show` switches blocking mode on and `dismiss` switches it off; in blocking
// mode the progress blocks input while it is visible, and the toast that
// replaces it does not: a press on a control that looks live is never
// swallowed once the result shows.
// Toasts hide themselves 2 s after they show. A new display replaces what
// shows. Nothing cancels a delay once asked for: a success asked for just
// before a dismiss still shows, and the dismissal removes it.
//
// No show holds the window for more than 10 s: a call that has not been
// answered by then (a backend that never replies) gives the window back. The
// progress gives way to a short note, blocking mode ends, and the user can
// go back or on; the screen's fields stay as typed. The action itself goes
// on: its control stays off until the reply comes (an Action run lives as
// long as the coroutine that holds it), and a reply that comes later is told
// by its toast, which then no longer blocks input, and the dismiss after it.
//
// The state and its timers live here; a view (the overlay widget) draws it.
#pragma once

#include "common/frame/task.h"

#include <QColor>
#include <QString>

namespace qor {

struct LoadingState {
  enum class Kind { none, progress, success, error, toast };
  Kind kind = Kind::none;
  QString text;
  bool blocking = false;  // blocking mode: from show() to the end of dismiss()

  bool visible() const { return kind != Kind::none; }
  // Input waits while the progress shows; the toast that says how it ended
  // lets it through: what it followed has ended, and a control that looks
  // live acts (its action's guard refuses what must not run twice).
  bool inputBlocked() const { return blocking && kind == Kind::progress; }
};

// The overlay's look and its display time, set once at start-up.
struct LoadingStyle {
  int displayMs = 2000;  // how long toasts stay
  int indicatorSize = 35;
  double lineWidth = 2;
  double radius = 10;
  QColor background = QColor(0, 0, 0, 178);  // black at 70 %
  QColor foreground = QColor(255, 255, 255);
};

class LoadingView {
 public:
  virtual ~LoadingView() = default;
  virtual void render(const LoadingState& state) = 0;
};

class Loading {
 public:
  static constexpr int kToastDelayMs = 500;
  static constexpr int kDismissDelayMs = 2000;
  // The longest a show blocks input.
  static constexpr int kHoldMs = 10000;
  // What shows when a show gives the window back before its answer came.
  static QString stillWaitingText();

  // Sets the overlay's global style (start-up).
  static void setStyle(const LoadingStyle& style = {});
  static const LoadingStyle& style();

  // Blocking mode on, and the progress indicator with `status` ("Loading..."
  // when empty). kHoldMs later, when no dismiss or other show came meanwhile,
  // blocking mode goes off again and the progress gives way to the note
  // stillWaitingText().
  static void show(const QString& status = {});
  // 2 s later: blocking mode off and the overlay hidden; completes after that.
  static Task<> dismiss();
  // At once: blocking mode off and the progress indicator hidden, when it is
  // what shows (a toast stays). For waits that are not a user's action.
  static void hideProgress();
  // 500 ms later: the success toast with `msg` ("Success" when empty).
  static void success(const QString& msg = {});
  // 500 ms later: the error toast with `msg`.
  static void error(const QString& msg);
  // A plain toast, shown at once.
  static void toast(const QString& text);

  static const LoadingState& state();

  // The view that draws the state; none draws nothing.
  static void setView(LoadingView* view);
  static LoadingView* view();

  // Scales every delay (0.1 makes the 2 s a 200 ms) but the hold, which
  // stays the user's 10 s; tests only.
  static void setTimeScaleForTest(double scale);
  // The hold in ms (0: kHoldMs); tests only.
  static void setHoldForTest(int ms);
  // How many of the delays asked for (holds, toasts' hiding, delayed toasts)
  // have not run yet; tests wait for them to have run instead of for a time.
  static int pendingForTest();
  // Hides everything, blocking off, and voids the delays still running; tests only.
  static void resetForTest();
};

}  // namespace qor
