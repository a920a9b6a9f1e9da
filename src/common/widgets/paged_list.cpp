#include "common/widgets/paged_list.h"

#include "common/api/channel.h"
#include "common/extension/ex_focus.h"
#include "common/extension/ex_widget.h"
#include "common/frame/router.h"
#include "common/style/colors.h"
#include "common/utils/err_text.h"
#include "common/widgets/icons.h"
#include "common/widgets/text_widget.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <cmath>

namespace qor {

namespace detail {

// The scrolled content: rows (or tiles), then the footer; without rows the
// empty text in the middle of the view.
class PagedBody : public QWidget {
 public:
  // Above and below the footer's text, inside its box.
  static constexpr int kFooterPad = 8;

  explicit PagedBody(PagedList* owner) : _owner(owner) {
    setObjectName(QStringLiteral("body"));
    footer = new TextWidget(QString(), TextStyle::of(12, 400, AppColors::outline()));
    footer->setObjectName(QStringLiteral("footer"));
    footer->setParent(this);
    // In the middle of its line: the focus ring goes round the text.
    footer->setAlignment(Qt::AlignCenter);
    footer->setCursor(Qt::PointingHandCursor);
    // A tap on the footer, or Enter and Space while it has focus, asks for
    // the next page: the user's gesture. Painted rows take the footer's keys
    // in the list itself (a row of its own), so there it takes no focus.
    ex::tapOn(footer, [owner] { owner->_requestMore(); });
    // Wrapped at the list's width: a failure's cause shows whole.
    empty = new TextWidget(QString(), TextWidget::labelStyle(AppColors::outline()),
                           {.maxLines = 0, .softWrap = true});
    empty->setObjectName(QStringLiteral("empty"));
    empty->setParent(this);
    empty->setAlignment(Qt::AlignHCenter);
    retry = new QToolButton(this);
    retry->setObjectName(QStringLiteral("emptyRefresh"));
    retry->setText(QString::fromUtf8(PagedList::kRefreshText));
    retry->setIcon(icons::icon(u"refresh", AppColors::primary(), 18));
    retry->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    retry->setAutoRaise(true);
    retry->setCursor(Qt::PointingHandCursor);
    retry->hide();
  }

  bool painted() const { return bool(painter); }
  int rowCount() const { return painted() ? rows : target; }
  int builtCount() const { return painted() ? rows : int(items.size()); }
  // Every row has its widget.
  bool complete() const { return painted() || items.size() >= target; }
  QRect rowRect(int i) const {
    const int w = std::max(0, width() - padding.left() - padding.right());
    return QRect(padding.left(), padding.top() + i * (rowHeight + spacing), w, rowHeight);
  }
  int rowAt(const QPoint& pos) const {
    if (!painted() || rows == 0 || pos.x() < padding.left() || pos.x() >= width() - padding.right())
      return -1;
    const int y = pos.y() - padding.top();
    if (y < 0) return -1;
    const int step = rowHeight + spacing;
    const int i = y / step;
    if (i >= rows || y - i * step >= rowHeight) return -1;
    return i;
  }

  void relayout() {
    if (!_owner->_scroll) return;
    // Scroll changes made by laying out are no user's gesture.
    ++_owner->_quiet;
    QWidget* view = _owner->_scroll->viewport();
    const int vw = view->width();
    const int vh = view->height();
    const int left = padding.left();
    const int w = std::max(0, vw - padding.left() - padding.right());
    int y = padding.top();
    across = 1;
    if (grid) {
      const int cross = std::max(0, grid->crossSpacing);
      const int mainGap = std::max(0, grid->mainSpacing);
      const int maxTile = std::max(1, grid->maxTileWidth);
      const int cols = std::max(1, int(std::ceil(double(w) / double(maxTile + cross))));
      across = cols;
      const double tileW = std::max(0.0, double(w - cross * (cols - 1)) / cols);
      const double ratio = grid->aspectRatio > 0 ? grid->aspectRatio : 1.0;
      const int tileH = int(std::lround(tileW / ratio));
      for (qsizetype i = 0; i < items.size(); ++i) {
        const int col = int(i % cols);
        const int rowIdx = int(i / cols);
        const int x = left + int(std::lround(col * (tileW + cross)));
        items[i]->setGeometry(x, y + rowIdx * (tileH + mainGap), int(tileW), tileH);
      }
      if (!items.isEmpty()) {
        const int lines = int((items.size() + cols - 1) / cols);
        y += lines * tileH + (lines - 1) * mainGap;
      }
    } else if (painted()) {
      if (rows > 0) y += rows * rowHeight + (rows - 1) * spacing;
    } else {
      for (qsizetype i = 0; i < items.size(); ++i) {
        QWidget* it = items[i];
        int h = it->hasHeightForWidth() ? it->heightForWidth(w) : it->sizeHint().height();
        h = std::clamp(h, it->minimumHeight(), it->maximumHeight());
        if (i > 0) y += spacing;
        it->setGeometry(left, y, w, std::max(0, h));
        y += std::max(0, h);
      }
    }
    if (!footer->isHidden()) {
      // The text with room above and below it for the focus ring.
      const int fh = footer->sizeHint().height() + 2 * kFooterPad;
      if (rowCount() > 0) y += 4;
      footer->setGeometry(left, y, w, fh);
      y += fh;
    }
    y += padding.bottom();
    if (!empty->isHidden()) {
      const int eh = empty->hasHeightForWidth() ? empty->heightForWidth(w) : empty->sizeHint().height();
      const QSize rh = retry->isHidden() ? QSize() : retry->sizeHint();
      const int top = std::max(y, (vh - eh - rh.height()) / 2);
      empty->setGeometry(left, top, w, eh);
      if (!retry->isHidden()) retry->setGeometry(left + (w - rh.width()) / 2, top + eh + 8, rh.width(), rh.height());
      y = std::max(y, top + eh + (rh.isValid() ? rh.height() + 8 : 0));
    }
    _laying = true;
    resize(vw, std::max(y, vh));
    _laying = false;
    --_owner->_quiet;
  }

