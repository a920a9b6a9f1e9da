#include "common/utils/kept_text.h"

#include <QStringView>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>
#include <vector>

namespace qor {
namespace {

// The offset in `stored` of each character of `shown`, and stored's length
// last; none when `shown` is not what an editor makes of `stored`.
std::optional<QList<int>> match(const QString& stored, const QString& shown) {
  QList<int> at;
  at.reserve(shown.size() + 1);
  const qsizetype n = stored.size();
  qsizetype i = 0;
  for (const QChar v : shown) {
    if (i >= n) return std::nullopt;
    const QChar s = stored[i];
    at << int(i);
    if (s == v) {
      ++i;
    } else if (v == QLatin1Char('\n') && s == QLatin1Char('\r')) {
      i += i + 1 < n && stored[i + 1] == QLatin1Char('\n') ? 2 : 1;
    } else if (v == QLatin1Char('\n') &&
               (s == QChar::LineSeparator || s == QChar::ParagraphSeparator ||
                s.unicode() == 0xfdd0 || s.unicode() == 0xfdd1)) {
      ++i;  // a separator, or a frame mark
    } else if (v == QLatin1Char(' ') && s == QChar::Nbsp) {
      ++i;
    } else {
      return std::nullopt;
    }
  }
  if (i != n) return std::nullopt;
  at << int(n);
  return at;
}

// How many characters a and b have in common at their start.
qsizetype commonHead(QStringView a, QStringView b) {
  const qsizetype most = std::min(a.size(), b.size());
  constexpr qsizetype kBlock = 256;
  qsizetype p = 0;
  while (p + kBlock <= most && std::memcmp(a.data() + p, b.data() + p, kBlock * sizeof(QChar)) == 0)
    p += kBlock;
  while (p < most && a[p] == b[p]) ++p;
  return p;
}

// How many characters a and b have in common at their end, of at most `most`.
qsizetype commonTail(QStringView a, QStringView b, qsizetype most) {
  most = std::min({most, a.size(), b.size()});
  constexpr qsizetype kBlock = 256;
  qsizetype s = 0;
  while (s + kBlock <= most &&
         std::memcmp(a.data() + a.size() - s - kBlock, b.data() + b.size() - s - kBlock,
                     kBlock * sizeof(QChar)) == 0)
    s += kBlock;
  while (s < most && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
  return s;
}

// The pairs (offset in a, offset in b) of characters that a and b keep in
// common, as few characters apart as can be (E. Myers' comparison); none when
// they differ by more than `most` characters or the comparison would take
// more than `budget` steps. Its cost grows with the length times the number
// of differences, so a long text with a few changes is cheap.
std::optional<std::vector<std::pair<int, int>>> commonPairs(QStringView a, QStringView b, int most,
                                                            qint64 budget) {
  const int n = int(a.size()), m = int(b.size());
  const int top = std::min(n + m, most);
  if (std::abs(n - m) > top) return std::nullopt;
  const int off = top + 1;
  std::vector<int> v(2 * top + 3, 0);
  std::vector<std::vector<int>> trace;  // round d: the reach of diagonals -d..d
  qint64 work = 0;
  for (int d = 0; d <= top; ++d) {
    for (int k = -d; k <= d; k += 2) {
      int x = k == -d || (k != d && v[k - 1 + off] < v[k + 1 + off]) ? v[k + 1 + off] : v[k - 1 + off] + 1;
      int y = x - k;
      const int x0 = x;
      while (x < n && y < m && a[x] == b[y]) {
        ++x;
        ++y;
      }
      work += x - x0 + 1;
      v[k + off] = x;
      if (x >= n && y >= m) {
        trace.emplace_back(v.begin() + off - d, v.begin() + off + d + 1);
        std::vector<std::pair<int, int>> pairs;
        int px = n, py = m;
        for (int e = d; e > 0; --e) {
          const std::vector<int>& before = trace[e - 1];  // diagonals -(e-1)..e-1
          const int kk = px - py;
          auto reach = [&](int diag) { return before[diag + e - 1]; };
          const bool down = kk == -e || (kk != e && reach(kk - 1) < reach(kk + 1));
          const int pk = down ? kk + 1 : kk - 1;
          const int bx = reach(pk), by = bx - pk;
          while (px > bx && py > by) pairs.emplace_back(--px, --py);
          px = bx;
          py = by;
        }
        while (px > 0 && py > 0) pairs.emplace_back(--px, --py);
        std::reverse(pairs.begin(), pairs.end());
        return pairs;
      }
    }
    if (work > budget) return std::nullopt;
    trace.emplace_back(v.begin() + off - d, v.begin() + off + d + 1);
  }
  return std::nullopt;
}

// Appends `piece` to `out`. A lone CR that comes to stand before a line end
// starting with LF (what stood between them was deleted, a line end typed
// after it) would be read with it as one CR LF: the LF is written as a CR LF.
void appendJoined(QString& out, QStringView piece) {
  if (!piece.isEmpty() && piece.front() == QLatin1Char('\n') && out.endsWith(QLatin1Char('\r')))
    out += QLatin1Char('\r');
  out.append(piece);
}

// Bounds of the comparison of a changed span against the text as read, so
// that a key costs little even in a long text that was replaced: the span
// and what was read in its place, the differences, the steps.
constexpr int kMostCompared = 1 << 17;
constexpr int kMostDifferences = 1000;
constexpr qint64 kComparisonBudget = 4'000'000;

}  // namespace

KeptText::KeptText(QString stored, QString shown) : _read(std::move(stored)), _readShown(std::move(shown)) {
  _shown = _readShown;
  _text = _read;
  if (_read == _readShown) return;
  if (auto at = match(_read, _readShown)) {
    _readAt = std::move(*at);
  } else {
    // Edits write what is shown; the text as shown gives back the one read.
    _unmatched = std::move(_read);
    _read = _readShown;
  }
}

bool KeptText::showsAs(const QString& stored, const QString& shown) {
  return stored == shown || match(stored, shown).has_value();
}

QString KeptText::bytesOf(int k) const {
  const int s = _src.isEmpty() ? k : _src[k];
  if (s >= 0) {
    const int from = readStart(s);
    return _read.mid(from, readStart(s + 1) - from);
  }
  if (s == kShown) return QString(_shown[k]);
  const auto [from, size] = _ownSpans[-s - 2];
  return _own.mid(from, size);
}

QString KeptText::slice(int from, int to) const {
  from = std::clamp(from, 0, int(_shown.size()));
  to = std::clamp(to, from, int(_shown.size()));
  if (_src.isEmpty()) {
    if (_unmatched) return _shown.mid(from, to - from);
    const int a = readStart(from);
    return _read.mid(a, readStart(to) - a);
  }
  QString out;
  for (int k = from; k < to; ++k) appendJoined(out, bytesOf(k));
  return out;
}

void KeptText::edit(const QString& now, int pos, int removed, int added, const std::optional<QString>& written) {
  const int oldN = int(_shown.size());
  const int newN = int(now.size());
  bool fits = pos >= 0 && removed >= 0 && added >= 0;
  // A text document counts the line end after its last line in a change.
  while (fits && removed > 0 && added > 0 && (pos + removed > oldN || pos + added > newN)) {
    --removed;
    --added;
  }
  fits = fits && pos + removed <= oldN && pos + added <= newN && oldN - removed == newN - added &&
         QStringView(_shown).left(pos) == QStringView(now).left(pos) &&
         QStringView(_shown).mid(pos + removed) == QStringView(now).mid(pos + added);
  if (!fits) {
    const qsizetype p = commonHead(_shown, now);
    const qsizetype s = commonTail(_shown, now, std::min(oldN, newN) - p);
    pos = int(p);
    removed = oldN - int(p + s);
    added = newN - int(p + s);
  } else if (!written) {
    // A document tells of whole blocks at times: what stayed at either end
    // of the span keeps what it stands for.
    while (removed > 0 && added > 0 && _shown[pos] == now[pos]) {
      ++pos;
      --removed;
      --added;
    }
    while (removed > 0 && added > 0 && _shown[pos + removed - 1] == now[pos + added - 1]) {
      --removed;
      --added;
    }
  }
  if (removed == 0 && added == 0) return;

  splice(now, pos, removed, added, written);
  _shown = now;
  anchorAround(pos, added);
  anchorEnds();
  rebuild();
}

void KeptText::splice(const QString& now, int pos, int removed, int added,
                      const std::optional<QString>& written) {
  if (_src.isEmpty()) {
    _src.resize(_shown.size());
    std::iota(_src.begin(), _src.end(), 0);
  }
  _src.remove(pos, removed);
  _src.insert(pos, added, kShown);
  if (!written) return;
  const QString shownPart = now.mid(pos, added);
  const std::optional<QList<int>> at = match(*written, shownPart);
  if (!at) return;  // not what the editor shows of it: as shown
  for (int k = 0; k < added; ++k) {
    const int from = (*at)[k], size = (*at)[k + 1] - from;
    if (size == 1 && (*written)[from] == shownPart[k]) continue;
    // A LF written as CR LF after a lone CR (a text written out with the two
    // joined) is a LF again: the writing joins them where they touch.
    if (size == 2 && from > 0 && (*written)[from - 1] == QLatin1Char('\r') &&
        QStringView(*written).mid(from, 2) == QLatin1String("\r\n"))
      continue;
    _ownSpans.append({int(_own.size()), size});
    _own += QStringView(*written).mid(from, size);
    _src[pos + k] = -2 - int(_ownSpans.size() - 1);
  }
}

void KeptText::anchorAround(int pos, int added) {
  // The span between the nearest shown characters on either side that stand
  // for read ones, against the read characters between those two.
  const int n = int(_shown.size());
  int left = pos - 1;
  while (left >= 0 && _src[left] < 0) --left;
  int right = pos + added;
  while (right < n && _src[right] < 0) ++right;
  int s = left + 1, e = right;
  int s0 = left >= 0 ? _src[left] + 1 : 0;
  int e0 = right < n ? _src[right] : int(_readShown.size());
  while (s < e && s0 < e0 && _shown[s] == _readShown[s0]) _src[s++] = s0++;
  while (s < e && s0 < e0 && _shown[e - 1] == _readShown[e0 - 1]) _src[--e] = --e0;
  if (s >= e || s0 >= e0 || (e - s) + (e0 - s0) > kMostCompared) return;
  const auto pairs = commonPairs(QStringView(_shown).mid(s, e - s), QStringView(_readShown).mid(s0, e0 - s0),
                                 kMostDifferences, kComparisonBudget);
  if (!pairs) return;
  for (const auto& [i, j] : *pairs) _src[s + i] = s0 + j;
}

void KeptText::anchorEnds() {
  // Where the text starts or ends as it was read, it stands for the text as
  // read there; a shown character matched to one of those read ones by an
  // earlier edit keeps what it stood for, as its own.
  const int n = int(_shown.size()), n0 = int(_readShown.size());
  const int p = int(commonHead(_shown, _readShown));
  const int s = int(commonTail(_shown, _readShown, std::min(n, n0) - p));
  int kept = 0;
  for (int k = 0; k < p; ++k) kept += _src[k] >= 0;
  if (kept < p) {
    for (int k = 0; k < p; ++k) _src[k] = k;
    for (int k = p; k < n; ++k) {
      if (_src[k] < 0) continue;
      if (_src[k] >= p) break;
      demote(k);
    }
  }
  kept = 0;
  for (int k = n - s; k < n; ++k) kept += _src[k] >= 0;
  if (kept < s) {
    for (int j = 0; j < s; ++j) _src[n - s + j] = n0 - s + j;
    for (int k = n - s - 1; k >= 0; --k) {
      if (_src[k] < 0) continue;
      if (_src[k] < n0 - s) break;
      demote(k);
    }
  }
}

int KeptText::demote(int k) {
  const int s = _src[k];
  if (s < 0) return s;
  const QString bytes = bytesOf(k);
  if (bytes.size() == 1 && bytes[0] == _shown[k]) return _src[k] = kShown;
  _ownSpans.append({int(_own.size()), int(bytes.size())});
  _own += bytes;
  return _src[k] = -2 - int(_ownSpans.size() - 1);
}

void KeptText::rebuild() {
  const int n = int(_shown.size());
  bool asRead = n == int(_readShown.size());
  QString out;
  out.reserve(std::max<qsizetype>(_read.size(), n) + 16);
  for (int k = 0; k < n;) {
    const int s = _src[k];
    int j = k + 1;
    if (s >= 0) {
      while (j < n && _src[j] == _src[j - 1] + 1) ++j;
      asRead = asRead && s == k;
      const int from = readStart(s);
      appendJoined(out, QStringView(_read).mid(from, readStart(_src[j - 1] + 1) - from));
    } else if (s == kShown) {
      asRead = false;
      while (j < n && _src[j] == kShown) ++j;
      appendJoined(out, QStringView(_shown).mid(k, j - k));
    } else {
      asRead = false;
      const auto [from, size] = _ownSpans[-s - 2];
      appendJoined(out, QStringView(_own).mid(from, size));
    }
    k = j;
  }
  if (asRead) {
    // Back to the text as read: nothing of the edits is kept.
    _src.clear();
    _own.clear();
    _ownSpans.clear();
    _text = _unmatched ? *_unmatched : _read;
    return;
  }
  _text = std::move(out);
}

}  // namespace qor
