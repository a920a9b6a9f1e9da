// The paging state of a list that loads page after page: the page the next
// request asks for (from 1), the rows received so far, whether the data has
// ended, whether a load is under way, and a generation that every fresh load
// raises so that the reply of an older load is dropped.
//
// A controller holds the pager (and so the rows); the view renders them
// (PagedList::sync). The usual load is loadPage() (below):
//
//   Task<bool> getData(bool reset = true) {
//     return loadPage(this, pager, reset, {.part = "user_index", .refused = "获取数据失败"},
//                     [this](int page) {
//                       quser::KeyPageReq req;
//                       req.set_page(page);
//                       req.set_pagesize(kPageSize);
//                       return QorUser::to().getUsers(req);
//                     });
//   }
//
// A load that takes its replies otherwise drives the pager itself:
//
//   auto gen = reset ? _pager.refresh() : _pager.loadMore();
//   if (!gen) co_return false;                // a load-more under way, or the end
//   ... the call, for _pager.page() ...
//   if (!self) co_return false;
//   _pager.append(*gen, std::move(*r->mutable_data()));  // a code-0 reply; false: stale
//   _pager.end(*gen);                         // any other code: the end of the data
//   _pager.fail(*gen, failCause(r.status())); // failed on its way: that page is
//                                             // asked for again
//   update({"prod_index"});
//
// reload() is a fresh load that keeps the rows of the last one until its own
// reply arrives (a keyword typed into a search field): the view goes on
// showing them, and the reply replaces them, or, for a failure or the end of
// the data, empties them.
//
// Rules: refresh() may start while another load is under way (that load's
// reply is then stale); loadMore() is refused while any load is under way or
// the data has ended. Only the reply of the current generation changes the
// state, and it ends the load.
#pragma once

#include "common/frame/controller.h"
#include "common/frame/latest_only.h"
#include "common/frame/task.h"
#include "common/utils/err_text.h"
#include "common/utils/loading.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <type_traits>
#include <utility>

namespace qor {

class PagerBase {
 public:
  explicit PagerBase(int pageSize = 20) : _pageSize(pageSize > 0 ? pageSize : 20) {}
  virtual ~PagerBase() = default;

  // The page that the next request asks for (1 after a refresh).
  int page() const { return _page; }
  int pageSize() const { return _pageSize; }
  // Raised by every refresh(); a view that sees it change rebuilds from scratch.
  quint64 generation() const { return _generation.latest(); }
  // A load (fresh or next page) is under way.
  bool busy() const { return _busy; }
  // A reply other than code 0 ended the data; refresh() starts it again.
  // A call that failed on its way (fail()) is no end.
  bool atEnd() const { return _end; }
  // Whether a reply of `generation` is still wanted.
  bool isCurrent(quint64 generation) const { return _busy && _generation.current(generation); }
  // The rows are still those of the load before the one under way (reload()).
  bool keepsOldRows() const { return _keeping; }
  // Why the last load failed on its way (fail()); empty after a reply and
  // while a load is under way.
  const QString& failure() const { return _failure; }

  virtual qsizetype count() const = 0;

 protected:
  quint64 _beginRefresh();
  std::optional<quint64> _beginLoadMore(bool evenAtEnd = false);
  // A code-0 reply of `generation`: advances the page. False when stale.
  bool _acceptPage(quint64 generation);
  // Any other reply of `generation`: the end of the data. False when stale.
  bool _acceptEnd(quint64 generation);
  // A call of `generation` that failed on its way, for `why`. False when stale.
  bool _acceptFailure(quint64 generation, const QString& why);
  // A fresh load that keeps the rows until its reply (see reload()).
  quint64 _beginReload();

  bool _keeping = false;
  QString _failure;

 private:
  int _pageSize;
  int _page = 1;
  LatestOnly _generation;
  bool _busy = false;
  bool _end = false;
};

template <class T>
class Pager : public PagerBase {
 public:
  using PagerBase::PagerBase;

  // A fresh load: page 1, the rows emptied, the end forgotten, a new
  // generation (returned, for the reply).
  quint64 refresh() {
    _items.clear();
    return _beginRefresh();
  }
  // A fresh load whose reply replaces the rows shown until then.
  quint64 reload() { return _beginReload(); }

