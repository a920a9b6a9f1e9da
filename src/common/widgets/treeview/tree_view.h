// A collapsible tree of labelled rows over a TreeViewController.
//
//   _tree = new TreeView(c->treeCtl,
//                        [c](const QString& key, bool open) { c->onExpand(key, open); },
//                        [c](const QString& key) { c->onSelect(key); },
//                        TreeViewTheme::active(),
//                        {.allowParentSelect = true, .supportParentDoubleTap = true});
//   ...
//   _tree->setController(c->treeCtl);     // after the owner computed a new model
//
// The owner keeps the model: a tap reports onNodeTap(key), opening or closing
// a row reports onExpansionChanged(key, open); the owner computes the new
// controller and hands it back with setController(), which updates the rows
// in place (they keep their open state and animation). Each row also keeps
// its own open flag, so a row opens at once, before the owner answers.
//
// Taps on the label part of a row:
//
// | node   | allowParentSelect | supportParentDoubleTap | tap          | double tap |
// | leaf   | any               | any                    | onNodeTap    | -          |
// | parent | false             | any                    | open / close | -          |
// | parent | true              | false                  | onNodeTap    | -          |
// | parent | true              | true                   | onNodeTap    | open/close |
//
// Where a row takes both, a single tap is reported once the double-click
// interval has passed without a second click. The plus or minus sign in front
// of a parent always opens or closes it. Opening and closing animate for
// 80 ms; a closing row takes its children out of the layout at the end.
//
// Rows are made as they come into sight: the tree makes about one screen of
// its top rows, and a row that opens about one screen of its children; a
// blank of the others' height stands in for the rest until it is scrolled
// into view (or the keyboard, the selection or setCurrentKey() reaches one of
// them). Rows a few screens out of sight are dropped again (a blank of their
// height takes their place), at the top and below an open row alike, so a
// long list scrolled through, jumped to its end by End or by the scroll bar,
// or paged through, keeps a few screens of rows, not one for every node: a
// row of 100,000 children makes the ones in sight, wherever they are.
// rows(), rowOf() and childRows() answer the rows made.
//
// Rows nest at most TreeView::kMaxDepth levels (a row's subtree is widgets
// inside widgets, and the toolkit lays out, paints and deletes those on the
// call stack): a row at the deepest level shows its node as a leaf, whatever
// lies below it in the model. The console's trees have three levels; a
// hostile reply may nest as deep as its bytes allow.
//
// From the keyboard: the tree takes focus with Tab (or a click) and rings its
// current row (the selected one, else the top one). Up and Down move
// it through the rows shown, Home and End to the first and last, Page Up and
// Page Down by a view of rows (the view scrolls with it); Right opens a
// closed parent or goes to its first child, Left closes an open parent or goes
// to the row's parent. Enter and Space do what a single tap on the label does,
// at once. The Menu key and Shift+F10 ask for the context menu at the
// keyboard's row (a context-menu event of reason Keyboard at its middle).
#pragma once

#include "common/widgets/treeview/node.h"
#include "common/widgets/treeview/tree_view_controller.h"
#include "common/widgets/treeview/tree_view_theme.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QTimer;
class QVariantAnimation;
class QVBoxLayout;

namespace qor {

class TextWidget;
class IconWidget;
class TreeView;

namespace detail {
class TreeClipBox;
class TreeExpander;
class TreeFocusRing;
class TreeLabelPart;
class TreeMoreRows;
class TreeRows;
}  // namespace detail

// Designated initialisers must follow this order of fields.
struct TreeViewOptions {
  bool allowParentSelect = false;
  bool supportParentDoubleTap = false;
};

// One row with its subtree.
class TreeNode : public QWidget {
  Q_OBJECT
 public:
  TreeNode(TreeView* view, const Node& node, QWidget* parent = nullptr);
  ~TreeNode() override;

  // The row's level among the rows, 0 for a top row.
  int depth() const { return _depth; }

  const Node& node() const { return _node; }
  // The row's own open flag.
  bool isOpen() const { return _open; }
  // The children's area is part of the layout (open, or still animating).
  bool childrenShown() const;
  // 0 closed, 1 open.
  qreal heightFactor() const;
  bool isSelected() const;
  // Whether the label part tells a single tap from a double tap.
  bool takesDoubleTap() const;

  QWidget* row() const { return _row; }
  QWidget* labelPart() const;
  QWidget* expander() const;  // none for a leaf
  TextWidget* labelText() const { return _label; }
  // The rows of the children made now: a run of them about the part in
  // sight, from the child firstChildRow().
  QList<TreeNode*> childRows() const;
  qsizetype firstChildRow() const;
  // Children whose rows are not made now (before and after those made).
  qsizetype pendingRows() const;

  // A new node for this row (the owner's new model).
  void setNode(const Node& node);

 private:
  friend class detail::TreeLabelPart;
  friend class detail::TreeExpander;
  friend class detail::TreeMoreRows;
  friend class detail::TreeRows;
  friend class TreeView;

  TreeNode(TreeView* view, const Node& node, int depth, QWidget* parent);
  // `node` as a row at `depth` shows it: without what lies below the deepest level.
  static Node _shown(const Node& node, int depth);
  void _buildRow();
  void _syncChildren();
  void _makeChildArea();
  void _applyLook();
  void _animateTo(bool open);
  void _updateChildrenArea();
  void _handleExpand();
  void _tap();
  void _doubleTap();
  // The row of `key` in this subtree as shown (below open rows), made when
  // it is not yet; none when it is not shown.
  TreeNode* _reveal(const QString& key);

