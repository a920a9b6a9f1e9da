// Markdown bodies on arbitrary text: the toolbar's rewriting rules, the cut
// of a body into the parts the preview renders one by one, the picture URLs
// it asks for, and each part parsed and laid out as the preview's worker does.
// Besides not crashing: the parts put together are the body, each part but
// the first starts a heading, the URLs are web addresses named once, and a
// rewrite changes nothing outside the range it was given.
#include "pages/prod/markdown/format_markdown.h"
#include "pages/prod/markdown/markdown_preview.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    __builtin_trap();
  }
}

void rewrites(const QString& text, int o1, int o2, int level) {
  using qor::FormatMarkdown;
  const int size = int(text.size());
  const int from = std::clamp(std::min(o1, o2), 0, size);
  const int to = std::clamp(std::max(o1, o2), 0, size);
  const QString selected = text.mid(from, to - from);
  for (int t = 0; t < qor::kMarkdownTypeCount; ++t) {
    const auto type = static_cast<qor::MarkdownType>(t);
    for (const std::optional<QString>& link : {std::optional<QString>(), std::optional<QString>(QStringLiteral("https://a/b.jpg"))}) {
      const qor::ResultMarkdown r =
          FormatMarkdown::convertToMarkdown(type, text, o1, o2, link, selected, level);
      check(r.insertLength >= 0 && from + r.insertLength <= r.text.size(), "insert length");
      check(r.text.left(from) == text.left(from), "text before the range changed");
      check(r.text.mid(from + r.insertLength) == text.mid(to), "text after the range changed");
      check(r.backStep >= 0 && r.backStep <= r.insertLength, "caret step");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Laying text out needs the toolkit's fonts: an application without a screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int n = 1;
  static QGuiApplication app(n, *argv);
  (void)argc;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString body =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  const QStringList parts = qor::MarkdownPreview::sections(body);
  check(!parts.isEmpty(), "no part");
  check(parts.join(QString()) == body, "the parts are not the body");
  for (qsizetype i = 1; i < parts.size(); ++i)
    check(parts[i].startsWith(QLatin1Char('#')), "a part that starts no heading");

  const QStringList urls = qor::MarkdownPreview::pictureUrls(body);
  for (const QString& u : urls) {
    const QString scheme = QUrl(u).scheme().toLower();
    check(scheme == QLatin1String("http") || scheme == QLatin1String("https"), "a picture URL that is no web address");
    check(urls.count(u) == 1, "a picture URL named twice");
  }

  // Long bodies are laid out part by part by the preview; here only the
  // first parts, so that one input stays quick. A part the preview would not
  // read in time is laid out as its plain text, broken anywhere, as there.
  for (qsizetype i = 0; i < std::min<qsizetype>(parts.size(), 4); ++i) {
    QTextDocument doc;
    if (qor::FormatMarkdown::readsInTime(parts[i])) {
      doc.setMarkdown(parts[i]);
    } else {
      QTextOption wrap = doc.defaultTextOption();
      wrap.setWrapMode(QTextOption::WrapAnywhere);
      doc.setDefaultTextOption(wrap);
      doc.setPlainText(parts[i]);
    }
    doc.setTextWidth(352);
    (void)doc.size();
  }

  const int n = int(body.size());
  const int a = size > 0 ? data[0] : 0;
  const int b = size > 1 ? data[1] : 0;
  rewrites(body, a % (n + 1), n - b % (n + 1), 1 + (size > 2 ? data[2] % 6 : 0));
  rewrites(body, -5, n + 5, 2);
  return 0;
}
