// Tickets for requests of which only the latest reply counts: take one when a
// request goes out, and let its reply act only while the ticket is current.
// A newer request, or drop() (the user edited what the request was about),
// makes every ticket on its way stale.
//
//   const quint64 ticket = _searches.take();
//   auto r = co_await QorUser::to().hasAcct(req);
//   if (!self || !_searches.current(ticket)) co_return;  // a newer one decides
#pragma once

#include <QtGlobal>

namespace qor {

class LatestOnly {
 public:
  quint64 take() { return ++_latest; }
  bool current(quint64 ticket) const { return ticket == _latest; }
  void drop() { ++_latest; }
  // The ticket taken last (0 before the first).
  quint64 latest() const { return _latest; }

 private:
  quint64 _latest = 0;
};

}  // namespace qor
