// The category page of the hall: the tree with its context menu and, below
// it, the editor of the selected category, on the left; the selected
// category's entries on the right.
#pragma once

#include "common/frame/signature.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QMenu;

namespace qor {

class CataController;
class PlacementListView;
class TreeView;
class ButtonWidget;
class FailureBlock;

class CataPage : public QWidget {
  Q_OBJECT
 public:
  explicit CataPage(QWidget* parent = nullptr);

  TreeView* tree() const { return _tree; }
  QWidget* treeBox() const { return _treeBox; }
  QWidget* editor() const { return _editor; }
  PlacementListView* listView() const { return _list; }
  // The context menu as it would open now (the caller owns it).
  QMenu* makeMenu(QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void _sync();
  void _syncEditor();

  QPointer<CataController> _c;
  TreeView* _tree = nullptr;
  QWidget* _treeBox = nullptr;
  QWidget* _editor = nullptr;
  QWidget* _nameRow = nullptr;
  QWidget* _details = nullptr;
  QWidget* _saveRow = nullptr;
  ButtonWidget* _save = nullptr;
  SkipSame _detailsShown;  // what the details were built from
  PlacementListView* _list = nullptr;
  QWidget* _left = nullptr;
  FailureBlock* _failed = nullptr;
};

}  // namespace qor