  // The bottom of the last row built, in body coordinates.
  int builtBottom() const { return items.isEmpty() ? 0 : items.last()->geometry().bottom(); }

  // Whether the keyboard may stop at the footer: shown, and something to ask.
  bool footerSelectable() const {
    return painted() && !footer->isHidden() && !_owner->_end && rows > 0;
  }
  int lastSelectable() const { return rows - 1 + (footerSelectable() ? 1 : 0); }
  // Where the keyboard's row stands (the footer's line for the footer).
  QRect currentRect() const {
    if (current < 0) return {};
    if (current < rows) return rowRect(current);
    if (current == rows && footerSelectable()) return footer->geometry();
    return {};
  }
  void setCurrent(int i) {
    const QRect was = currentRect();
    current = i;
    currentKey = _owner->_keyOf(i);
    if (!was.isNull()) update(was.adjusted(-2, -2, 2, 2));
    const QRect now = currentRect();
    if (!now.isNull()) update(now.adjusted(-2, -2, 2, 2));
  }

  QList<QWidget*> items;
  int target = 0;  // rows wanted; items holds the first of them
  // Painted rows: how many, their height, the painter and the tap.
  int rows = 0;
  int rowHeight = 0;
  PagedList::RowPainter painter;
  std::function<void(int)> onTap;
  int hovered = -1;
  int pressed = -1;
  // The keyboard's row (painted rows): 0..rows-1, rows for the footer; -1 none.
  int current = -1;
  // The key of its record when it was made the keyboard's row.
  QString currentKey;
  TextWidget* footer = nullptr;
  TextWidget* empty = nullptr;
  QToolButton* retry = nullptr;
  std::optional<PagedGrid> grid;
  int across = 1;  // tiles across (1 for a list), as last laid out
  int spacing = 0;
  QMargins padding;

 protected:
  bool event(QEvent* e) override {
    // A row that changed its size hint asks its parent for a new layout.
    if (e->type() == QEvent::LayoutRequest && !_laying) {
      relayout();
      _owner->_noteFooter();
    }
    return QWidget::event(e);
  }
  void paintEvent(QPaintEvent* e) override {
    if (!painted() || rows == 0) return;
    QPainter p(this);
    const QRect clip = e->rect();
    const int step = rowHeight + spacing;
    const int first = std::max(0, (clip.top() - padding.top()) / std::max(1, step));
    const int last = std::min(rows - 1, (clip.bottom() - padding.top()) / std::max(1, step));
    for (int i = first; i <= last; ++i) {
      const QRect r = rowRect(i);
      if (!r.intersects(clip)) continue;
      p.save();
      painter(p, r, i, i == hovered);
      p.restore();
    }
    _paintRing(p);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    _hover(rowAt(e->position().toPoint()));
    QWidget::mouseMoveEvent(e);
  }
  void leaveEvent(QEvent* e) override {
    _hover(-1);
    QWidget::leaveEvent(e);
  }
  void mousePressEvent(QMouseEvent* e) override {
    pressed = e->button() == Qt::LeftButton ? rowAt(e->position().toPoint()) : -1;
    // The keyboard goes on from the row pressed.
    if (pressed >= 0) {
      _owner->_return = {};
      setCurrent(pressed);
    }
    QWidget::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const int at = rowAt(e->position().toPoint());
    const int was = pressed;
    pressed = -1;
    if (e->button() == Qt::LeftButton && at >= 0 && at == was && onTap) {
      auto fn = onTap;  // the tap may lead to this list's rebuild
      fn(at);
      return;
    }
    QWidget::mouseReleaseEvent(e);
  }