  // The next page: its generation, or none while a load is under way or after
  // the end of the data.
  std::optional<quint64> loadMore() { return _beginLoadMore(); }
  // The next page even after the end of the data (a caller that must look
  // once more, as an export does); none while a load is under way.
  std::optional<quint64> loadAgain() { return _beginLoadMore(/*evenAtEnd=*/true); }

  // A code-0 reply: appends its rows (any range of T) and advances the page.
  // Returns false, and changes nothing, for a stale reply. Rows handed over
  // as an rvalue are moved, not copied: a reply's own rows
  // (std::move(*r->mutable_data())) cost no copy of their fields.
  template <class Range>
  bool append(quint64 generation, Range&& rows) {
    if (!_acceptPage(generation)) return false;
    _dropOld();
    if constexpr (std::is_lvalue_reference_v<Range>) {
      for (const auto& r : rows) _items.append(r);
    } else {
      for (auto& r : rows) _items.append(std::move(r));
    }
    return true;
  }

  // A reply of one record that is the whole list (no next page): the rows
  // become that record, and the data ends. Returns false, and changes
  // nothing, for a stale reply.
  bool appendLast(quint64 generation, T row) {
    if (!_acceptEnd(generation)) return false;
    _keeping = false;
    _items.clear();
    _items.append(std::move(row));
    return true;
  }

  // Any other reply: the end of the data; the rows stay (those of an earlier
  // load kept by reload() go). Returns false, and changes nothing, for a
  // stale reply.
  bool end(quint64 generation) {
    if (!_acceptEnd(generation)) return false;
    _dropOld();
    return true;
  }
  // A call that failed on its way, for `why`: the load ends without rows
  // and the view can tell a failure from an empty result. It is no end of
  // the data: the page stays, so that the next loadMore() asks for the
  // page that failed again. Returns false, and changes nothing, for a stale
  // reply.
  bool fail(quint64 generation, const QString& why) {
    if (!_acceptFailure(generation, why.isEmpty() ? QStringLiteral("网络错误") : why)) return false;
    _dropOld();
    return true;
  }

  const QList<T>& items() const { return _items; }
  // The rows, for a change made in place (a row's state after an action).
  QList<T>& items() { return _items; }
  qsizetype count() const override { return _items.size(); }
  bool isEmpty() const { return _items.isEmpty(); }

 private:
  void _dropOld() {
    if (!_keeping) return;
    _keeping = false;
    _items.clear();
  }

  QList<T> _items;
};

// What loadPage() rebuilds and says: the owner's part that shows the list,
// and the text before the code of a refusing reply.
struct PageLoad {
  QString part;
  QString refused;
};

// One load of `pager`, held by `owner`: afresh with `reset` (page 1, the rows
// emptied, `what.part` rebuilt at once), else the next page (none while a load
// runs or after the end). `call(page)` starts the request for that page and
// returns the awaitable call. A code-0 reply's rows (its `data`) are added (a
// reply whose `data` is one record is the whole list, and ends it); any
// other code ends the data and toasts `what.refused` with the code and the
// reply's text; a call that failed on its way is the list's failure (its
// footer's, for a next page), without a toast, and the page is asked for
// again. Then `what.part` is rebuilt. A reply that comes after the owner went
// or a newer load began changes nothing. True when rows were added.
template <class T, class Call>
Task<bool> loadPage(Controller* owner, Pager<T>& pager, bool reset, PageLoad what, Call call) {
  const std::optional<quint64> gen =
      reset ? std::optional<quint64>(pager.refresh()) : pager.loadMore();
  if (!gen) co_return false;
  if (reset) owner->update({what.part});
  QPointer<Controller> self(owner);
  auto r = co_await call(pager.page());
  if (!self || !pager.isCurrent(*gen)) co_return false;  // closed, or a newer load runs
  bool added = false;
  if (!r) {
    pager.fail(*gen, failCause(r.status()));
  } else if (r->code() != 0) {
    pager.end(*gen);
    Loading::toast(errText(what.refused, *r));
  } else if constexpr (requires { r->mutable_data()->begin(); }) {
    added = pager.append(*gen, std::move(*r->mutable_data()));
  } else {
    added = pager.appendLast(*gen, std::move(*r->mutable_data()));
  }
  self->update({what.part});
  co_return added;
}

}  // namespace qor
