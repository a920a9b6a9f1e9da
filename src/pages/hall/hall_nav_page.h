// The hall area ("发布管理"): its own rail over four pages, the category
// tree editor and the three promotion areas. The area pages are made when
// they are shown and dropped when the rail leaves them, so that each visit
// loads afresh; the category page stays.
#pragma once

#include <QList>
#include <QStackedWidget>
#include <QWidget>

namespace qor {

class NaviDestination;

class HallNavPage : public QWidget {
  Q_OBJECT
 public:
  explicit HallNavPage(QWidget* parent = nullptr);

  bool granted() const { return _granted; }
  int selectedIndex() const { return _selected; }
  QList<NaviDestination*> destinations() const { return _destinations; }
  QStackedWidget* pages() const { return _pages; }
  // The page shown at `index`, none while it is not made.
  QWidget* page(int index) const;

  void _onDestinationSelected(int index);

 private:
  bool _granted = false;
  int _selected = -1;
  QList<NaviDestination*> _destinations;
  QStackedWidget* _pages = nullptr;
  QList<QWidget*> _slots;
};

}  // namespace qor
