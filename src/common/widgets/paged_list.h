// A scrolling list (or grid) of rows that loads page after page: a "刷新"
// button above the rows (and F5) asks the owner for a fresh load; the next
// page is asked for only by the user, by a scroll that brings the footer
// ("加载更多") into view or by a tap on it, once per gesture. A reply never
// asks for a page by itself, also when the footer is still in view after it.
// The owner answers when its reply has arrived. The rows are any widgets,
// made by a builder from their index; the owner keeps the data (usually in a
// Pager, frame/pager.h).
//
//   _list = new PagedList([c](int i) { return new UserItemWidget(c->pager.items()[i], ...); });
//   _list->setSpacing(8);
//   _list->setOnRefresh([c] { c->onRefresh(); });
//   _list->setOnLoadMore([c] { c->onLoading(); });
//   connect(c, &Controller::updated, this, [this, c] { _list->sync(c->pager); });
//
// sync() reads everything from the pager: a new generation (a fresh load)
// rebuilds the rows from the top, more rows of the same generation are
// appended below the rows already built (the scroll position stays), the
// same number rebuilds them in place. With an updater, rows already built are
// handed to it first and kept when it can show the new record in them (a row
// whose record did not change costs nothing); only the others are built
// anew. While the pager is busy no further page is asked for; after its end
// the footer says so until a fresh load. While a reload (Pager::reload())
// keeps the old rows, they stay as they are until its reply.
//
// Rows are built as they come near the view, in slices that keep the window
// answering: a page of any size shows at once, and the rows below are built
// ahead of the scroll. The footer shows once every row is built.
//
// Without a pager the owner answers by hand: setCount(n) after its data
// changed, finishRefresh() after a fresh load, finishLoad(hasMore) after a
// next page. An answer to a load that is no longer asked for is ignored.
//
// Long lists paint their rows instead of building a widget per row: with
// setRowPainter() every row has one height and is drawn, when it is in view,
// by the painter from its index; a tap on a row hands its index over. Such a
// row costs nothing until it is seen, so appending a page does not grow with
// the rows already shown.
//
//   _list->setRowPainter(36, [c](QPainter& p, const QRect& r, int i, bool hover) {
//     paintRow(p, r, c->rows()[i], hover);
//   }, [c](int i) { c->onTap(i); });
//
// Built rows are used from the keyboard by their own controls: Up and Down
// move focus to the same control of the row above or below (else to that
// row's first stop), Home and End to the first row and the last, and the
// view follows. In a grid Left and Right move by tile, Up and Down by line of
// tiles (Down under a shorter last line: its last tile).
//
// A list told the key of each row's record (setRowKey) finds the row of a
// record again when its rows are made anew: focus that was in a row, and the
// keyboard's row of painted rows after a fresh load, go back to the row of
// the same record, or, when it has left the list, to the row now at its place.
//
//   _list->setRowKey([c](int i) { return QString::number(c->pager.items()[i].id()); });
//
// Painted rows are used from the keyboard too: the list takes focus with Tab
// (or a click) and rings its current row; Up, Down, Page Up, Page Down, Home
// and End move that row and scroll it into view, Enter and Space tap it as a
// click does. Below the last row the footer is a row of its own while there
// may be more: Enter on it asks for the next page, which is the user's
// gesture (moving onto it asks for nothing). Below built rows (and tiles) the
// footer is a focus stop of its own while it may ask for more, and Enter or
// Space on it asks as a tap does.
//
// A next page that failed on its way is no end of the data: the footer says
// "加载失败" with the cause, and a tap on it (or a scroll back to it) asks for
// that page again.
//
// A list without rows shows the empty text ("暂无数据" unless set) after a
// reply; after a load that failed on its way (Pager::fail(), setFailure()) it
// shows "加载失败" with the cause instead, and a "刷新" button. It never asks
// for a next page (a first page comes from a fresh load).
#pragma once

#include "common/frame/pager.h"

#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QToolButton;

namespace qor {

class TextWidget;
namespace detail {
class PagedBody;
class RowKeys;
}

// Tiles at most `maxTileWidth` wide, as many across as that allows, each
// `aspectRatio` (width / height) in shape.
struct PagedGrid {
  int maxTileWidth = 220;
  double aspectRatio = 1.0;
  int mainSpacing = 10;   // between rows of tiles
  int crossSpacing = 8;   // between tiles of a row
};

class PagedList : public QWidget {
  Q_OBJECT
 public:
  using Builder = std::function<QWidget*(int index)>;
  // Draws row `index` into `rect` (body coordinates); `hovered` while the
  // pointer is over it.
  using RowPainter = std::function<void(QPainter& p, const QRect& rect, int index, bool hovered)>;
  // Shows row `index` in `row`, a widget the builder made for some row
  // before; false when it cannot (the row is then built anew).
  using Updater = std::function<bool(QWidget* row, int index)>;

  static constexpr const char* kRefreshText = "刷新";
  static constexpr const char* kEmptyText = "暂无数据";
  static constexpr const char* kLoadingText = "加载中...";
  static constexpr const char* kMoreText = "加载更多";
  static constexpr const char* kEndText = "没有更多了";
  static constexpr const char* kFailText = "加载失败";
  // After the failure of a next page in the footer: a tap asks for it again.
  static constexpr const char* kRetryText = "，点击重试";
  // A move of the keyboard among built rows (or tiles).
  enum class Step { up, down, left, right, first, last };

  explicit PagedList(Builder builder = {}, QWidget* parent = nullptr);
  ~PagedList() override;

