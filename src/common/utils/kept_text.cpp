#include "common/utils/kept_text.h"

#include <QStringView>

#include <algorithm>
#include <utility>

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

QList<int> identity(qsizetype n) {
  QList<int> at(n + 1);
  for (qsizetype k = 0; k <= n; ++k) at[k] = int(k);
  return at;
}

}  // namespace

KeptText::KeptText(QString stored, QString shown) : _stored(std::move(stored)), _shown(std::move(shown)) {
  if (_stored == _shown) return;
  if (auto at = match(_stored, _shown)) _at = std::move(*at);
  else _matched = false;
}

int KeptText::storedAt(int shownOffset) const {
  const int k = std::clamp(shownOffset, 0, int(_shown.size()));
  return _at.isEmpty() ? k : _at[k];
}

QString KeptText::slice(int from, int to) const {
  from = std::clamp(from, 0, int(_shown.size()));
  to = std::clamp(to, from, int(_shown.size()));
  if (!_matched) return _shown.mid(from, to - from);
  const int a = storedAt(from);
  return _stored.mid(a, storedAt(to) - a);
}

void KeptText::edit(const QString& now, int pos, int removed, int added, const std::optional<QString>& written) {
  if (!_matched) {
    // What the editor shows could not be traced back: from here on, the
    // text is the shown one.
    _stored = _shown;
    _at.clear();
    _matched = true;
  }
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
    const QStringView a(_shown), b(now);
    int p = 0;
    const int most = std::min(oldN, newN);
    while (p < most && a[p] == b[p]) ++p;
    int s = 0;
    while (s < most - p && a[oldN - 1 - s] == b[newN - 1 - s]) ++s;
    pos = p;
    removed = oldN - p - s;
    added = newN - p - s;
  }

  const QString shownPart = now.mid(pos, added);
  QString part = shownPart;
  QList<int> partAt;  // empty: the part is written as shown
  if (written && *written != shownPart) {
    if (auto at = match(*written, shownPart)) {
      part = *written;
      partAt = std::move(*at);
    }
  }
  if (_at.isEmpty() && partAt.isEmpty()) {
    _stored = now;
    _shown = now;
    return;
  }
  if (_at.isEmpty()) _at = identity(oldN);
  const int from = _at[pos];
  const int to = _at[pos + removed];
  QList<int> next;
  next.reserve(newN + 1);
  next.append(_at.constBegin(), _at.constBegin() + pos);
  for (int k = 0; k < added; ++k) next << from + (partAt.isEmpty() ? k : partAt[k]);
  const int delta = from + int(part.size()) - to;
  for (int j = pos + removed; j <= oldN; ++j) next << _at[j] + delta;
  _stored.replace(from, to - from, part);
  _shown = now;
  _at = std::move(next);
  if (_stored.size() == _shown.size() && _stored == _shown) _at.clear();
}

}  // namespace qor
