/*
 * Implements the toolbar's rewrites and the size checks that decide whether a body can be read as
 * Markdown and laid out in time. convertToMarkdown rewrites one range and splices it back into the
 * text, reporting how long the inserted part is and how far the caret steps back. longestLine,
 * cutLines and readsInTime each walk the text line by line and treat the end of the text as one
 * more line end, so an empty text counts as one empty line.
 */
#include "pages/prod/markdown/format_markdown.h"

#include <QStringList>

#include <algorithm>

namespace qor {

QString toString(MarkdownType type) {
  static const char* const names[kMarkdownTypeCount] = {
      "bold", "italic", "strikethrough", "link",      "title",
      "list", "code",   "blockquote",    "separator", "image"};
  // A value outside the table, such as a cast 10, gives "MarkdownType.unknown" instead of reading
  // past the array.
  const int i = static_cast<int>(type);
  return QStringLiteral("MarkdownType.") +
         QLatin1String(i >= 0 && i < kMarkdownTypeCount ? names[i] : "unknown");
}

namespace {

// Every line of `s` behind `prefix`, joined by "\n"; an empty text is one empty line.
QString prefixLines(const QString& s, const QString& prefix) {
  // split keeps empty pieces, so "a\n\nb" with "* " becomes "* a\n* \n* b".
  QStringList lines = s.split(QLatin1Char('\n'));
  for (QString& l : lines) l.prepend(prefix);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

ResultMarkdown FormatMarkdown::convertToMarkdown(MarkdownType type, const QString& text,
                                                 int offset1, int offset2,
                                                 const std::optional<QString>& link,
                                                 const QString& selectedText, int titleSize) {
  const int size = int(text.size());
  // The offsets are clamped, then ordered: 5 and 2 on "abcdef" give from 2 and to 5, so s is
  // "cde".
  const int a = std::clamp(offset1, 0, size);
  const int b = std::clamp(offset2, 0, size);
  const int from = std::min(a, b);
  const int to = std::max(a, b);
  const QString s = text.mid(from, to - from);
  const QString& t = selectedText;
  const QString l = link.value_or(t);

  QString r;
  int back = 0;
  switch (type) {
    case MarkdownType::bold:
      r = QStringLiteral("**") + s + QStringLiteral("**");
      back = 2;
      break;
    case MarkdownType::italic:
      r = QLatin1Char('_') + s + QLatin1Char('_');
      back = 1;
      break;
    case MarkdownType::strikethrough:
      r = QStringLiteral("~~") + s + QStringLiteral("~~");
      back = 2;
      break;
    case MarkdownType::link:
      // Link and image are built from selectedText, not from the range, and fall back to it as the
      // URL when no link is given.
      r = QLatin1Char('[') + t + QStringLiteral("](") + l + QLatin1Char(')');
      break;
    case MarkdownType::title:
      // titleSize 3 on "Intro" gives "### Intro"; a size of 0 or below gives " Intro".
      r = QString(std::max(0, titleSize), QLatin1Char('#')) + QLatin1Char(' ') + s;
      break;
    case MarkdownType::list:
      r = prefixLines(s, QStringLiteral("* "));
      break;
    case MarkdownType::code:
      r = QStringLiteral("```") + s + QStringLiteral("```");
      back = 3;
      break;
    case MarkdownType::blockquote:
      r = prefixLines(s, QStringLiteral("> "));
      break;
    case MarkdownType::separator:
      r = QStringLiteral("\n------\n") + s;
      break;
    case MarkdownType::image:
      r = QStringLiteral("![") + t + QStringLiteral("](") + l + QLatin1Char(')');
      back = 3;
      break;
  }
  // Example: bold over the whole of "ab" gives "**ab**", insertLength 6, backStep 2.
  return ResultMarkdown{text.left(from) + r + text.mid(to), int(r.size()), back};
}

qsizetype FormatMarkdown::longestLine(const QString& text) {
  qsizetype longest = 0;
  // The loop runs while from <= size, so a trailing "\n" adds a last empty line: "ab\n" measures
  // 2, then 0, and stops at from 4.
  for (qsizetype from = 0; from <= text.size();) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), from);
    if (end < 0) end = text.size();
    longest = std::max(longest, end - from);
    from = end + 1;
  }
  return longest;
}

QString FormatMarkdown::cutLines(const QString& text, qsizetype width) {
  if (width <= 0) return text;
  QString out;
  out.reserve(text.size() + text.size() / width + 1);
  for (qsizetype from = 0; from <= text.size();) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), from);
    if (end < 0) end = text.size();
    for (qsizetype at = from; at < end;) {
      qsizetype next = std::min(at + width, end);
      // When a cut would fall between a surrogate pair, the piece takes one more unit, so it can
      // be width + 1 long.
      if (next < end && text.at(next).isLowSurrogate()) ++next;  // a pair stays whole
      // Pieces of one source line are split by new line ends: width 3 turns "abcdefg" into
      // "abc\ndef\ng".
      if (at > from) out += QLatin1Char('\n');
      out += QStringView(text).mid(at, next - at);
      at = next;
    }
    // The text's own line ends are kept, and none is added after the last line.
    if (end < text.size()) out += QLatin1Char('\n');
    from = end + 1;
  }
  return out;
}

bool FormatMarkdown::readsInTime(const QString& text) {
  qsizetype marks = 0;
  qsizetype lineStart = 0;
  bool blank = true;  // the line read so far holds only white space
  const qsizetype n = text.size();
  for (qsizetype i = 0; i <= n; ++i) {
    // A line end is assumed after the last character, so the last line is checked too.
    const QChar c = i < n ? text.at(i) : QChar(u'\n');
    if (c == QLatin1Char('\n')) {
      if (i - lineStart > kLongMarkdownLine) return false;
      // Marks add up across the lines of a paragraph and go back to zero only at a whitespace-only
      // line.
      if (blank) marks = 0;  // a blank line ends the paragraph
      lineStart = i + 1;
      blank = true;
      continue;
    }
    if (!c.isSpace()) blank = false;
    switch (c.unicode()) {
      case u'*': case u'_': case u'~': case u'`': case u'[': case u']':
        if (++marks > kMaxParagraphMarks) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace qor