  void setBuilder(Builder b) { _builder = std::move(b); }
  void setUpdater(Updater u) { _updater = std::move(u); }
  // The key of the record that row `index` shows (see above); empty: none.
  void setRowKey(std::function<QString(int index)> key) { _recordKey = std::move(key); }
  // Painted rows of `rowHeight` instead of built ones (see above); `onTap`
  // gets the index of a row that was clicked.
  void setRowPainter(int rowHeight, RowPainter paint, std::function<void(int)> onTap = {});
  bool isPainted() const;
  // Where row `index` stands in the scrolled content (painted rows).
  QRect rowRect(int index) const;
  // The keyboard's row of painted rows: count() for the footer, -1 for none.
  int currentRow() const;
  // Makes `index` the keyboard's row and scrolls it into view.
  void setCurrentRow(int index);
  // For a list made anew often (at each tap of a screen rebuilt whole): the
  // rows built at once, with the rows and when the list shows, are only
  // those its view can show at its tallest (its window's height); the rows
  // ahead of the view come from the event loop, in short slices.
  void setBuildAheadLater(bool on) { _aheadLater = on; }
  // Space between rows (list mode).
  void setSpacing(int px);
  // Grid mode with these tiles; none: one row per line (the default).
  void setGrid(std::optional<PagedGrid> grid);
  void setPadding(const QMargins& m);
  void setEmptyText(const QString& text);
  void setRefreshButtonVisible(bool on);
  void setOnRefresh(std::function<void()> fn) { _onRefresh = std::move(fn); }
  void setOnLoadMore(std::function<void()> fn);
  // By hand: the last load failed on its way for `cause` (empty: it did
  // not); shown, without rows, in place of the empty text.
  void setFailure(const QString& cause);

  // Shows the pager's rows and state.
  void sync(const PagerBase& pager);
  // The pager's state with `count` rows of its own (a list that shows a part
  // of the pager's rows, as a tab of a split list does).
  void sync(const PagerBase& pager, qsizetype count);

  // By hand: `count` rows, all built anew (the scroll position stays).
  void setCount(int count);
  // By hand: a fresh load has ended; the end of the data is forgotten.
  void finishRefresh();
  // By hand: a next page has ended; without more data no page is asked again
  // until a fresh load.
  void finishLoad(bool hasMore);
  // Builds every row anew, keeping the scroll position.
  void rebuild();

  // What the "刷新" button and F5 do: back to the top, then onRefresh.
  void refresh();

  int count() const;
  // The widget of row `index`; none for a row not built yet (see above).
  QWidget* itemAt(int index) const;
  // How many rows have their widget (painted rows: all).
  int builtCount() const;
  bool atEnd() const { return _end; }
  // A fresh load or a next page is under way (as far as the list knows).
  bool isLoading() const { return _loading || _asked || _refreshing; }
  QScrollArea* scrollArea() const { return _scroll; }
  QToolButton* refreshButton() const { return _refresh; }
  // The line below the rows ("加载中...", "加载更多", "没有更多了", or the
  // failure of a next page).
  TextWidget* footer() const;
  // The text shown without rows.
  TextWidget* emptyLabel() const;
  // The "刷新" shown under the text of a failed load.
  QToolButton* emptyRefreshButton() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  friend class detail::PagedBody;
  friend class detail::RowKeys;
  void _build(int count, bool toTop);
  void _append(int count);
  void _reuse(int count, bool toTop);
  // Builds rows up to the target while they are near the view, for at most
  // `budgetMs`; schedules the rest. `now`: built at once (see
  // setBuildAheadLater).
  void _fill(int budgetMs, bool now = false);
  void _scheduleFill();
  bool _fillWanted(bool now = false) const;
  void _requestMore();
  bool _footerInView() const;
  // Remembers whether the footer is in view, without asking for anything.
  void _noteFooter();
  void _onScrolled();
  void _updateState();
  // The keys of painted rows; false for any other key.
  bool _rowKey(QKeyEvent* e);
  void _revealCurrent();
  // After the rows changed: the keyboard's row stays within them; after a
  // fresh load it goes back to the record it stood on (or its place).
  void _clampCurrent(bool fresh);
  // The key of row `index`'s record; empty without one.
  QString _keyOf(int index) const;
  // Marks built row `w` with the key of row `index`.
  void _markRow(QWidget* w, int index) const;
  // A move from `from` in built rows: focus to the row (tile) it reaches.
  // False when `from` is no row's, or the move is not the list's.
  bool _stepRow(QWidget* from, Step step);
  // Builds row `i` (the next one) and adds it to the rows.
  void _buildRow(int i);
  // Builds the rows up to index `last` now, wherever the view is.
  void _buildTo(int last);

  Builder _builder;
  Updater _updater;
  std::function<QString(int)> _recordKey;
  // After a fresh load of painted rows: the record the keyboard's row stood
  // on and its place, until the rows come (place -1: none).
  struct Return {
    QString key;
    int place = -1;
  } _return;
  std::function<void()> _onRefresh{};
  std::function<void()> _onLoadMore{};
  QScrollArea* _scroll = nullptr;
  detail::PagedBody* _body = nullptr;
  QWidget* _bar = nullptr;
  QToolButton* _refresh = nullptr;
  QString _emptyText;
  QString _failure;
  quint64 _generation = ~quint64(0);
  bool _loading = false;     // the pager is busy
  bool _asked = false;       // a next page was asked for and not answered
  bool _refreshing = false;  // a fresh load was asked for and not answered
  bool _end = false;
  bool _fillPending = false;
  bool _aheadLater = false;
  bool _footerSeen = false;  // the footer was in view at the last look
  int _quiet = 0;            // scroll changes made by the list itself
};

}  // namespace qor
