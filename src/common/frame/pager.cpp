#include "common/frame/pager.h"

namespace qor {

quint64 PagerBase::_beginRefresh() {
  _page = 1;
  _end = false;
  _busy = true;
  return ++_generation;
}

std::optional<quint64> PagerBase::_beginLoadMore(bool evenAtEnd) {
  if (_busy || (_end && !evenAtEnd)) return std::nullopt;
  _busy = true;
  return _generation;
}

bool PagerBase::_acceptPage(quint64 generation) {
  if (!isCurrent(generation)) return false;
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

}  // namespace qor
