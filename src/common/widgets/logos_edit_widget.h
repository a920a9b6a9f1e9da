// An editable row of pictures (a product's carousel): one tile per picture,
// wrapping, 8 apart, then an add tile while there are fewer than maxCount.
// A list that holds more than maxCount (a stored record from elsewhere) shows
// its first maxCount pictures only; the others stay in the list, in place, and
// are handed to onRefresh with it, so nothing of it is lost by an edit.
//
//   auto* w = new LogosEditWidget(QorOss::ban, banners.list,
//                                 {.onRefresh = [c](const QList<LogoInfo>& l) { c->onRefreshBanner(l); }});
//
// The widget keeps its own copy of the list (the references are shared with
// the owner's) and hands the whole list to onRefresh after every add, change
// or delete; the owner keeps that list for its save.
//
// - Add: pick a file, crop it (ratio 1) and append the new reference, named by
//   its stored file name (none yet). A cancelled pick or a crop that failed
//   adds nothing.
// - Change (tap on a picture): pick a file and crop it for that reference; it
//   is then a picked one (its stored object stays in the store).
// - Delete (the badge): a reference that is not picked has its stored object
//   removed first (bucket "qor" + kind, its file name); when that call fails
//   the picture stays (unless removeStored is off). A picked reference just
//   leaves the list.
// One action at a time: taps while one is under way are ignored.
#pragma once

#include "common/frame/task.h"
#include "common/models/logo.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace qor {

// Designated initialisers must follow this order of fields.
struct LogosEditOptions {
  int size = 120;      // width and height of a tile
  int maxCount = 5;
  std::function<void(const QList<LogoInfo>&)> onRefresh{};
  // Delete removes a stored picture's object at once; off, the picture only
  // leaves the list and the owner removes the object when it sees fit (after
  // the save that drops it from its record).
  bool removeStored = true;
};

class LogosEditWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSpacing = 8;

  LogosEditWidget(QorOss kind, QList<LogoInfo> logos, const LogosEditOptions& o = {},
                  QWidget* parent = nullptr);

  QorOss kind() const { return _kind; }
  const QList<LogoInfo>& logos() const { return _logos; }
  int maxCount() const { return _maxCount; }
  int tileSize() const { return _size; }
  bool isBusy() const { return _busy; }

  // How many pictures have a tile: the first maxCount at most.
  int shownCount() const;
  // The tiles in order: one per shown picture, then the add tile when shown.
  QList<QWidget*> tiles() const { return _tiles; }
  QWidget* addTile() const { return _addTile; }

  // What the tiles do (also reachable by tapping them).
  Task<> add();
  Task<> change(int index);
  Task<> remove(int index);

  // How stored objects are removed: removeMio unless replaced; tests only.
  using Remover = std::function<Task<bool>(QString bucket, QString name)>;
  static void setRemoverForTest(Remover remover);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void _rebuild();
  void _layoutTiles();
  void _refresh();
  QWidget* _pictureTile(int index);
  QWidget* _makeAddTile();

  QorOss _kind;
  QList<LogoInfo> _logos;
  int _size;
  int _maxCount;
  bool _removeStored = true;
  std::function<void(const QList<LogoInfo>&)> _onRefresh;
  QList<QWidget*> _tiles;
  QWidget* _addTile = nullptr;
  bool _busy = false;
};

}  // namespace qor
