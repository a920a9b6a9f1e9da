#include "common/widgets/treeview/tree_view.h"

#include "common/extension/ex_focus.h"
#include "common/style/colors.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/text_widget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace qor {

namespace detail {

// The ring over the keyboard's row while the tree has focus; it covers the
// row it is put on and lets the mouse through.
class TreeFocusRing : public QWidget {
 public:
  TreeFocusRing() {
    setObjectName(QStringLiteral("TreeFocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }
  void putOn(QWidget* row) {
    if (parentWidget() != row) {
      if (parentWidget()) parentWidget()->removeEventFilter(this);
      setParent(row);
      if (row) row->installEventFilter(this);
    }
    if (row) setGeometry(row->rect());
    raise();
  }
  // Off a row that goes, hidden, kept by `home`.
  void park(QWidget* home) {
    if (parentWidget()) parentWidget()->removeEventFilter(this);
    hide();
    setParent(home);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(o, e);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    ex::paintFocusRing(p, QRectF(rect()), 3);
  }
};

// The plus or minus sign in front of a parent row.
class TreeExpander : public QWidget {
 public:
  explicit TreeExpander(TreeNode* row) : _row(row) {
    setObjectName(QStringLiteral("expander"));
    setFixedSize(22, 22);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
  }

  bool showsMinus() const { return _row->node().expanded; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const ExpanderThemeData e;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(e.color), 2, Qt::SolidLine, Qt::FlatCap));
    const QPointF c = QRectF(rect()).center();
    const qreal half = e.size * 0.3;
    p.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
    if (!showsMinus()) p.drawLine(QPointF(c.x(), c.y() - half), QPointF(c.x(), c.y() + half));
  }
  void mousePressEvent(QMouseEvent* e) override {
    _pressed = e->button() == Qt::LeftButton;
    if (_pressed && _row->_view) _row->_view->_setCurrent(_row);
    e->accept();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const bool tap = _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    _pressed = false;
    e->accept();
    if (tap) _row->_handleExpand();
  }

 private:
  TreeNode* _row;
  bool _pressed = false;
};

// The icon and label of a row: taps select, open or close by the view's flags.
class TreeLabelPart : public QWidget {
 public:
  explicit TreeLabelPart(TreeNode* row) : _row(row), _single(new QTimer(this)) {
    setObjectName(QStringLiteral("label_part"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    _single->setSingleShot(true);
    QObject::connect(_single, &QTimer::timeout, this, [this] { _row->_tap(); });
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    _pressed = e->button() == Qt::LeftButton;
    _swallow = false;
    if (_pressed && _row->_view) _row->_view->_setCurrent(_row);
    e->accept();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    e->accept();
    if (!_row->takesDoubleTap()) {
      _pressed = true;  // a second tap like the first
      return;
    }
    // The double tap acts now; the release that follows belongs to it.
    _single->stop();
    _pressed = false;
    _swallow = true;
    _row->_doubleTap();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    if (_swallow) {
      _swallow = false;
      return;
    }
    const bool tap = _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    _pressed = false;
    if (!tap) return;
    if (!_row->takesDoubleTap()) {
      _row->_tap();
      return;
    }
    if (_single->isActive()) {
      // A second tap in time, on a platform that sends no double-click event.
      _single->stop();
      _row->_doubleTap();
      return;
    }
    _single->start(QApplication::doubleClickInterval());
  }

 private:
  TreeNode* _row;
  QTimer* _single;
  bool _pressed = false;
  bool _swallow = false;
};

// The children's area: as high as its content times the height factor, and
// clipped to that.
class TreeClipBox : public QWidget {
 public:
  explicit TreeClipBox(QWidget* inner) : _inner(inner) {
    setObjectName(QStringLiteral("children"));
    _inner->setParent(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

  void setFactor(qreal f) {
    _factor = std::clamp<qreal>(f, 0, 1);
    updateGeometry();
    _place();
  }

  int innerHeight(int w) const {
    return _inner->hasHeightForWidth() ? _inner->heightForWidth(w) : _inner->sizeHint().height();
  }

  QSize sizeHint() const override {
    const int w = width() > 0 ? width() : _inner->sizeHint().width();
    return QSize(_inner->sizeHint().width(), int(std::ceil(innerHeight(w) * _factor)));
  }
  QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return int(std::ceil(innerHeight(w) * _factor)); }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::LayoutRequest) {
      updateGeometry();
      _place();
    }
    return QWidget::event(e);
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    _place();
  }

 private:
  void _place() { _inner->setGeometry(0, 0, width(), innerHeight(width())); }

  QWidget* _inner;
  qreal _factor = 0;
};

// Stands in for the rows not made yet (a row's children, or the top rows), as
// high as they will about be. It is painted only when it is in sight: then
// the next rows are made (from the event loop, not in the paint).
class TreeMoreRows : public QWidget {
 public:
  explicit TreeMoreRows(std::function<void()> makeMore) : _makeMore(std::move(makeMore)) {
    setObjectName(QStringLiteral("more_rows"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (_asked) return;
    _asked = true;
    QTimer::singleShot(0, this, [this] {
      _asked = false;
      if (!isVisible() || visibleRegion().isEmpty()) return;
      _makeMore();
    });
  }

 private:
  std::function<void()> _makeMore;
  bool _asked = false;
};

// A run of rows for a list of nodes (the top nodes, or the children of a
// row) in a column: a blank that stands in for the nodes before the rows
// made, the rows made, a blank for the nodes after them. The rows made follow
// the part in sight (fill), the keyboard or a selection (moveTo, reveal).
class TreeRows {
 public:
  // `owner` none: the top rows.
  TreeRows(TreeView* view, TreeNode* owner, QVBoxLayout* column);

  const QList<Node>& nodes() const;
  qsizetype end() const { return first + rows.size(); }
  // Nodes after the rows made.
  qsizetype after() const { return std::max<qsizetype>(0, nodes().size() - end()); }
  // Rows are about as high as the first one made.
  int rowHeight() const;
  // Makes the rows up to index `last` after those made.
  void makeTo(qsizetype last);
  // Makes the rows from index `from` on before those made.
  void makeFrom(qsizetype from);
  // Drops `n` rows made, from the first or from the last.
  void drop(qsizetype n, bool fromFirst);
  // Makes the rows about node `at`: the rows made grow to it when it is near
  // them, else they are dropped and made anew about it.
  void moveTo(qsizetype at);
  // The row of node `i`, made when it is not.
  TreeNode* rowAt(qsizetype i);
  // The blanks as high as the rows they stand in for.
  void place();
  // The nodes changed: the rows made show them, rows past the end go.
  void sync();
  // Rows for the part `y0` to `y1` of the column (its own coordinates),
  // `h` high the view: made there and a little ahead, dropped far from it,
  // also below the open rows in it; with `sightOnly` only those in the part
  // are made, and none dropped. True when rows were made or dropped.
  bool fill(int y0, int y1, int h, bool sightOnly = false);
  // The row of `key` shown in this run; with `outside`, made when its node
  // is not under the rows made.
  TreeNode* reveal(const QString& key, bool outside);

  QList<TreeNode*> rows;
  qsizetype first = 0;  // the node of rows.first()
  TreeMoreRows* above = nullptr;
  TreeMoreRows* more = nullptr;
  // Heights of dropped rows that were not one row high (open ones).
  QHash<qsizetype, int> dropped;
  int rowH = 0;  // the height of a closed row, once one was made

 private:
  int _batch() const;
  int _depth() const;
  TreeNode* _make(qsizetype i);

  QPointer<TreeView> _view;
  TreeNode* _owner;
  QVBoxLayout* _column;
};

}  // namespace detail

namespace {

// The node of `key` is `n` or shows under it (below expanded nodes, to the
// deepest level of rows), `n` being a row at `depth`. On a stack of its own:
// the model may be far deeper than the rows.
bool shownUnder(const Node& n, const QString& key, int depth) {
  if (n.key == key) return true;
  if (!n.expanded || n.children.isEmpty() || depth + 1 >= TreeView::kMaxDepth) return false;
  std::vector<std::pair<const Node*, int>> stack{{&n, depth}};
  while (!stack.empty()) {
    const auto [x, d] = stack.back();
    stack.pop_back();
    if (x->key == key) return true;
    if (!x->expanded || d + 1 >= TreeView::kMaxDepth) continue;
    for (auto it = x->children.crbegin(); it != x->children.crend(); ++it) stack.push_back({&*it, d + 1});
  }
  return false;
}

QEasingCurve easeIn() {
  QEasingCurve c(QEasingCurve::BezierSpline);
  c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
  return c;
}

}  // namespace

// ---- TreeRows ----

namespace detail {

TreeRows::TreeRows(TreeView* view, TreeNode* owner, QVBoxLayout* column)
    : _view(view), _owner(owner), _column(column) {
  // A blank in sight asks for the rows there.
  QPointer<TreeView> v(view);
  auto ask = [v] {
    if (v) v->_askFill();
  };
  above = new TreeMoreRows(ask);
  above->hide();
  column->addWidget(above);
  more = new TreeMoreRows(ask);
  more->hide();
  column->addWidget(more);
}

const QList<Node>& TreeRows::nodes() const {
  static const QList<Node> none;
  if (_owner) return _owner->_node.children;
  return _view ? _view->_controller.children() : none;
}

int TreeRows::_batch() const { return _view ? _view->_rowBatch() : 32; }

int TreeRows::_depth() const { return _owner ? _owner->_depth + 1 : 0; }

int TreeRows::rowHeight() const {
  if (!rows.isEmpty()) return std::max(1, rows.first()->row()->sizeHint().height());
  return rowH > 0 ? rowH : 26;
}

TreeNode* TreeRows::_make(qsizetype i) {
  auto* row = new TreeNode(_view, nodes()[i], _depth(), nullptr);
  dropped.remove(i);
  return row;
}

void TreeRows::makeTo(qsizetype last) {
  const qsizetype n = nodes().size();
  const qsizetype stop = last < 0 ? n : std::min(n, last + 1);
  for (qsizetype i = end(); i < stop; ++i) {
    TreeNode* row = _make(i);
    _column->insertWidget(int(1 + rows.size()), row);
    row->show();  // at once: the keyboard walks it
    rows.append(row);
  }
  if (!rows.isEmpty()) rowH = std::max(1, rows.first()->row()->sizeHint().height());
  place();
}

void TreeRows::makeFrom(qsizetype from) {
  from = std::clamp<qsizetype>(from, 0, first);
  while (first > from) {
    TreeNode* row = _make(--first);
    _column->insertWidget(1, row);
    row->show();
    rows.prepend(row);
  }
  place();
}

void TreeRows::drop(qsizetype n, bool fromFirst) {
  n = std::min(n, rows.size());
  const int rh = rowHeight();
  for (qsizetype k = 0; k < n; ++k) {
    TreeNode* gone = fromFirst ? rows.takeFirst() : rows.takeLast();
    const qsizetype at = fromFirst ? first++ : first + rows.size();
    // An open row keeps its height in the blank that stands in for it.
    const int h = gone->height();
    if (gone->testAttribute(Qt::WA_WState_Visible) && h > 0 && h != rh) dropped.insert(at, h);
    if (_view && _view->_ring && gone->isAncestorOf(_view->_ring))
      static_cast<TreeFocusRing*>(_view->_ring.data())->park(_view->_content);
    _column->removeWidget(gone);
    gone->hide();
    gone->deleteLater();  // it may be the row whose callback led here
  }
  place();
}

void TreeRows::moveTo(qsizetype at) {
  const qsizetype n = nodes().size();
  if (n == 0) return;
  at = std::clamp<qsizetype>(at, 0, n - 1);
  const int batch = _batch();
  if (!rows.isEmpty() && at >= first - batch && at < end() + batch) {
    if (at < first) makeFrom(at - batch / 2);
    else if (at >= end()) makeTo(at + batch / 2);
    return;
  }
  drop(rows.size(), true);
  first = std::max<qsizetype>(0, at - batch / 2);
  makeTo(at + batch);
}

TreeNode* TreeRows::rowAt(qsizetype i) {
  moveTo(i);
  return i >= first && i < end() ? rows[i - first] : nullptr;
}

void TreeRows::place() {
  const qsizetype n = nodes().size();
  const qsizetype later = std::max<qsizetype>(0, n - end());
  // Rows are about as high as the first one; dropped open rows as they were.
  const int rh = rowHeight();
  qint64 before = qint64(first) * rh, below = qint64(later) * rh;
  for (auto it = dropped.cbegin(); it != dropped.cend(); ++it) {
    if (it.key() < first) before += it.value() - rh;
    else if (it.key() >= end() && it.key() < n) below += it.value() - rh;
  }
  auto put = [](QWidget* blank, qsizetype count, qint64 h) {
    if (count == 0) {
      blank->hide();
      return;
    }
    blank->setFixedHeight(int(std::clamp<qint64>(h, 1, QWIDGETSIZE_MAX / 2)));
    blank->show();
  };
  put(above, first, before);
  put(more, later, below);
}

void TreeRows::sync() {
  const QList<Node>& list = nodes();
  if (end() > list.size()) {
    // A shorter list: the rows past its end go.
    drop(std::min(end() - list.size(), rows.size()), false);
    if (first > list.size()) first = list.size();
    dropped.clear();
  }
  if (rows.isEmpty()) first = std::max<qsizetype>(0, std::min(first, list.size() - _batch()));
  for (qsizetype i = 0; i < rows.size(); ++i) rows[i]->setNode(list[first + i]);
  // About a screen of rows first, the others as they come into sight.
  makeTo(first + std::max<qsizetype>(rows.size(), _batch()) - 1);
  place();
}

bool TreeRows::fill(int y0, int y1, int h, bool sightOnly) {
  const qsizetype n = nodes().size();
  if (n == 0) return false;
  _column->activate();  // the rows' places as laid out
  const int rh = rowHeight();
  const int batch = _batch();
  // Rows are kept a screen either side of the viewport, and made and
  // dropped half a screen at a time: each laying out of the rows made costs
  // their number, and a step of the event loop stays short.
  const int keep = std::max(h, 16 * rh);
  const int ahead = sightOnly ? 0 : keep / 2;
  const qsizetype step = std::max<qsizetype>(8, h / std::max(1, 2 * rh));
  const int top = above->isVisible() ? above->geometry().bottom() + 1 : 0;
  const int bottom = rows.isEmpty() ? top : rows.last()->geometry().bottom() + 1;
  if (rows.isEmpty() || y1 < top - keep || y0 > bottom + keep) {
    // Far from the rows made (a jump of the scroll bar): the rows made anew
    // about the node at the viewport's top, a view of them; more follow.
    const qsizetype at = y0 >= bottom ? end() + (y0 - bottom) / rh : first - (top - y0 + rh - 1) / rh;
    drop(rows.size(), true);
    first = std::clamp<qsizetype>(at - 2, 0, n - 1);
    makeTo(first + h / rh + 4);
    return true;  // trimmed and filled once laid out
  }
  // Those wanted in sight now: all of them at once (one laying out).
  bool made = false;
  if (first > 0 && top > y0 - ahead) {
    makeFrom(first - (sightOnly ? (top - y0) / rh + 1 : step));
    made = true;
  }
  if (end() < n && bottom < y1 + ahead) {
    makeTo(end() + (sightOnly ? (y1 - bottom) / rh + 1 : step) - 1);
    made = true;
  }
  if (made) return true;
  // Rows far out of sight go; an animating row, or one whose own open flag
  // the owner has not answered yet, stays until it has settled.
  auto settled = [](TreeNode* r) {
    return r->_anim->state() != QAbstractAnimation::Running && r->isOpen() == r->node().expanded;
  };
  qsizetype dropFirst = 0, dropLast = 0;
  while (dropFirst < rows.size() - batch && settled(rows[dropFirst]) &&
         rows[dropFirst]->geometry().bottom() < y0 - keep)
    ++dropFirst;
  while (dropLast < rows.size() - dropFirst - batch && settled(rows[rows.size() - 1 - dropLast]) &&
         rows[rows.size() - 1 - dropLast]->geometry().top() > y1 + keep)
    ++dropLast;
  // Dropped in runs, not a row at a time.
  bool changed = false;
  if (sightOnly) dropFirst = dropLast = 0;
  if (dropFirst >= step) {
    drop(dropFirst, true);
    changed = true;
  }
  if (dropLast >= step) {
    drop(dropLast, false);
    changed = true;
  }
  if (changed) return true;
  // The children of the open rows in sight.
  QWidget* host = _column->parentWidget();
  const QList<TreeNode*> shown = rows;
  for (TreeNode* r : shown) {
    if (!r->_kids || !r->_clip || r->_clip->isHidden()) continue;
    const QRect g = r->geometry();
    if (g.bottom() < y0 || g.top() > y1) continue;
    const int off = r->_inner->mapTo(host, QPoint(0, 0)).y();
    if (r->_kids->fill(y0 - off, y1 - off, h, sightOnly)) changed = true;
  }
  return changed;
}

TreeNode* TreeRows::reveal(const QString& key, bool outside) {
  for (TreeNode* r : std::as_const(rows))
    if (TreeNode* found = r->_reveal(key)) return found;
  if (!outside) return nullptr;
  const QList<Node>& list = nodes();
  const int depth = _depth();
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (i == first) i += rows.size();
    if (i >= list.size()) break;
    if (!shownUnder(list[i], key, depth)) continue;
    TreeNode* row = rowAt(i);
    return row ? row->_reveal(key) : nullptr;
  }
  return nullptr;
}

}  // namespace detail

// ---- TreeNode ----

TreeNode::TreeNode(TreeView* view, const Node& node, QWidget* parent) : TreeNode(view, node, 0, parent) {}

Node TreeNode::_shown(const Node& node, int depth) {
  if (depth + 1 < TreeView::kMaxDepth) return node;
  Node leaf = node;
  leaf.children = QList<Node>();
  leaf.parent = false;
  leaf.expanded = false;
  return leaf;
}

TreeNode::TreeNode(TreeView* view, const Node& node, int depth, QWidget* parent)
    : QWidget(parent), _view(view), _depth(depth), _node(_shown(node, depth)), _open(_node.expanded) {
  setObjectName(QStringLiteral("TreeNode"));
  _anim = new QVariantAnimation(this);
  _anim->setEasingCurve(QEasingCurve::Linear);
  connect(_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _factor = v.toReal();
    _updateChildrenArea();
  });
  connect(_anim, &QVariantAnimation::finished, this, [this] { _updateChildrenArea(); });
  _factor = _open ? 1.0 : 0.0;  // an expanded node starts fully open
  _buildRow();
  _applyLook();
  _syncChildren();  // only an open row makes its children's rows now
  _updateChildrenArea();
}

TreeNode::~TreeNode() { _anim->stop(); }

void TreeNode::_buildRow() {
  const TreeViewTheme& theme = _view ? _view->theme() : TreeViewTheme();
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  _row = new QWidget;
  _row->setObjectName(QStringLiteral("row"));
  auto* h = new QHBoxLayout(_row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  _expander = new detail::TreeExpander(this);
  _blank = new QWidget;
  _blank->setObjectName(QStringLiteral("blank"));
  _blank->setFixedSize(20, 1);
  h->addWidget(_expander, 0, Qt::AlignVCenter);
  h->addWidget(_blank, 0, Qt::AlignVCenter);

  _labelPart = new detail::TreeLabelPart(this);
  auto* lh = new QHBoxLayout(_labelPart);
  lh->setContentsMargins(0, 2, 0, 2);
  lh->setSpacing(0);
  const int iconSize = std::max(0, theme.iconTheme.size);
  _iconBox = new QWidget;
  _iconBox->setFixedWidth(iconSize + theme.iconPadding());
  auto* ib = new QHBoxLayout(_iconBox);
  ib->setContentsMargins(0, 0, 0, 0);
  _icon = nullptr;
  lh->addWidget(_iconBox, 0, Qt::AlignVCenter);
  // The label comes with the look (_applyLook).
  h->addWidget(_labelPart, 1);
  v->addWidget(_row);
  // The children's area is made when there are children to show (_makeChildArea).
}

void TreeNode::_makeChildArea() {
  if (_clip) return;
  const TreeViewTheme& theme = _view ? _view->theme() : TreeViewTheme();
  _inner = new QWidget;
  _innerLayout = new QVBoxLayout(_inner);
  _innerLayout->setContentsMargins(std::max(0, theme.iconTheme.size), 0, 0, 0);
  _innerLayout->setSpacing(0);
  _kids = std::make_unique<detail::TreeRows>(_view, this, _innerLayout);
  _clip = new detail::TreeClipBox(_inner);
  _clip->setFactor(heightFactor());
  _clip->setVisible(false);
  static_cast<QVBoxLayout*>(layout())->addWidget(_clip);
}

void TreeNode::_applyLook() {
  const bool parentRow = _node.isParent();
  const bool selected = isSelected();
  _expander->update();
  // Most rows look the same after a change of the model (another selection,
  // a row opened elsewhere): they keep their widgets.
  if (_looked && _lookLabel == _node.label && _lookIcon == _node.icon.code &&
      _lookParent == parentRow && _lookSelected == selected)
    return;
  _looked = true;
  _lookLabel = _node.label;
  _lookIcon = _node.icon.code;
  _lookParent = parentRow;
  _lookSelected = selected;
  const TreeViewTheme theme = _view ? _view->theme() : TreeViewTheme();
  _expander->setVisible(parentRow);
  _blank->setVisible(!parentRow);

  // Background of the whole row.
  _row->setAutoFillBackground(selected);
  QPalette rp = _row->palette();
  rp.setColor(QPalette::Window, theme.colorScheme.primary);
  _row->setPalette(rp);

  const QColor iconColor = selected ? theme.colorScheme.onPrimary
                                    : (theme.iconTheme.color.isValid() ? theme.iconTheme.color
                                                                       : theme.colorScheme.onSurface);
  if (_icon) {
    _icon->hide();
    _icon->deleteLater();
  }
  _icon = new IconWidget(IconWidgetType::icon,
                         {.icon = _node.icon, .size = std::max(0, theme.iconTheme.size),
                          .color = iconColor});
  _icon->setObjectName(QStringLiteral("icon"));
  _iconBox->layout()->addWidget(_icon);
  _iconBox->layout()->setAlignment(_icon, Qt::AlignCenter);

  TextStyle style = parentRow ? theme.parentLabelStyle() : theme.labelStyle();
  if (selected) style = style.withColor(theme.colorScheme.onPrimary);
  else if (!style.color.isValid()) style = style.withColor(theme.colorScheme.onSurface);
  auto* label = new TextWidget(_node.label, style, {.maxLines = 0, .softWrap = true});
  label->setObjectName(QStringLiteral("label"));
  auto* lh = static_cast<QHBoxLayout*>(_labelPart->layout());
  if (_label) {
    lh->replaceWidget(_label, label);
    _label->hide();
    _label->deleteLater();
    lh->setStretchFactor(label, 1);
  } else {
    lh->addWidget(label, 1, Qt::AlignVCenter);
  }
  _label = label;
}

void TreeNode::_syncChildren() {
  // A row that was never opened has no child rows yet: they are made when it
  // first opens, so a large closed tree costs one row per visible node. An
  // open row makes about a screen of them; the others as they come into sight.
  if (!_open && !_kidsMade) return;
  if (_node.children.isEmpty() && (!_kids || _kids->rows.isEmpty())) return;
  _kidsMade = true;
  _makeChildArea();
  _kids->sync();
}

QList<TreeNode*> TreeNode::childRows() const { return _kids ? _kids->rows : QList<TreeNode*>(); }

qsizetype TreeNode::firstChildRow() const { return _kids ? _kids->first : 0; }

qsizetype TreeNode::pendingRows() const {
  if (!_kidsMade || !_kids) return 0;
  return std::max<qsizetype>(0, _node.children.size() - _kids->rows.size());
}

TreeNode* TreeNode::_reveal(const QString& key) {
  if (_node.key == key) return this;
  if (!_open || !_kidsMade || !_kids) return nullptr;
  return _kids->reveal(key, true);
}

bool TreeNode::isSelected() const {
  if (!_view) return false;
  const auto& sel = _view->controller().selectedKey();
  return sel && *sel == _node.key;
}

bool TreeNode::takesDoubleTap() const {
  return _view && _node.isParent() && _view->allowParentSelect() &&
         _view->supportParentDoubleTap();
}

QWidget* TreeNode::labelPart() const { return _labelPart; }

QWidget* TreeNode::expander() const { return _node.isParent() ? _expander : nullptr; }

qreal TreeNode::heightFactor() const { return easeIn().valueForProgress(_factor); }

bool TreeNode::childrenShown() const { return (_open && _node.expanded) || _factor > 0; }

void TreeNode::setNode(const Node& node) {
  const bool wasExpanded = _node.expanded;
  _node = _shown(node, _depth);
  if (wasExpanded != _node.expanded) {
    _open = _node.expanded;
    _animateTo(_open);
  }
  _applyLook();
  _syncChildren();
  _updateChildrenArea();
}

void TreeNode::_animateTo(bool open) {
  const qreal target = open ? 1.0 : 0.0;
  _anim->stop();
  if (qFuzzyCompare(_factor + 1.0, target + 1.0)) {
    _factor = target;
    _updateChildrenArea();
    return;
  }
  const int ms = _view ? _view->theme().expandSpeedMs() : TreeViewTheme::kExpandSpeedMs;
  _anim->setStartValue(_factor);
  _anim->setEndValue(target);
  _anim->setDuration(std::max(1, int(std::lround(ms * std::abs(target - _factor)))));
  _anim->start();
}

void TreeNode::_updateChildrenArea() {
  if (!_clip) return;
  _clip->setFactor(heightFactor());
  _clip->setVisible(_node.isParent() && childrenShown());
}

void TreeNode::_handleExpand() {
  _open = !_open;
  if (_open) _syncChildren();
  _animateTo(_open);
  if (_view) _view->_reportExpansion(_node.key, _open);
}

void TreeNode::_tap() {
  if (!_node.isParent()) {
    if (_view) _view->_reportTap(_node.key);
    return;
  }
  if (_view && _view->allowParentSelect()) {
    _view->_reportTap(_node.key);
    return;
  }
  _handleExpand();
}

void TreeNode::_doubleTap() {
  if (takesDoubleTap()) _handleExpand();
}

// ---- TreeView ----

TreeView::TreeView(TreeViewController controller, ExpansionFn onExpansionChanged, TapFn onNodeTap,
                   TreeViewTheme theme, const TreeViewOptions& o, QWidget* parent)
    : QWidget(parent),
      _controller(std::move(controller)),
      _onExpansionChanged(std::move(onExpansionChanged)),
      _onNodeTap(std::move(onNodeTap)),
      _theme(std::move(theme)),
      _opts(o) {
  setObjectName(QStringLiteral("TreeView"));
  // The tree takes the keyboard itself (a click on a row too), not its scroll area.
  setFocusPolicy(Qt::StrongFocus);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  _scroll = new QScrollArea;
  _scroll->setFocusPolicy(Qt::NoFocus);
  _scroll->setObjectName(QStringLiteral("scroll"));
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _content = new QWidget;
  _content->setObjectName(QStringLiteral("content"));
  _column = new QVBoxLayout(_content);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
  // [blank for the rows before] rows made [blank for the rows after] stretch
  _top = std::make_unique<detail::TreeRows>(this, nullptr, _column);
  _column->addStretch(1);
  _scroll->setWidget(_content);
  v->addWidget(_scroll);
  QScrollBar* bar = _scroll->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this, [this] { _askFill(); });
  connect(bar, &QScrollBar::rangeChanged, this, [this] { _askFill(); });
  _sync();
}

TreeView::~TreeView() = default;

TreeView* TreeView::of(const QWidget* w) {
  for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
    if (auto* t = qobject_cast<TreeView*>(p)) return t;
  }
  return nullptr;
}

QList<TreeNode*> TreeView::rows() const { return _top->rows; }

qsizetype TreeView::firstRow() const { return _top->first; }

void TreeView::setController(TreeViewController controller) {
  _controller = std::move(controller);
  _sync();
}

void TreeView::setTheme(const TreeViewTheme& theme) {
  if (theme == _theme) return;
  _theme = theme;
  // Sizes are fixed when a row is made: make them all anew.
  const qsizetype first = _top->first;
  _top->drop(_top->rows.size(), true);
  _top->dropped.clear();
  _top->rowH = 0;
  _top->first = first;
  _sync();
}

void TreeView::_sync() {
  // The top rows as the children of an open row: about a screen of them
  // first, the others as they come into sight.
  _top->sync();
  // The selected row is made when its parents are open, under a top row made:
  // a selection far down a long top list waits to come into sight.
  if (const auto& s = _controller.selectedKey(); s && !s->isEmpty()) _reveal(*s, false);
  _top->place();
  // A tree with rows is what its screen focuses first.
  setProperty(ex::kTapTargetProperty, !_top->rows.isEmpty());
  // A new selection (a tap, the owner's choice) takes the keyboard's row along.
  const std::optional<QString>& sel = _controller.selectedKey();
  if (sel != _selectedSeen) {
    _selectedSeen = sel;
    if (sel && !sel->isEmpty() && rowOf(*sel)) _current = *sel;
  }
  _placeRing();
}

QList<TreeNode*> TreeView::visibleRows() const {
  QList<TreeNode*> out;
  QList<TreeNode*> stack(_top->rows.rbegin(), _top->rows.rend());
  while (!stack.isEmpty()) {
    TreeNode* r = stack.takeLast();
    if (r->isHidden()) continue;
    out << r;
    if (!r->isOpen() || !r->node().isParent()) continue;
    const QList<TreeNode*> kids = r->childRows();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.append(*it);
  }
  return out;
}

TreeNode* TreeView::currentRow() const {
  if (_current.isNull()) return nullptr;
  for (TreeNode* r : visibleRows())
    if (r->node().key == _current) return r;
  return nullptr;
}

int TreeView::_rowBatch() const {
  // Rows are 26 pixels high or more; a few to spare.
  const int h = _scroll->viewport()->height();
  return std::max(24, h / 20 + 4);
}

qsizetype TreeView::pendingRows() const {
  return std::max<qsizetype>(0, _controller.children().size() - _top->rows.size());
}

void TreeView::_askFill() {
  // A timer of the event loop, not a posted call: between the steps of a
  // fill the loop answers input and timers.
  if (!_fillTimer) {
    _fillTimer = new QTimer(this);
    _fillTimer->setSingleShot(true);
    _fillTimer->setInterval(0);
    connect(_fillTimer, &QTimer::timeout, this, [this] { _fill(); });
  }
  if (!_fillTimer->isActive()) _fillTimer->start();
}

void TreeView::_settleLayout() {
  // Nested layouts settle a level at a time.
  for (int i = 0; i < 8; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  _column->activate();
}

bool TreeView::_fillStep(bool sightOnly) {
  if (_controller.children().isEmpty() || !isVisible()) return false;
  _settleLayout();  // the rows' places as laid out
  const int y0 = _scroll->verticalScrollBar()->value();
  const int h = std::max(1, _scroll->viewport()->height());
  return _top->fill(y0, y0 + h, h, sightOnly);
}

void TreeView::_fill() {
  // A step at a time, each half a screen of rows: the window keeps answering.
  if (_fillStep()) _askFill();
}

void TreeView::_fillNow() {
  for (int step = 0; step < 32 && _fillStep(true); ++step) {
  }
  _askFill();  // the rows ahead, from the event loop
}

TreeNode* TreeView::_reveal(const QString& key, bool makeTop) { return _top->reveal(key, makeTop); }

void TreeView::_revealCurrent() {
  if (_current.isNull() || currentRow()) return;
  _reveal(_current);
}

TreeNode* TreeView::_lastShown(TreeNode* row) {
  // Down an open row to its last child: the rows made there, not every row
  // before them.
  while (row->isOpen() && row->node().isParent() && row->_kids) {
    const qsizetype n = row->_kids->nodes().size();
    if (n == 0) break;
    row->_kids->moveTo(n - 1);
    TreeNode* last = nullptr;
    for (TreeNode* k : std::as_const(row->_kids->rows))
      if (!k->isHidden()) last = k;
    if (!last) break;
    row = last;
  }
  return row;
}

void TreeView::setCurrentKey(const QString& key) {
  _reveal(key);
  _current = key;
  _placeRing();
  TreeNode* r = currentRow();
  if (!r) return;
  _scroll->ensureWidgetVisible(r->row(), 0, 4);
  // A row made just now (here, or by the key that moves to it) has its place
  // once the layouts have run: nested ones settle a level at a time.
  QTimer::singleShot(0, this, [this, key] {
    if (_current != key) return;
    for (int i = 0; i < 8; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (TreeNode* r = currentRow()) _scroll->ensureWidgetVisible(r->row(), 0, 4);
  });
}

void TreeView::_setCurrent(TreeNode* row) {
  if (!row) return;
  _current = row->node().key;
  _placeRing();
}

void TreeView::_placeRing() {
  TreeNode* r = currentRow();
  if (!r && !_current.isNull()) {
    // Its row may only have been dropped, out of sight: the keyboard's row
    // stays, and is made again when a key or the focus comes back to it.
    bool shows = false;
    for (const Node& n : _controller.children())
      if ((shows = shownUnder(n, _current, 0))) break;
    if (shows) {
      if (_ring) _ring->hide();
      return;
    }
  }
  if (!r && !_top->rows.isEmpty() && (!_current.isNull() || hasFocus())) {
    // The row went (its parent closed, the model changed), or the tree took
    // focus before it had rows: the selected row when it shows, else the first.
    const auto& sel = _controller.selectedKey();
    TreeNode* s = sel ? rowOf(*sel) : nullptr;
    const QList<TreeNode*> shown = visibleRows();
    r = s && shown.contains(s) ? s : (shown.isEmpty() ? nullptr : shown.first());
    _current = r ? r->node().key : QString();
  }
  if (!r) {
    if (_ring) _ring->hide();
    // Rows just made show once the event loop has come round: the ring
    // goes on the first of them then.
    if (hasFocus() && !_top->rows.isEmpty() && _current.isNull())
      QTimer::singleShot(0, this, [this] {
        if (hasFocus() && _current.isNull() && !visibleRows().isEmpty()) _placeRing();
      });
    return;
  }
  if (!_ring) _ring = new detail::TreeFocusRing;
  _ring->putOn(r->row());
  _ring->setVisible(hasFocus());
}

void TreeView::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  // Back by key to a keyboard's row dropped out of sight: it is made and
  // scrolled to (a click picks its own row).
  if (e->reason() != Qt::MouseFocusReason && !_current.isNull() && !currentRow()) {
    setCurrentKey(_current);
    if (_ring) _ring->setVisible(currentRow() != nullptr);
    return;
  }
  if (!currentRow()) {
    // The selected row when it shows, else the first row.
    const auto& sel = _controller.selectedKey();
    TreeNode* s = sel ? rowOf(*sel) : nullptr;
    const QList<TreeNode*> shown = visibleRows();
    TreeNode* r = s && shown.contains(s) ? s : (shown.isEmpty() ? nullptr : shown.first());
    _current = r ? r->node().key : QString();
  }
  _placeRing();
  if (TreeNode* r = currentRow(); r && e->reason() != Qt::MouseFocusReason)
    _scroll->ensureWidgetVisible(r->row(), 0, 4);
}

void TreeView::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  if (_ring) _ring->hide();
}

namespace {

// The Menu key, or Shift+F10: the context menu of the keyboard's row.
bool isMenuKey(const QKeyEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
  return (e->key() == Qt::Key_Menu && !m) || (e->key() == Qt::Key_F10 && m == Qt::ShiftModifier);
}

bool isTapKey(const QKeyEvent* e) {
  if (e->modifiers() & ~Qt::KeypadModifier) return false;
  return e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// The row whose children's area holds `row`; none for a top row.
TreeNode* parentRow(TreeNode* row) {
  for (QWidget* p = row ? row->parentWidget() : nullptr; p; p = p->parentWidget()) {
    if (auto* n = qobject_cast<TreeNode*>(p)) return n;
    if (qobject_cast<TreeView*>(p)) return nullptr;
  }
  return nullptr;
}

}  // namespace

void TreeView::_makeNext(TreeNode* row) {
  // An open row with children goes on with its first child, made when the
  // rows made there start further down.
  if (row->isOpen() && row->node().isParent() && row->_kids && !row->_kids->nodes().isEmpty()) {
    if (row->_kids->rows.isEmpty() || row->_kids->first > 0) row->_kids->moveTo(0);
    return;
  }
  // Else the row after it is the next child of the first parent up whose last
  // row made it ends: made now when it is not yet.
  TreeNode* x = row;
  for (TreeNode* p = parentRow(x); p; x = p, p = parentRow(x)) {
    detail::TreeRows* k = p->_kids.get();
    if (!k || k->rows.isEmpty() || k->rows.last() != x) return;
    if (k->after() > 0) {
      k->makeTo(k->end() + _rowBatch() - 1);
      return;
    }
  }
  // The last top row made: the next top rows.
  if (!_top->rows.isEmpty() && _top->rows.last() == x && _top->after() > 0)
    _top->makeTo(_top->end() + _rowBatch() - 1);
}

QRect TreeView::_currentRowRect() const {
  TreeNode* r = currentRow();
  if (!r || !r->row()->isVisible()) return {};
  const QRect row(r->row()->mapTo(this, QPoint(0, 0)), r->row()->size());
  const QWidget* port = _scroll->viewport();
  return row & QRect(port->mapTo(this, QPoint(0, 0)), port->size());
}

QVariant TreeView::inputMethodQuery(Qt::InputMethodQuery query) const {
  // Where the platform opens a context menu asked for by key.
  if (query == Qt::ImCursorRectangle) {
    if (const QRect r = _currentRowRect(); !r.isEmpty()) return r;
  }
  return QWidget::inputMethodQuery(query);
}

void TreeView::_menuByKey(Qt::KeyboardModifiers modifiers) {
  _revealCurrent();
  if (!currentRow()) _placeRing();  // picks the row the keyboard starts on
  if (TreeNode* r = currentRow()) {
    for (int i = 0; i < 8; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    _scroll->ensureWidgetVisible(r->row(), 0, 4);
  }
  const QRect row = _currentRowRect();
  const QPoint at = row.isEmpty() ? rect().center() : row.center();
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, mapToGlobal(at), modifiers);
  QCoreApplication::sendEvent(this, &menu);
}

void TreeView::keyPressEvent(QKeyEvent* e) {
  if (isMenuKey(e)) {
    e->accept();
    _menuByKey(e->modifiers());
    return;
  }
  if (!(e->modifiers() & ~Qt::KeypadModifier)) _revealCurrent();
  TreeNode* r = currentRow();
  if (r && !(e->modifiers() & ~Qt::KeypadModifier)) {
    // The rows a move reaches are made first.
    if (e->key() == Qt::Key_Down) {
      _makeNext(r);
    } else if (e->key() == Qt::Key_Home) {
      if (_top->first > 0) _top->moveTo(0);
    } else if (e->key() == Qt::Key_End) {
      // The last row shown: the rows about it, not every row before it.
      _top->moveTo(_controller.children().size() - 1);
      const QList<TreeNode*> top = _top->rows;
      for (auto it = top.rbegin(); it != top.rend(); ++it)
        if (!(*it)->isHidden()) {
          _lastShown(*it);
          break;
        }
    } else if (e->key() == Qt::Key_Up) {
      // The row above: the parent, or the last row shown under the sibling before.
      TreeNode* p = parentRow(r);
      detail::TreeRows* run = p ? p->_kids.get() : _top.get();
      if (run && !run->rows.isEmpty() && run->rows.first() == r && run->first > 0)
        run->makeFrom(run->first - _rowBatch());
      const QList<TreeNode*> siblings = run ? run->rows : QList<TreeNode*>();
      for (qsizetype i = siblings.indexOf(r) - 1; i >= 0; --i)
        if (!siblings.at(i)->isHidden()) {
          _lastShown(siblings.at(i));
          break;
        }
    }
  }
  const QList<TreeNode*> shown = visibleRows();
  if (shown.isEmpty() || (e->modifiers() & ~Qt::KeypadModifier)) {
    QWidget::keyPressEvent(e);
    return;
  }
  if (!r) {
    // The first key picks a row to start from.
    _setCurrent(shown.first());
    r = shown.first();
  }
  const int at = int(shown.indexOf(r));
  QPointer<TreeView> self(this);
  auto moveTo = [this, &shown](int i) {
    setCurrentKey(shown.at(std::clamp(i, 0, int(shown.size()) - 1))->node().key);
  };
  e->accept();
  if (isTapKey(e)) {
    // As a tap on the label, at once: no wait for a second tap.
    if (!e->isAutoRepeat()) r->_tap();
    if (self) _placeRing();
    return;
  }
  switch (e->key()) {
    case Qt::Key_Up: moveTo(at - 1); return;
    case Qt::Key_Down: moveTo(at + 1); return;
    case Qt::Key_Home: moveTo(0); return;
    case Qt::Key_End: moveTo(int(shown.size()) - 1); return;
    case Qt::Key_PageDown: _page(r, true); return;
    case Qt::Key_PageUp: _page(r, false); return;
    case Qt::Key_Right:
      if (!r->node().isParent()) return;
      if (!r->isOpen()) {
        r->_handleExpand();
      } else if (r->_kids && !r->_kids->nodes().isEmpty()) {
        if (TreeNode* first = r->_kids->rowAt(0)) setCurrentKey(first->node().key);
      }
      return;
    case Qt::Key_Left:
      if (r->node().isParent() && r->isOpen()) {
        r->_handleExpand();
      } else if (TreeNode* up = parentRow(r)) {
        setCurrentKey(up->node().key);
      }
      return;
    default:
      break;
  }
  e->ignore();
  QWidget::keyPressEvent(e);
}

void TreeView::keyReleaseEvent(QKeyEvent* e) {
  if (isTapKey(e) && currentRow()) {
    e->accept();
    return;
  }
  QWidget::keyReleaseEvent(e);
}

void TreeView::_page(TreeNode* row, bool down) {
  QPointer<TreeNode> was(row);
  _settleLayout();  // the rows a key just made in their places
  if (!was) return;
  QScrollBar* bar = _scroll->verticalScrollBar();
  const int h = std::max(1, _scroll->viewport()->height());
  const int from = row->row()->mapTo(_content, QPoint(0, 0)).y();
  const int target = from + (down ? h : -h);
  // The view goes a page on with the row (as far as it goes): the row
  // reached stands where the keyboard's row stood in it, or at its edge when
  // that row was out of sight. Its rows are made now.
  int at = from - bar->value();
  if (at < 0 || at >= h) at = down ? h - row->row()->height() : 0;
  bar->setValue(target - at);
  _fillNow();
  // The row at a view's height from the keyboard's row; the first or the
  // last row shown when the tree ends before.
  const QList<TreeNode*> shown = visibleRows();
  TreeNode* to = shown.isEmpty() ? nullptr : shown.first();
  for (TreeNode* r : shown)
    if (r->row()->mapTo(_content, QPoint(0, 0)).y() <= target) to = r;
  if (to) setCurrentKey(to->node().key);
}

TreeNode* TreeView::rowOf(const QString& key) const {
  QList<TreeNode*> stack(_top->rows.rbegin(), _top->rows.rend());
  while (!stack.isEmpty()) {
    TreeNode* r = stack.takeLast();
    if (r->node().key == key) return r;
    const QList<TreeNode*> kids = r->childRows();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.append(*it);
  }
  return nullptr;
}

void TreeView::_reportTap(const QString& key) {
  if (!_onNodeTap) return;
  auto fn = _onNodeTap;  // the owner may rebuild (delete) the tree
  fn(key);
}

void TreeView::_reportExpansion(const QString& key, bool open) {
  if (!_onExpansionChanged) return;
  auto fn = _onExpansionChanged;
  fn(key, open);
}

}  // namespace qor
