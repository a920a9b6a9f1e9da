// The body editor's long-line helpers on arbitrary text: the longest line,
// the cut into lines of a width for showing, and whether a body is read and
// laid out in time. Each is checked against a plain reading of the lines.
#include "pages/prod/markdown/format_markdown.h"

#include "fuzz_check.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>

using fuzz::check;

namespace {

// How often a surrogate pair lies across a line break.
qsizetype brokenPairs(const QString& s) {
  qsizetype n = 0;
  for (qsizetype i = 1; i + 1 < s.size(); ++i)
    if (s.at(i) == QLatin1Char('\n') && s.at(i - 1).isHighSurrogate() && s.at(i + 1).isLowSurrogate()) ++n;
  return n;
}

void cut(const QString& text, const QStringList& lines, qsizetype longest, qsizetype width) {
  using qor::FormatMarkdown;
  const QString out = FormatMarkdown::cutLines(text, width);
  if (width <= 0 || longest <= width) {
    check(out == text, "a text without long lines was cut");
    return;
  }
  const QStringList pieces = out.split(QLatin1Char('\n'));
  check(pieces.size() >= lines.size(), "lines lost in the cut");
  for (const QString& p : pieces) check(p.size() <= width + 1, "a cut line longer than the width");
  QString joined = out, original = text;
  check(joined.remove(QLatin1Char('\n')) == original.remove(QLatin1Char('\n')), "the cut changed the text");
  check(brokenPairs(out) == brokenPairs(text), "the cut broke a surrogate pair");
}

bool readsInTimeByLines(const QStringList& lines) {
  qsizetype marks = 0;
  for (const QString& line : lines) {
    if (line.size() > qor::kLongMarkdownLine) return false;
    bool blank = true;
    for (QChar c : line) {
      if (!c.isSpace()) blank = false;
      if (QStringView(u"*_~`[]").contains(c)) ++marks;
    }
    if (marks > qor::kMaxParagraphMarks) return false;
    if (blank) marks = 0;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using qor::FormatMarkdown;
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QStringList lines = text.split(QLatin1Char('\n'));
  qsizetype longest = 0;
  for (const QString& l : lines) longest = std::max(longest, l.size());
  check(FormatMarkdown::longestLine(text) == longest, "longest line");

  const qsizetype width = size > 0 ? 1 + data[0] % 64 : 1;
  for (qsizetype w : {qsizetype(0), qsizetype(1), qsizetype(2), width, qsizetype(1000)})
    cut(text, lines, longest, w);

  const bool inTime = FormatMarkdown::readsInTime(text);
  check(inTime == readsInTimeByLines(lines), "read in time");
  check(!inTime || longest <= qor::kLongMarkdownLine, "a long line read in time");
  return 0;
}