 private:
  // The ring over the keyboard's row while the list has focus: a frame in the
  // primary colour, unlike the hover's fill.
  void _paintRing(QPainter& p) {
    const QRect r = currentRect();
    if (r.isNull() || !_owner->hasFocus()) return;
    ex::paintFocusRing(p, QRectF(r), 4);
  }

  void _hover(int i) {
    if (i == hovered) return;
    if (hovered >= 0 && hovered < rows) update(rowRect(hovered));
    hovered = i;
    if (i >= 0) update(rowRect(i));
    setCursor(i >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }

  PagedList* _owner;
  bool _laying = false;
};

// Up and Down on a control of a built row go to the row above or below,
// before the control (a button moves on in Tab order) or the scroll area
// around the rows (it scrolls the view away from focus) takes them.
class RowKeys : public QObject {
 public:
  using QObject::QObject;
  static void install() {
    static QPointer<RowKeys> keys;
    if (keys || !qApp) return;
    keys = new RowKeys(qApp);
    qApp->installEventFilter(keys);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() & ~Qt::KeypadModifier) return false;
    PagedList::Step step;
    switch (k->key()) {
      case Qt::Key_Up: step = PagedList::Step::up; break;
      case Qt::Key_Down: step = PagedList::Step::down; break;
      case Qt::Key_Left: step = PagedList::Step::left; break;
      case Qt::Key_Right: step = PagedList::Step::right; break;
      case Qt::Key_Home: step = PagedList::Step::first; break;
      case Qt::Key_End: step = PagedList::Step::last; break;
      default: return false;
    }
    auto* w = static_cast<QWidget*>(o);
    // Once, as the focused widget gets it; controls that use the arrows keep them.
    if (w != QApplication::focusWidget() || usesArrows(w)) return false;
    for (QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget())
      if (auto* list = qobject_cast<PagedList*>(p)) return list->_stepRow(w, step);
    return false;
  }

 private:
  static bool usesArrows(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QAbstractSlider*>(w);
  }
};

}  // namespace detail

namespace {

// Where focus was among the built rows before they changed: the row and the
// control in it (focused, or held for by the overlay).
struct RowFocus {
  int row = -1;
  QStringList path;
  QPointer<QWidget> was;
  QString key;  // of the row's record, when the list knows it
};

QString rowKeyOf(const QWidget* row) { return row->property(ex::kRecordKeyProperty).toString(); }

RowFocus rowFocus(const QList<QWidget*>& items) {
  QWidget* f = ex::focusOwner();
  if (!f) return {};
  for (int i = 0; i < items.size(); ++i)
    if (items[i] == f || items[i]->isAncestorOf(f))
      return {i, ex::namePath(items[i], f), f, rowKeyOf(items[i])};
  return {};
}

// After the rows changed: a control that went with its row hands focus to the
// same control of the row of the same record (when the rows have keys), else
// of the row now at its place (or the row above, once the last went), else to
// that row's first control; with no row left, to the screen's first. Never to
// the app bar.
void restoreRowFocus(QWidget* list, const QList<QWidget*>& items, const RowFocus& spot) {
  if (spot.row < 0 || (spot.was && spot.was->isVisible())) return;
  QWidget* to = nullptr;
  int at = std::min<int>(spot.row, int(items.size()) - 1);
  if (!spot.key.isEmpty())
    for (int i = 0; i < items.size(); ++i)
      if (rowKeyOf(items[i]) == spot.key) {
        at = i;
        break;
      }
  // Focus that waits for a control disabled for now passes to its copy,
  // disabled too, and comes to it once it is enabled.
  const bool waiting = spot.was && spot.was != QApplication::focusWidget();
  auto takes = [waiting](QWidget* w) {
    return ex::isTabStop(w) ||
           (waiting && w && w->isVisible() && (w->focusPolicy() & Qt::TabFocus));
  };
  for (int i = at; i >= 0 && !to; --i) {
    QWidget* same = ex::byNamePath(items[i], spot.path);
    if (i == at && takes(same)) to = same;
    else to = ex::tabStops(items[i]).value(0);
  }
  if (to) {
    ex::refocus(spot.was, to);
    return;
  }
  for (QWidget* p = list->parentWidget(); p; p = p->parentWidget())
    if (auto* stack = qobject_cast<ScreenStack*>(p)) {
      stack->focusCurrent();
      return;
    }
}

}  // namespace

PagedList::PagedList(Builder builder, QWidget* parent)
    : QWidget(parent), _builder(std::move(builder)), _emptyText(QString::fromUtf8(kEmptyText)) {
  setObjectName(QStringLiteral("PagedList"));
  // Built rows are reached by their own controls: the list is no stop of its
  // own for Tab (it would show nothing), only a click gives it F5.
  setFocusPolicy(Qt::ClickFocus);
  _scroll = new QScrollArea(this);
  _scroll->setObjectName(QStringLiteral("scroll"));
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(false);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->viewport()->setAutoFillBackground(false);
  _body = new detail::PagedBody(this);
  _scroll->setWidget(_body);
  _body->setAutoFillBackground(false);
  _scroll->viewport()->installEventFilter(this);
  // Tab onto a row or the footer brings it into view and asks for nothing,
  // also when the footer comes into view with it: on the footer, Enter is
  // the gesture that asks for the next page. (The same margins as the
  // screen's own reveal, which then has nothing left to scroll.)
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (!now || !_body->isAncestorOf(now)) return;
    ++_quiet;
    _scroll->ensureWidgetVisible(now, 8, 8);
    --_quiet;
    _noteFooter();
  });
  connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _onScrolled(); });
  connect(_body->retry, &QToolButton::clicked, this, [this] { refresh(); });
  detail::RowKeys::install();

  _bar = new QWidget(this);
  _bar->setObjectName(QStringLiteral("bar"));
  auto* barLay = new QHBoxLayout(_bar);
  barLay->setContentsMargins(0, 0, 10, 0);
  barLay->addStretch(1);
  _refresh = new QToolButton(_bar);
  _refresh->setObjectName(QStringLiteral("refresh"));
  _refresh->setText(QString::fromUtf8(kRefreshText));
  _refresh->setToolTip(QStringLiteral("%1 (F5)").arg(QString::fromUtf8(kRefreshText)));
  _refresh->setIcon(icons::icon(u"refresh", AppColors::primary(), 18));
  _refresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  _refresh->setAutoRaise(true);
  _refresh->setCursor(Qt::PointingHandCursor);
  connect(_refresh, &QToolButton::clicked, this, [this] { refresh(); });
  barLay->addWidget(_refresh);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(_bar);
  v->addWidget(_scroll, 1);

  _updateState();
}

