// The rewriting rules of the body editor's toolbar, as a pure function.
// Offsets and lengths are in UTF-16 code units (QString indices).
#pragma once

#include <QString>

#include <optional>

namespace qor {

// The toolbar actions, in toolbar order.
enum class MarkdownType {
  bold,
  italic,
  strikethrough,
  link,
  title,
  list,
  code,
  blockquote,
  separator,
  image,
};
inline constexpr int kMarkdownTypeCount = 10;

// "MarkdownType.bold", ...
QString toString(MarkdownType type);

struct ResultMarkdown {
  QString text;          // the whole new text
  int insertLength = 0;  // the length of what replaced the range
  int backStep = 0;      // how far the caret goes back from the end of it when nothing was selected
  bool operator==(const ResultMarkdown&) const = default;
};

// A line of a body longer than this many characters is not laid out by
// words: its layout would take seconds (it grows with the square of a run
// without a break, "*a*a*a..."). The editor shows such a body cut into lines
// and read-only, the preview breaks such lines anywhere.
inline constexpr qsizetype kLongMarkdownLine = 20000;
// A paragraph with more inline marks than this ("*", "_", "~", "`", "[", "]")
// takes the Markdown reader seconds (its time grows with their square,
// "*a*a*a..."): the preview shows such a part as its plain text.
inline constexpr qsizetype kMaxParagraphMarks = 2000;

class FormatMarkdown {
 public:
  // The length of the longest line of `text` (lines end at "\n").
  static qsizetype longestLine(const QString& text);
  // `text` with every line longer than `width` cut into lines of `width`
  // characters (for showing only: the cuts are not the body's).
  static QString cutLines(const QString& text, qsizetype width);
  // Whether `text` is read as Markdown and laid out in a fraction of a
  // second: no line longer than kLongMarkdownLine and no paragraph with more
  // than kMaxParagraphMarks inline marks.
  static bool readsInTime(const QString& text);
  // Rewrites the range between `offset1` and `offset2` (either order; clamped
  // to the text) by the rule of `type`. `link` none: the selected text is the
  // link. `titleSize` is the heading level.
  static ResultMarkdown convertToMarkdown(MarkdownType type, const QString& text, int offset1,
                                          int offset2, const std::optional<QString>& link,
                                          const QString& selectedText, int titleSize = 1);
};

}  // namespace qor
