// The placement list on screen, and the three promotion-area pages of the
// hall (each makes its controller when built and releases it when it goes).
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace qor {

class PagedList;
class PlacementController;

// One PubItemWidget per loaded entry, 5 apart, with load-more; the owner's
// controller keeps the entries. While a change is being sent, the rows'
// buttons are off.
class PlacementListView : public QWidget {
  Q_OBJECT
 public:
  explicit PlacementListView(PlacementController* c, QWidget* parent = nullptr);

  PagedList* list() const { return _list; }
  // Shows the controller's entries and state.
  void sync();

 private:
  QPointer<PlacementController> _c;
  PagedList* _list = nullptr;
};

// App bar (title, "刷新") over the placement list of one area.
class AdAreaView : public QWidget {
  Q_OBJECT
 public:
  AdAreaView(PlacementController* c, const QString& title, QWidget* parent = nullptr);
  PlacementListView* listView() const { return _view; }

 private:
  PlacementListView* _view = nullptr;
};

class BannerPage : public QWidget {
  Q_OBJECT
 public:
  explicit BannerPage(QWidget* parent = nullptr);
  ~BannerPage() override;
};

class King2Page : public QWidget {
  Q_OBJECT
 public:
  explicit King2Page(QWidget* parent = nullptr);
  ~King2Page() override;
};

class King8Page : public QWidget {
  Q_OBJECT
 public:
  explicit King8Page(QWidget* parent = nullptr);
  ~King8Page() override;
};

// The hall's app bars (name + "AppBar"): a title and, at the right, "刷新".
QWidget* hallAppBar(const QString& title, const QString& name, std::function<void()> onRefresh);

}  // namespace qor
