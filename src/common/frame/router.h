// The screens of a route stack, one per route opening, in a QStackedWidget:
// the top route's screen shows; a removed route's screen is deleted.
//
// Router shows the top-level routes from the application's route table;
// Navigator (navigator.h) shows the routes of one nested navigator.
//
// The keyboard on a screen: when a screen is shown it gives focus to its first
// field, else its first tile or row (one that appears later, such as a row of
// a list still loading, takes it while focus has not moved on), else its first
// control; a screen shown again when the one over it goes gives focus back to
// what had it (the row that opened the other); Tab and Shift+Tab follow the visual order (ex_focus.h) within the
// outermost stack's current screen; Escape activates the screen's control
// marked by ex::markEscape (its back arrow or "关闭"), unless a controller of
// the screen holds unsaved edits (Controller::hasUnsavedEdits): then the
// screen stays.
#pragma once

#include "common/frame/nav.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QStringList>

#include <functional>

namespace qor {

// One entry of the route table: the name, the builder of its screen and an
// optional binding run before the builder (it registers the route's controllers).
struct AppRoute {
  QString name;
  std::function<QWidget*()> page;
  std::function<void()> binding = {};
};

class ScreenStack : public QStackedWidget, public NavView {
  Q_OBJECT
 public:
  explicit ScreenStack(QWidget* parent = nullptr);
  ~ScreenStack() override;

  void buildRoute(const RouteEntry& route) override;
  void showRoute(const RouteEntry& top) override;
  void removeRoute(const RouteEntry& route) override;

  // The screen of one route opening (by its key), null once removed.
  QWidget* screen(const QString& key) const;

  // Gives focus to what the current screen shows first (see above); nested
  // stacks inside it come first. False when nothing there takes focus.
  bool focusCurrent();

  // `to` stands for `from` from now on (a part made anew gives focus to the
  // new copy of a control): a screen waiting for its first field or tile
  // while `from` held focus keeps waiting.
  static void handOver(QWidget* from, QWidget* to);

 protected:
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  // The new screen of a route; null gives an empty screen.
  virtual QWidget* makeScreen(const RouteEntry& route) = 0;

 private:
  void _focusLater(bool shown);
  // Notes what has focus on `screen` as another screen covers it.
  void _remember(QWidget* screen);
  // Gives focus back to what had it on `screen` when it was covered (the row
  // a person opened); false when that is gone.
  bool _recall(QWidget* screen);
  void _await(bool on, QWidget* provisional);
  bool _nested() const;

  QHash<QString, QPointer<QWidget>> _screens;
  // What had focus on a covered screen: the control, and its names from the
  // screen down (for a copy of it made meanwhile).
  struct Spot {
    QPointer<QWidget> widget;
    QStringList path;
  };
  QHash<QWidget*, Spot> _spots;
  QHash<QWidget*, QString> _names;  // each screen's route
  // The screen that became current as the one over it was removed.
  QPointer<QWidget> _uncovered;
  // While the current screen has no field or tile yet: the control that got
  // focus meanwhile (null when nothing did), given up once focus moves.
  bool _awaiting = false;
  QPointer<QWidget> _provisional;
  bool _checkQueued = false;
  // Back on a covered screen whose control is not shown yet: it is awaited.
  Spot _returning;
};

class Router : public ScreenStack {
  Q_OBJECT
 public:
  // Becomes the view of the top-level routes (Nav::setView).
  explicit Router(QList<AppRoute> routes, QWidget* parent = nullptr);
  ~Router() override;

  // Where a name appears twice, the first entry serves.
  bool hasRoute(const QString& name) const override;
  const QList<AppRoute>& routes() const { return _routes; }

 protected:
  QWidget* makeScreen(const RouteEntry& route) override;

 private:
  const AppRoute* _find(const QString& name) const;
  QList<AppRoute> _routes;
};

}  // namespace qor