PagedList::~PagedList() = default;

TextWidget* PagedList::footer() const { return _body->footer; }

TextWidget* PagedList::emptyLabel() const { return _body->empty; }

QToolButton* PagedList::emptyRefreshButton() const { return _body->retry; }

int PagedList::builtCount() const { return _body->builtCount(); }

void PagedList::setFailure(const QString& cause) {
  _failure = cause;
  _updateState();
}

void PagedList::setSpacing(int px) {
  _body->spacing = std::max(0, px);
  _body->relayout();
}

void PagedList::setGrid(std::optional<PagedGrid> grid) {
  _body->grid = grid;
  _body->relayout();
}

void PagedList::setPadding(const QMargins& m) {
  _body->padding = m;
  _body->relayout();
}

void PagedList::setEmptyText(const QString& text) {
  _emptyText = text;
  _updateState();
}

void PagedList::setRefreshButtonVisible(bool on) { _bar->setVisible(on); }

void PagedList::setOnLoadMore(std::function<void()> fn) {
  _onLoadMore = std::move(fn);
  _updateState();
  _noteFooter();
}

int PagedList::count() const { return _body->rowCount(); }

QWidget* PagedList::itemAt(int index) const {
  return index >= 0 && index < _body->items.size() ? _body->items[index] : nullptr;
}

void PagedList::setRowPainter(int rowHeight, RowPainter paint, std::function<void(int)> onTap) {
  for (QWidget* w : std::as_const(_body->items)) {
    w->hide();
    w->deleteLater();
  }
  _body->items.clear();
  _body->target = 0;
  _body->rows = 0;
  _body->rowHeight = std::max(1, rowHeight);
  _body->painter = std::move(paint);
  _body->onTap = std::move(onTap);
  _body->current = -1;
  _body->setMouseTracking(bool(_body->painter));
  // Painted rows take the keyboard in the list itself (a click on one too),
  // not in the scroll area around them.
  _scroll->setFocusPolicy(_body->painter ? Qt::NoFocus : Qt::StrongFocus);
  setFocusPolicy(_body->painter ? Qt::StrongFocus : Qt::ClickFocus);
  setProperty(ex::kTapTargetProperty, false);
  if (_body->painter && _body->footer->hasFocus()) setFocus(Qt::OtherFocusReason);
  _updateState();
}

bool PagedList::isPainted() const { return _body->painted(); }

