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

class FormatMarkdown {
 public:
  // Rewrites the range between `offset1` and `offset2` (either order; clamped
  // to the text) by the rule of `type`. `link` none: the selected text is the
  // link. `titleSize` is the heading level.
  static ResultMarkdown convertToMarkdown(MarkdownType type, const QString& text, int offset1,
                                          int offset2, const std::optional<QString>& link,
                                          const QString& selectedText, int titleSize = 1);
};

}  // namespace qor
