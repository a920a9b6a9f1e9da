/*
 * Shared helpers for the service handlers: pageRange turns a 1-based page request into a half-open
 * row range after clamping its inputs, matches does keyword filtering, and trimmed strips
 * surrounding blanks before keywords and names are checked.
 */
#include "services.h"

#include <algorithm>

namespace devbackend {

std::pair<size_t, size_t> pageRange(size_t count, std::int64_t page, std::int64_t size) {
  if (page <= 0) page = 1;
  if (size <= 0) size = kDefaultPageSize;
  // Page sizes above 1000 are clamped, so a request for 5000 rows gets at most 1000.
  size = std::min<std::int64_t>(size, 1000);
  // Pages so far out that their first row would overflow are simply empty.
  if (page - 1 > std::int64_t(count) / size) return {count, count};
  const size_t first = size_t((page - 1) * size);
  if (first >= count) return {count, count};
  return {first, std::min(count, first + size_t(size))};
}

bool matches(std::string_view keyword, std::initializer_list<std::string_view> fields) {
  if (keyword.empty()) return true;
  for (std::string_view f : fields)
    if (f.find(keyword) != std::string_view::npos) return true;
  return false;
}

std::string trimmed(std::string_view s) {
  // Only these four characters count as blank; any other whitespace is kept.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace devbackend