QRect PagedList::rowRect(int index) const {
  if (!_body->painted() || index < 0 || index >= _body->rows) return {};
  return _body->rowRect(index);
}

void PagedList::sync(const PagerBase& pager) { sync(pager, pager.count()); }

void PagedList::sync(const PagerBase& pager, qsizetype rowCount) {
  ++_quiet;
  _loading = pager.busy();
  if (pager.keepsOldRows()) {
    // A reload under way: its old rows stay as they are until its reply.
    _updateState();
    --_quiet;
    _noteFooter();
    return;
  }
  const bool fresh = pager.generation() != _generation;
  _generation = pager.generation();
  _end = pager.atEnd();
  _failure = pager.failure();
  if (!pager.busy()) {
    _refreshing = false;
    _asked = false;
  }
  const int n = int(std::clamp<qsizetype>(rowCount, 0, INT_MAX));
  if (_body->painted()) {
    // Painted rows are drawn from the owner's data: only the number changes.
    if (fresh) {
      _scroll->verticalScrollBar()->setValue(0);
      // The record the keyboard's row stood on is looked for in the rows
      // as they come (_clampCurrent).
      if (_body->current >= 0) _return = {_body->currentKey, _body->current};
      _body->setCurrent(-1);
    }
    _body->rows = n;
    _body->hovered = -1;
    _updateState();
    _clampCurrent(fresh);
  } else {
    // A row made anew takes focus back from the one that goes.
    const RowFocus spot = rowFocus(_body->items);
    if (_updater) {
      _reuse(n, fresh);
    } else {
      if (fresh || n < count()) _build(n, fresh);
      else if (n > count()) _append(n);
      else _build(n, false);
    }
    _updateState();
    restoreRowFocus(this, _body->items, spot);
  }
  --_quiet;
  _noteFooter();
}

void PagedList::setCount(int n) {
  ++_quiet;
  const RowFocus spot = _body->painted() ? RowFocus{} : rowFocus(_body->items);
  _build(std::max(0, n), false);
  restoreRowFocus(this, _body->items, spot);
  _updateState();
  --_quiet;
  _noteFooter();
}

void PagedList::finishRefresh() {
  if (!_refreshing) return;
  _refreshing = false;
  _asked = false;
  _end = false;
  _updateState();
  _noteFooter();
}

void PagedList::finishLoad(bool hasMore) {
  if (!_asked) return;
  _asked = false;
  _end = !hasMore;
  _updateState();
  _noteFooter();
}

void PagedList::rebuild() {
  if (_body->painted()) {
    _body->update();
    _updateState();
    return;
  }
  ++_quiet;
  const RowFocus spot = rowFocus(_body->items);
  _build(count(), false);
  restoreRowFocus(this, _body->items, spot);
  _updateState();
  --_quiet;
  _noteFooter();
}

void PagedList::refresh() {
  _scroll->verticalScrollBar()->setValue(0);
  // Asked for by the user: back to the top, the keyboard's row too.
  _return = {};
  if (_body->painted()) _body->setCurrent(-1);
  _refreshing = true;
  _asked = false;
  _updateState();
  if (!_onRefresh) {
    _refreshing = false;
    _updateState();
    return;
  }
  auto fn = _onRefresh;
  fn();
}

namespace {

// A row that goes: hidden now, deleted once the event that may have come
// from one of its buttons is over.
void dropRow(QWidget* w) {
  // Hidden with focus, its control would hand focus on to the next stop of
  // the window (the app bar): the list gives it to a row of its own instead.
  if (QWidget* f = QApplication::focusWidget(); f && (f == w || w->isAncestorOf(f))) f->clearFocus();
  w->hide();
  w->deleteLater();
}

}  // namespace

void PagedList::_build(int n, bool toTop) {
  QScrollBar* bar = _scroll->verticalScrollBar();
  const int keep = toTop ? 0 : bar->value();
  if (_body->painted()) {
    _body->rows = n;
    _body->hovered = -1;
    _body->relayout();
    _clampCurrent(toTop);
    bar->setValue(std::min(keep, bar->maximum()));
    return;
  }
  for (QWidget* w : std::as_const(_body->items)) dropRow(w);
  _body->items.clear();
  _body->target = 0;
  _append(n);
  bar->setValue(std::min(keep, bar->maximum()));
}

void PagedList::_reuse(int n, bool toTop) {
  QScrollBar* bar = _scroll->verticalScrollBar();
  const int keep = toTop ? 0 : bar->value();
  auto& items = _body->items;
  while (items.size() > n) dropRow(items.takeLast());
  for (int i = 0; i < items.size(); ++i) {
    if (_updater(items[i], i)) {
      _markRow(items[i], i);
      continue;
    }
    QWidget* w = _builder ? _builder(i) : nullptr;
    if (!w) w = new QWidget;
    _markRow(w, i);
    w->setParent(_body);
    w->show();
    dropRow(std::exchange(items[i], w));
  }
  _append(n);
  bar->setValue(std::min(keep, bar->maximum()));
}

