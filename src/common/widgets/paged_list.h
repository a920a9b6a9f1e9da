// A scrolling list (or grid) of rows that loads page after page: a "刷新"
// button above the rows (and F5) asks the owner for a fresh load, scrolling the end of the
// rows into view asks it for the next page, and the owner answers when its
// reply has arrived. The rows are any widgets, made by a builder from their
// index; the owner keeps the data (usually in a Pager, frame/pager.h).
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
// same number rebuilds them in place. While the pager is busy no further page
// is asked for; after its end the footer says so until a fresh load.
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
// A list without rows shows the empty text ("暂无数据" unless set) once no
// load is under way; it never asks for a next page (a first page comes from a
// fresh load).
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

  static constexpr const char* kRefreshText = "刷新";
  static constexpr const char* kEmptyText = "暂无数据";
  static constexpr const char* kLoadingText = "加载中...";
  static constexpr const char* kMoreText = "加载更多";
  static constexpr const char* kEndText = "没有更多了";

  explicit PagedList(Builder builder = {}, QWidget* parent = nullptr);
  ~PagedList() override;

  void setBuilder(Builder b) { _builder = std::move(b); }
  // Painted rows of `rowHeight` instead of built ones (see above); `onTap`
  // gets the index of a row that was clicked.
  void setRowPainter(int rowHeight, RowPainter paint, std::function<void(int)> onTap = {});
  bool isPainted() const;
  // Where row `index` stands in the scrolled content (painted rows).
  QRect rowRect(int index) const;
  // Space between rows (list mode).
  void setSpacing(int px);
  // Grid mode with these tiles; none: one row per line (the default).
  void setGrid(std::optional<PagedGrid> grid);
  void setPadding(const QMargins& m);
  void setEmptyText(const QString& text);
  void setRefreshButtonVisible(bool on);
  void setOnRefresh(std::function<void()> fn) { _onRefresh = std::move(fn); }
  void setOnLoadMore(std::function<void()> fn);
  // Whether a list whose rows do not fill the view asks for the next page by
  // itself (the default). Off, only scrolling to the end or a tap on the
  // footer asks: for lists that show a part of a shared pager's rows, which
  // could otherwise page through all the data to fill a sparse part.
  void setLoadWhenShort(bool on) { _loadWhenShort = on; }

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
  QWidget* itemAt(int index) const;
  bool atEnd() const { return _end; }
  // A fresh load or a next page is under way (as far as the list knows).
  bool isLoading() const { return _loading || _asked || _refreshing; }
  QScrollArea* scrollArea() const { return _scroll; }
  QToolButton* refreshButton() const { return _refresh; }
  // The line below the rows ("加载中...", "加载更多", "没有更多了").
  TextWidget* footer() const;
  // The text shown without rows.
  TextWidget* emptyLabel() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  friend class detail::PagedBody;
  void _build(int count, bool toTop);
  void _append(int count);
  void _requestMore();
  void _scheduleCheck();
  void _check();
  void _updateState();

  Builder _builder;
  std::function<void()> _onRefresh{};
  std::function<void()> _onLoadMore{};
  QScrollArea* _scroll = nullptr;
  detail::PagedBody* _body = nullptr;
  QWidget* _bar = nullptr;
  QToolButton* _refresh = nullptr;
  QString _emptyText;
  quint64 _generation = ~quint64(0);
  bool _loading = false;     // the pager is busy
  bool _asked = false;       // a next page was asked for and not answered
  bool _refreshing = false;  // a fresh load was asked for and not answered
  bool _end = false;
  bool _checkPending = false;
  bool _loadWhenShort = true;
};

}  // namespace qor
