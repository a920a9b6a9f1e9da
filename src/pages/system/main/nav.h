// The body of the main window: the navigation rail on the left and, filling
// the rest, the page view of the work areas, which changes only through the
// rail.
//
// The areas, in rail order; the platform-only rows exist only in organisation 0
// (Session::sid), so the rail and the page list stay aligned row by row. A page
// is built the first time it is shown, which is when its access check runs.
#pragma once

#include "common/consts/mods.h"
#include "common/frame/task.h"
#include "common/widgets/navi_destination.h"

#include <QList>
#include <QStackedWidget>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace qor {

class ButtonWidget;

// All eight areas, in rail order, as the application registered them.
const QList<NaviArea>& naviAreas();
void setNaviAreas(QList<NaviArea> areas);
// The areas of the platform (all eight) or of any other organisation (four).
QList<NaviArea> naviAreasFor(bool platform);

// The navigation rail. Its destinations are fixed when it is made.
class Navi : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCollapsedWidth = kRailCollapsedWidth;
  static constexpr int kExtendedWidth = kRailExtendedWidth;
  static constexpr int kElevation = kRailElevation;  // the shadow along the rail's right edge

  Navi(const QList<NaviArea>& areas, QWidget* parent = nullptr);

  int selectedIndex() const { return _selectedIndex; }
  bool extended() const { return _extended; }
  int count() const { return _destinations.size(); }
  QStringList labels() const;
  NaviDestination* destination(int i) const { return _destinations.value(i); }

  // The menu glyph: labels shown beside the icons, or not.
  void toggleExtended();
  // A tap on destination i.
  void select(int i);
  // True while `selected` is sent for a destination a pointer chose.
  bool choosingByPointer() const { return _byPointer; }

  // What the power button does after logging out; by default the process
  // ends with this code (tests replace it).
  static void setExitHandler(std::function<void(int)> handler);

 signals:
  void selected(int index);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Task<> _exit();
  void _apply();

  int _selectedIndex = 0;
  bool _extended = false;
  bool _byPointer = false;
  QList<NaviDestination*> _destinations;
  QWidget* _menuRow = nullptr;
  QWidget* _powerRow = nullptr;
  QVBoxLayout* _menuLay = nullptr;
  QVBoxLayout* _powerLay = nullptr;
};

// A page view whose pages are made when first shown; only jumpTo() changes the page.
// Each switch to an area runs its access check: a refusal empties the area
// (the check shows its toast); a grant keeps the page as it is, or builds it
// when it is missing or was refused before. Jumping to the page shown does
// nothing.
class LazyPages : public QStackedWidget {
  Q_OBJECT
 public:
  using Builder = std::function<QWidget*()>;
  struct Area {
    Builder build;
    QorMods right;
  };
  explicit LazyPages(QList<Area> areas, QWidget* parent = nullptr);

  void jumpTo(int index);
  // The page at `index`, null while it has not been shown yet or was refused
  // at its last entry.
  QWidget* page(int index) const;

 private:
  void _build(int index);
  void _drop(int index);

  QList<Area> _areas;
  QList<QWidget*> _slots;
  QList<bool> _built;
};

// The rail and the page view, made from Session::sid at the time of building.
class NaviRail : public QWidget {
  Q_OBJECT
 public:
  explicit NaviRail(QWidget* parent = nullptr);

  Navi* rail() const { return _rail; }
  LazyPages* pages() const { return _pages; }
  bool isPlatform() const { return _platform; }

 private:
  void _focusArea();

  bool _platform = false;
  Navi* _rail = nullptr;
  LazyPages* _pages = nullptr;
};

}  // namespace qor