void PagedList::_append(int n) {
  if (_body->painted()) {
    _body->rows = n;
    _body->relayout();
    _clampCurrent(false);
    return;
  }
  _body->target = n;
  _fill(40, true);
  _body->relayout();
}

namespace {

// Rows built at once whatever the view, and how far below the view rows are
// built ahead of the scroll (in heights of the view).
constexpr int kEagerRows = 60;
constexpr int kAheadViews = 2;

}  // namespace

bool PagedList::_fillWanted(bool now) const {
  if (_body->painted() || _body->items.size() >= _body->target) return false;
  if (!isVisible()) return false;  // built once shown
  const int vh = std::max(1, _scroll->viewport()->height());
  const int top = _scroll->verticalScrollBar()->value();
  // What the view shows at its tallest: it may not be laid out yet.
  if (now && _aheadLater) return _body->builtBottom() < top + std::max(vh, window()->height());
  if (_body->items.size() < kEagerRows) return true;
  return _body->builtBottom() < top + vh + kAheadViews * vh;
}

void PagedList::_fill(int budgetMs, bool now) {
  QElapsedTimer clock;
  clock.start();
  auto& items = _body->items;
  const bool wasComplete = _body->complete();
  ++_quiet;
  while (_fillWanted(now)) {
    // A few rows at a time, then a look at the time and the view.
    const int upTo = std::min<int>(_body->target, int(items.size()) + 8);
    for (int i = int(items.size()); i < upTo; ++i) _buildRow(i);
    _body->relayout();
    if (clock.elapsed() >= budgetMs) break;
  }
  --_quiet;
  if (_fillWanted()) _scheduleFill();
  if (_body->complete() != wasComplete) _updateState();
}

void PagedList::_buildRow(int i) {
  QWidget* w = _builder ? _builder(i) : nullptr;
  if (!w) w = new QWidget;
  _markRow(w, i);
  w->setParent(_body);
  w->show();
  _body->items.append(w);
}

void PagedList::_buildTo(int last) {
  auto& items = _body->items;
  const int upTo = std::min<int>(_body->target, last + 1);
  if (items.size() >= upTo) return;
  const bool wasComplete = _body->complete();
  ++_quiet;
  for (int i = int(items.size()); i < upTo; ++i) _buildRow(i);
  _body->relayout();
  --_quiet;
  if (_body->complete() != wasComplete) _updateState();
}

void PagedList::_scheduleFill() {
  if (_fillPending) return;
  _fillPending = true;
  // Rows built ahead later come in short slices with the event loop's other
  // work (timers, input, paints) between them.
  QTimer::singleShot(_aheadLater ? 2 : 0, Qt::PreciseTimer, this, [this] {
    _fillPending = false;
    _fill(_aheadLater ? 8 : 30);
    _noteFooter();
  });
}

void PagedList::_updateState() {
  const bool hasRows = count() > 0;
  TextWidget* f = _body->footer;
  f->setVisible(hasRows && _onLoadMore && _body->complete());
  if (_loading || _asked) f->setText(QString::fromUtf8(kLoadingText));
  else if (!_failure.isEmpty() && hasRows)
    f->setText(failText(QString::fromUtf8(kFailText), _failure) + QString::fromUtf8(kRetryText));
  else if (_end) f->setText(QString::fromUtf8(kEndText));
  else f->setText(QString::fromUtf8(kMoreText));
  // Built rows: the footer is a focus stop while a tap on it asks for a page.
  f->setFocusPolicy(!_body->painted() && !_end ? Qt::TabFocus : Qt::NoFocus);
  TextWidget* e = _body->empty;
  e->setVisible(!hasRows);
  const bool busy = _loading || _refreshing;
  const bool failed = !busy && !_failure.isEmpty();
  if (busy) e->setText(QString::fromUtf8(kLoadingText));
  else if (failed) e->setText(failText(QString::fromUtf8(kFailText), _failure));
  else e->setText(_emptyText);
  _body->retry->setVisible(!hasRows && failed);
  _body->relayout();
  // The footer stops being a row of its own at the end of the data.
  if (_body->painted() && _body->current > _body->lastSelectable()) {
    _body->setCurrent(_body->lastSelectable());
  } else if (_body->painted() && _body->current == _body->rows) {
    _body->update();  // the footer's ring follows its line
  }
}

