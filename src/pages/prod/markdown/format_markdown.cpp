#include "pages/prod/markdown/format_markdown.h"

#include <QStringList>

#include <algorithm>

namespace qor {

QString toString(MarkdownType type) {
  static const char* const names[kMarkdownTypeCount] = {
      "bold", "italic", "strikethrough", "link",      "title",
      "list", "code",   "blockquote",    "separator", "image"};
  const int i = static_cast<int>(type);
  return QStringLiteral("MarkdownType.") +
         QLatin1String(i >= 0 && i < kMarkdownTypeCount ? names[i] : "unknown");
}

namespace {

// Every line of `s` behind `prefix`, joined by "\n"; an empty text is one empty line.
QString prefixLines(const QString& s, const QString& prefix) {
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
      r = QLatin1Char('[') + t + QStringLiteral("](") + l + QLatin1Char(')');
      break;
    case MarkdownType::title:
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
  return ResultMarkdown{text.left(from) + r + text.mid(to), int(r.size()), back};
}

}  // namespace qor
