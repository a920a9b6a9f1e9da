/*
 * Moves the pager through each load: every begin step marks the load busy and clears the failure,
 * and every accept step ends it only for a still-current generation, returning false otherwise so
 * that a stale reply changes nothing.
 */
#include "common/frame/pager.h"

namespace qor {

quint64 PagerBase::_beginRefresh() {
  _keeping = false;
  _failure.clear();
  _page = 1;
  _end = false;
  _busy = true;
  return _generation.take();
}

quint64 PagerBase::_beginReload() {
  const quint64 g = _beginRefresh();
  _keeping = true;
  return g;
}

// A next page reuses the latest generation rather than taking a new one, so a refresh started
// meanwhile makes this page's reply stale.
std::optional<quint64> PagerBase::_beginLoadMore(bool evenAtEnd) {
  if (_busy || (_end && !evenAtEnd)) return std::nullopt;
  _busy = true;
  _failure.clear();
  return _generation.latest();
}

bool PagerBase::_acceptPage(quint64 generation) {
  if (!isCurrent(generation)) return false;
  _failure.clear();
  _busy = false;
  _end = false;
  ++_page;
  return true;
}

bool PagerBase::_acceptEnd(quint64 generation) {
  if (!isCurrent(generation)) return false;
  _busy = false;
  _end = true;
  return true;
}

bool PagerBase::_acceptFailure(quint64 generation, const QString& why) {
  if (!isCurrent(generation)) return false;
  _busy = false;
  _end = false;
  _failure = why;
  return true;
}

}  // namespace qor