void PagedList::_requestMore() {
  if (!_onLoadMore || _end || _loading || _asked || _refreshing || count() == 0) return;
  _asked = true;
  _updateState();
  auto fn = _onLoadMore;
  fn();
}

bool PagedList::_footerInView() const {
  // A list that is not on screen (a hidden tab) shows no footer.
  if (!isVisible() || _body->footer->isHidden()) return false;
  const QScrollBar* bar = _scroll->verticalScrollBar();
  const QRect g = _body->footer->geometry();
  return g.top() < bar->value() + _scroll->viewport()->height() && g.bottom() >= bar->value();
}

void PagedList::_noteFooter() { _footerSeen = _footerInView(); }

void PagedList::_onScrolled() {
  if (_fillWanted()) _scheduleFill();
  if (_quiet > 0) {
    _noteFooter();
    return;
  }
  const bool seen = _footerInView();
  const bool arrived = seen && !_footerSeen;
  _footerSeen = seen;
  if (arrived) _requestMore();
}

void PagedList::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Rows are built here, once the list is in place: a row built and shown
  // before would be styled again at every level its list is wrapped in.
  if (_fillWanted(true)) _fill(40, true);
  if (_fillWanted()) _scheduleFill();
  _noteFooter();
}

bool PagedList::eventFilter(QObject* o, QEvent* e) {
  if (o == _scroll->viewport() && e->type() == QEvent::Resize) {
    _body->relayout();
    if (_fillWanted()) _scheduleFill();
    _noteFooter();
  }
  return QWidget::eventFilter(o, e);
}

int PagedList::currentRow() const { return _body->painted() ? _body->current : -1; }

void PagedList::setCurrentRow(int index) {
  if (!_body->painted()) return;
  _return = {};
  _body->setCurrent(std::clamp(index, -1, _body->lastSelectable()));
  _revealCurrent();
}

void PagedList::_revealCurrent() {
  const QRect r = _body->currentRect();
  if (r.isNull()) return;
  QScrollBar* bar = _scroll->verticalScrollBar();
  const int vh = _scroll->viewport()->height();
  int v = bar->value();
  const int gap = _body->spacing;
  if (r.top() - gap < v) v = r.top() - gap;
  else if (r.bottom() + gap >= v + vh) v = r.bottom() + gap - vh + 1;
  // A scroll made for the keyboard's row asks for nothing: on the footer,
  // Enter is the gesture that asks for the next page.
  ++_quiet;
  bar->setValue(std::clamp(v, bar->minimum(), bar->maximum()));
  --_quiet;
  _noteFooter();
}

void PagedList::_clampCurrent(bool fresh) {
  detail::PagedBody* b = _body;
  if (!b->painted()) return;
  setProperty(ex::kTapTargetProperty, b->rows > 0);
  int c = b->current;
  if (fresh) {
    // The rows are made anew: the record the keyboard's row stood on is
    // looked for in them as they come.
    if (c >= 0) _return = {b->currentKey, c};
    c = -1;
  }
  bool back = false;
  if (_return.place >= 0 && b->rows > 0) {
    int found = -1;
    if (!_return.key.isEmpty())
      for (int i = 0; i < b->rows && found < 0; ++i)
        if (_keyOf(i) == _return.key) found = i;
    // Until the load has ended the record may still come; meanwhile the row
    // at its place.
    c = found >= 0 ? found : std::min(_return.place, b->rows - 1);
    if (found >= 0 || !_loading) _return = {};
    back = true;
  } else if (c > b->lastSelectable()) {
    c = b->lastSelectable();
  }
  // A list with focus always rings a row (focus came while it was empty).
  if (c < 0 && b->rows > 0 && hasFocus()) c = 0;
  if (c != b->current) b->setCurrent(c);
  else if (c >= 0 && c < b->rows) b->currentKey = _keyOf(c);
  if (back && hasFocus()) _revealCurrent();
  b->update();
}