  QPointer<TreeView> _view;
  int _depth = 0;
  Node _node;
  bool _open = false;
  QVariantAnimation* _anim = nullptr;
  qreal _factor = 0;
  QWidget* _row = nullptr;
  detail::TreeExpander* _expander = nullptr;
  QWidget* _blank = nullptr;
  detail::TreeLabelPart* _labelPart = nullptr;
  IconWidget* _icon = nullptr;
  QWidget* _iconBox = nullptr;
  TextWidget* _label = nullptr;
  detail::TreeClipBox* _clip = nullptr;
  QWidget* _inner = nullptr;
  QVBoxLayout* _innerLayout = nullptr;
  std::unique_ptr<detail::TreeRows> _kids;  // the children's rows, with the child area
  bool _kidsMade = false;  // the child rows exist (the row has been open)
  // What the row shows now, so that an unchanged row keeps its widgets.
  bool _looked = false;
  QString _lookLabel;
  char32_t _lookIcon = 0;
  bool _lookParent = false;
  bool _lookSelected = false;
};

class TreeView : public QWidget {
  Q_OBJECT
 public:
  using TapFn = std::function<void(const QString& key)>;
  using ExpansionFn = std::function<void(const QString& key, bool expanded)>;
  // The most levels of rows made; the deepest shows its nodes as leaves.
  static constexpr int kMaxDepth = 32;

  TreeView(TreeViewController controller, ExpansionFn onExpansionChanged, TapFn onNodeTap,
           TreeViewTheme theme = TreeViewTheme::active(), const TreeViewOptions& o = {},
           QWidget* parent = nullptr);
  ~TreeView() override;

  // The tree view around a row (or any widget inside it); none outside one.
  static TreeView* of(const QWidget* w);

  const TreeViewController& controller() const { return _controller; }
  // A new model: the rows follow it in place.
  void setController(TreeViewController controller);
  const TreeViewTheme& theme() const { return _theme; }
  void setTheme(const TreeViewTheme& theme);
  bool allowParentSelect() const { return _opts.allowParentSelect; }
  bool supportParentDoubleTap() const { return _opts.supportParentDoubleTap; }
  void setOnNodeTap(TapFn fn) { _onNodeTap = std::move(fn); }
  void setOnExpansionChanged(ExpansionFn fn) { _onExpansionChanged = std::move(fn); }

  // The top-level rows made (a run of the top nodes, from firstRow()), and
  // the first row of a key (depth first); none when no row shows it.
  QList<TreeNode*> rows() const;
  // The index among the top nodes of rows().first().
  qsizetype firstRow() const;
  // Top-level nodes whose rows are not made yet.
  qsizetype pendingRows() const;
  TreeNode* rowOf(const QString& key) const;
  QScrollArea* scrollArea() const { return _scroll; }
  // The rows made that a person can see now (children of open rows
  // included), top to bottom.
  QList<TreeNode*> visibleRows() const;
  // The keyboard's row; none before the tree first had focus.
  TreeNode* currentRow() const;
  // Makes the row of `key` the keyboard's row and scrolls it into view.
  void setCurrentKey(const QString& key);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  friend class TreeNode;
  friend class detail::TreeExpander;
  friend class detail::TreeLabelPart;
  friend class detail::TreeMoreRows;
  friend class detail::TreeRows;
  void _setCurrent(TreeNode* row);
  // The part in sight of the keyboard's row, in the tree's coordinates.
  QRect _currentRowRect() const;
  // Brings the keyboard's row into sight and asks for its context menu.
  void _menuByKey(Qt::KeyboardModifiers modifiers);
  void _placeRing();
  void _sync();
  void _reportTap(const QString& key);
  void _reportExpansion(const QString& key, bool open);
  // How many rows a row that opens makes at first: about a screen of them.
  int _rowBatch() const;
  // Rows about the viewport are made, those far from it dropped: from the
  // event loop, a step at a time (_fill); those in sight now (_fillNow).
  void _askFill();
  void _fill();
  void _fillNow();
  // One step of it; false when nothing was left to make or drop.
  bool _fillStep(bool sightOnly = false);
  // The rows' places as laid out now.
  void _settleLayout();
  // Page Up or Page Down from `row`: the view scrolls a view's height and
  // the row as far down (up) becomes the keyboard's row.
  void _page(TreeNode* row, bool down);
  // The keyboard's row made when its node shows but its row was dropped.
  void _revealCurrent();
  // The row of `key`, made when its parents are open but it is not made yet;
  // with `makeTop` false only under the top rows made.
  TreeNode* _reveal(const QString& key, bool makeTop = true);
  // The last row shown in the subtree of `row` (`row` when it is closed),
  // its rows made first.
  TreeNode* _lastShown(TreeNode* row);
  // Makes the next rows after `row` when they are not made yet.
  void _makeNext(TreeNode* row);

  TreeViewController _controller;
  ExpansionFn _onExpansionChanged;
  TapFn _onNodeTap;
  TreeViewTheme _theme;
  TreeViewOptions _opts;
  QScrollArea* _scroll = nullptr;
  QWidget* _content = nullptr;
  QVBoxLayout* _column = nullptr;
  std::unique_ptr<detail::TreeRows> _top;  // the top rows
  QTimer* _fillTimer = nullptr;
  QString _current;  // the key of the keyboard's row
  std::optional<QString> _selectedSeen;
  QPointer<detail::TreeFocusRing> _ring;
};

}  // namespace qor