namespace {

bool isTapKey(const QKeyEvent* e) {
  if (e->modifiers() & ~Qt::KeypadModifier) return false;
  return e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

}  // namespace

bool PagedList::_rowKey(QKeyEvent* e) {
  detail::PagedBody* b = _body;
  if (!b->painted() || b->rows == 0) return false;
  if (isTapKey(e)) {
    if (e->isAutoRepeat()) return true;
    const int at = b->current;
    if (at >= 0 && at < b->rows) {
      if (b->onTap) {
        auto fn = b->onTap;  // the tap may lead to this list's rebuild
        fn(at);
      }
    } else if (at == b->rows && b->footerSelectable()) {
      _requestMore();
    }
    return true;
  }
  if (e->modifiers() & ~Qt::KeypadModifier) return false;
  const int step = b->rowHeight + b->spacing;
  const int page = std::max(1, _scroll->viewport()->height() / std::max(1, step));
  const int last = b->lastSelectable();
  const int at = b->current;
  int to = at;
  switch (e->key()) {
    case Qt::Key_Up: to = at < 0 ? 0 : at - 1; break;
    case Qt::Key_Down: to = at < 0 ? 0 : at + 1; break;
    case Qt::Key_PageUp: to = at < 0 ? 0 : at - page; break;
    case Qt::Key_PageDown: to = at < 0 ? 0 : at + page; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = last; break;
    default: return false;
  }
  setCurrentRow(std::clamp(to, 0, last));
  return true;
}

void PagedList::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
    e->accept();
    refresh();
    return;
  }
  if (_rowKey(e)) {
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

void PagedList::keyReleaseEvent(QKeyEvent* e) {
  if (_body->painted() && _body->rows > 0 && isTapKey(e)) {
    e->accept();
    return;
  }
  QWidget::keyReleaseEvent(e);
}

QString PagedList::_keyOf(int index) const {
  if (!_recordKey || index < 0 || index >= count()) return {};
  return _recordKey(index);
}

void PagedList::_markRow(QWidget* w, int index) const {
  if (_recordKey) w->setProperty(ex::kRecordKeyProperty, _keyOf(index));
}

bool PagedList::_stepRow(QWidget* from, Step step) {
  if (_body->painted()) return false;
  const bool grid = _body->grid.has_value();
  // Left and Right move by tile in a grid; in a list they are the controls'.
  if (!grid && (step == Step::left || step == Step::right)) return false;
  const QList<QWidget*>& items = _body->items;
  const int n = _body->target;  // rows wanted: those below the view may be still to come
  const int cols = grid ? std::max(1, _body->across) : 1;
  int at = -1;
  for (int i = 0; i < items.size() && at < 0; ++i)
    if (items[i] == from || items[i]->isAncestorOf(from)) at = i;
  QStringList path;
  int to = -1;
  if (at >= 0) {
    path = ex::namePath(items[at], from);
    switch (step) {
      case Step::up: to = at - cols; break;
      case Step::left: to = at - 1; break;
      case Step::right: to = at + 1 < n ? at + 1 : at; break;
      case Step::first: to = 0; break;
      case Step::last: to = n - 1; break;
      case Step::down:
        to = at + cols;
        // Below a tile with none under it in a shorter last line: the last tile.
        if (to >= n && (at / cols + 1) * cols < n) to = n - 1;
        break;
    }
  } else if (from == _body->footer) {
    if (step == Step::down || step == Step::right) return true;
    if (step == Step::left) return false;
    to = step == Step::first ? 0 : n - 1;
  } else if (from == this || from == _scroll || from == _scroll->viewport() || from == _body) {
    // The list itself (after a click beside the rows): its first row in view.
    const int top = _scroll->verticalScrollBar()->value();
    to = 0;
    while (to < items.size() && items[to]->geometry().bottom() < top) ++to;
  } else {
    return false;
  }
  if (to < 0) return true;  // above the first row: focus stays
  // Rows below the view are built ahead of it; the one moved to may be still to come.
  if (to >= items.size() && items.size() < n) _buildTo(to);
  QWidget* target = nullptr;
  QWidget* row = _body->footer;
  if (to < items.size()) {
    row = items[to];
    if (!path.isEmpty()) target = ex::byNamePath(row, path);
    if (!ex::isTabStop(target)) target = ex::isTabStop(row) ? row : ex::tabStops(row).value(0);
  } else if (ex::isTabStop(_body->footer)) {
    target = _body->footer;  // moving onto it asks for nothing
  }
  if (!target) return true;
  const bool forward = step == Step::down || step == Step::right || step == Step::last;
  target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  // The whole row shows; a scroll made for the keyboard asks for no page.
  ++_quiet;
  ex::reveal(row);
  --_quiet;
  _noteFooter();
  return true;
}


void PagedList::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  if (!_body->painted()) return;
  // Back on the row the keyboard left, else on the first row in view.
  if (_body->current < 0 && _body->rows > 0 && e->reason() != Qt::MouseFocusReason) {
    const int step = _body->rowHeight + _body->spacing;
    const int top = _scroll->verticalScrollBar()->value() - _body->padding.top();
    int first = std::max(0, (top + step - 1) / std::max(1, step));
    if (first >= _body->rows) first = _body->rows - 1;
    _body->setCurrent(first);
  }
  if (e->reason() != Qt::MouseFocusReason) _revealCurrent();
  _body->update();
}

void PagedList::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  if (_body->painted()) _body->update();
}

}  // namespace qor
