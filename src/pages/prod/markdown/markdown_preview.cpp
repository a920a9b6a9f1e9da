#include "pages/prod/markdown/markdown_preview.h"

#include "pages/prod/markdown/format_markdown.h"

#include "common/style/schemes.h"
#include "common/style/swatch.h"
#include "common/utils/workers.h"
#include "common/widgets/image_cache.h"

#include <QAbstractTextDocumentLayout>
#include <QFutureWatcher>
#include <QPainter>
#include <QPaintEvent>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>

namespace qor {
namespace {

constexpr int kPadding = 10;

bool isWebUrl(const QString& s) {
  const QUrl u(s);
  const QString scheme = u.scheme().toLower();
  return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !u.host().isEmpty();
}

// A document that takes its pictures from a map made on the UI thread and
// never reads anything itself.
class PreviewDocument : public QTextDocument {
 public:
  PreviewDocument(QHash<QString, QImage> images, QSet<QString> failed, int maxWidth)
      : _images(std::move(images)), _failed(std::move(failed)), _maxWidth(maxWidth) {}

  QStringList missing;
  int shown = 0;

 protected:
  QVariant loadResource(int type, const QUrl& name) override {
    if (type != QTextDocument::ImageResource) return {};
    const QString url = name.toString();
    auto it = _images.find(url);
    if (it != _images.end()) {
      ++shown;
      QImage img = *it;
      if (img.width() > _maxWidth) img = img.scaledToWidth(_maxWidth, Qt::SmoothTransformation);
      return img;
    }
    if (isWebUrl(url) && !_failed.contains(url) && !missing.contains(url)) missing << url;
    // A small grey box where the picture will be.
    QImage box(40, 30, QImage::Format_ARGB32_Premultiplied);
    box.fill(QColor(swatch::lightGrey));
    return box;
  }

 private:
  QHash<QString, QImage> _images;
  QSet<QString> _failed;
  int _maxWidth;
};

}  // namespace

// One rendered part: its document, laid out at the preview's width, and the
// pictures it showed (a part is rendered again once a missing one arrived).
// Parts of the same text share one: where each is shown is kept beside the
// list (MarkdownPreview::_tops), not in the part.
struct MarkdownPreview::Part {
  std::unique_ptr<QTextDocument> doc;
  QString text;
  QStringList missing;
  int shown = 0;
  qreal height = 0;
};

namespace {
struct Rendered {
  int index;
  QTextDocument* doc;
  QStringList missing;
  int shown;
};
}  // namespace

// Paints the parts that meet the visible rectangle.
class MarkdownPreview::Canvas : public QWidget {
 public:
  explicit Canvas(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("MarkdownCanvas")); }
  const QList<std::shared_ptr<Part>>* parts = nullptr;
  const QList<qreal>* tops = nullptr;  // where each of `parts` begins

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (!parts || !tops || tops->size() != parts->size()) return;
    QPainter p(this);
    const QRect clip = e->rect();
    // The preview's surface is pale whatever the theme: its texts are dark.
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = palette();
    ctx.palette.setColor(QPalette::Text, lightColorScheme().onSurface);
    // The first part that reaches into the clip, then on until one starts below it.
    qsizetype i = std::upper_bound(tops->begin(), tops->end(), qreal(clip.top())) - tops->begin();
    for (i = std::max<qsizetype>(0, i - 1); i < parts->size(); ++i) {
      const Part& part = *parts->at(i);
      const qreal top = tops->at(i);
      if (top > clip.bottom()) break;
      if (top + part.height < clip.top()) continue;
      p.save();
      p.translate(0, top);
      ctx.clip = QRectF(clip).translated(0, -top);
      p.setClipRect(ctx.clip);
      part.doc->documentLayout()->draw(&p, ctx);
      p.restore();
    }
  }
};

MarkdownPreview::MarkdownPreview(int width, int height, QWidget* parent)
    : QWidget(parent), _width(width) {
  setObjectName(QStringLiteral("MarkdownPreview"));
  setFixedSize(width, height);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  _scroll = new QScrollArea(this);
  _scroll->setObjectName(QStringLiteral("MarkdownPreviewScroll"));
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: %1; border: 1px solid %2;"
                                        " border-radius: 4px; }")
                             .arg(swatch::css(swatch::faintGreen), swatch::css(swatch::lightGreen)));
  _canvas = new Canvas(nullptr);
  _canvas->parts = &_parts;
  _canvas->tops = &_tops;
  _canvas->setFixedSize(width - 4, 10);
  _scroll->setWidget(_canvas);
  _scroll->viewport()->setStyleSheet(QStringLiteral("background: %1;").arg(swatch::css(swatch::faintGreen)));
  lay->addWidget(_scroll);
  _pause = new QTimer(this);
  _pause->setSingleShot(true);
  _pause->setInterval(kPauseMs);
  connect(_pause, &QTimer::timeout, this, &MarkdownPreview::_start);
}

MarkdownPreview::~MarkdownPreview() {
  _canvas->parts = nullptr;
  _canvas->tops = nullptr;
  _generation.drop();  // a render still running is dropped when it ends
}

QString MarkdownPreview::plainText() const {
  QStringList out;
  for (const auto& part : _parts)
    if (part) out << part->doc->toPlainText();
  return out.join(QLatin1Char('\n'));
}

bool MarkdownPreview::isPending() const { return _pause->isActive() || _running || _again; }

QStringList MarkdownPreview::pictureUrls(const QString& markdown) {
  static const QRegularExpression re(QStringLiteral(R"(!\[[^\]]*\]\(\s*<?([^)\s>]+)>?)"));
  QStringList out;
  for (auto it = re.globalMatch(markdown); it.hasNext();) {
    const QString url = it.next().captured(1);
    if (isWebUrl(url) && !out.contains(url)) out << url;
  }
  return out;
}

QStringList MarkdownPreview::sections(const QString& markdown) {
  // The parts are the text cut at the start of each heading line (but the
  // first): one pass over the text, a copy only for each part.
  QStringList out;
  const qsizetype n = markdown.size();
  const QChar* d = markdown.constData();
  bool fenced = false;
  qsizetype partStart = 0;
  for (qsizetype line = 0; line < n;) {
    qsizetype end = markdown.indexOf(QLatin1Char('\n'), line);
    if (end < 0) end = n;
    qsizetype first = line;
    while (first < end && d[first].isSpace()) ++first;
    const QStringView lead = QStringView(d + first, end - first);
    if (lead.startsWith(QLatin1String("```")) || lead.startsWith(QLatin1String("~~~"))) fenced = !fenced;
    if (!fenced && line > 0 && d[line] == QLatin1Char('#')) {
      out << markdown.mid(partStart, line - partStart);
      partStart = line;
    }
    line = end + 1;
  }
  out << markdown.mid(partStart);
  return out;
}

void MarkdownPreview::setMarkdown(const QString& markdown, bool now) {
  if (markdown == _wanted && (!_parts.isEmpty() || isPending())) return;
  _wanted = markdown;
  if (now) {
    _pause->stop();
    _start();
  } else {
    _pause->start();
  }
}

void MarkdownPreview::_start() {
  if (_running) {  // one render at a time; the latest text follows it
    _again = true;
    return;
  }
  _again = false;
  _running = true;
  const quint64 gen = _generation.take();
  const QStringList texts = sections(_wanted);

  // Parts rendered before (same text, no picture arrived since) are reused;
  // a text that comes more than once is rendered once.
  QList<std::shared_ptr<Part>> parts;
  QList<std::pair<int, QString>> todo;
  QHash<QString, QImage> images;
  QHash<QString, int> queued;  // the texts to render, by the first index showing them
  for (int i = 0; i < texts.size(); ++i) {
    if (queued.contains(texts[i])) {
      parts << nullptr;
      continue;
    }
    std::shared_ptr<Part> hit = _cache.value(texts[i]);
    if (hit) {
      bool stale = false;
      for (const QString& url : hit->missing)
        if (!ImageCache::instance().cached(url).isNull()) stale = true;
      if (stale) hit.reset();
    }
    parts << hit;
    if (!hit) {
      queued.insert(texts[i], i);
      todo << std::pair{i, texts[i]};
      for (const QString& url : pictureUrls(texts[i])) {
        const QImage img = ImageCache::instance().cached(url);
        if (!img.isNull()) images.insert(url, img);
      }
    }
  }

  const int width = _width - 4;
  QThread* ui = thread();
  const QSet<QString> failed = _failed;
  auto* watcher = new QFutureWatcher<QList<Rendered>>(this);
  QPointer<MarkdownPreview> self(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [self, watcher, gen, parts, texts]() mutable {
    const QList<Rendered> done = watcher->result();
    watcher->deleteLater();
    if (!self) {
      for (const auto& r : done) delete r.doc;
      return;
    }
    QStringList missing;
    QHash<QString, std::shared_ptr<Part>> made;
    for (const auto& r : done) {
      auto part = std::make_shared<Part>();
      part->doc.reset(r.doc);
      part->text = texts[r.index];
      part->missing = r.missing;
      part->shown = r.shown;
      parts[r.index] = part;
      made.insert(part->text, part);
    }
    // The later places of a text rendered once.
    for (qsizetype i = 0; i < parts.size(); ++i)
      if (!parts[i]) parts[i] = made.value(texts[i]);
    for (const auto& part : parts)
      for (const QString& url : part->missing)
        if (!missing.contains(url)) missing << url;
    self->_finished(gen, parts, missing);
  });
  watcher->setFuture(QtConcurrent::run(workers(), [todo, images, failed, width, ui]() {
    QList<Rendered> out;
    for (const auto& [index, text] : todo) {
      auto* doc = new PreviewDocument(images, failed, width - 2 * kPadding);
      doc->setDocumentMargin(kPadding);
      if (FormatMarkdown::readsInTime(text)) {
        doc->setMarkdown(text);
      } else {
        // Read as Markdown or broken by words it would keep this worker for
        // minutes: its text as it stands, broken anywhere.
        QTextOption wrap = doc->defaultTextOption();
        wrap.setWrapMode(QTextOption::WrapAnywhere);
        doc->setDefaultTextOption(wrap);
        doc->setPlainText(text);
      }
      doc->setTextWidth(width);
      (void)doc->size();  // lays the part out here, off the UI thread
      out << Rendered{index, doc, doc->missing, doc->shown};
      doc->moveToThread(ui);
    }
    return out;
  }));
}

void MarkdownPreview::_finished(quint64 generation, QList<std::shared_ptr<Part>> parts, QStringList missing) {
  _running = false;
  if (!_generation.current(generation)) return;  // the preview went on without these
  // Parts no longer shown go with the old lists (one by one: most are kept).
  _parts = parts;
  _cache.clear();
  _shown = 0;
  for (const auto& part : _parts) {
    if (!part) continue;
    _cache.insert(part->text, part);
    _shown += part->shown;
  }
  _relayout();
  _rendered = _wanted;
  if (_again) _start();
  _fetch(missing);
  emit rendered();
}

void MarkdownPreview::_relayout() {
  // A part shown in several places is measured once.
  for (const auto& part : std::as_const(_cache)) part->height = part->doc->size().height();
  qreal y = 0;
  _tops.resize(_parts.size());
  for (qsizetype i = 0; i < _parts.size(); ++i) {
    _tops[i] = y;
    y += _parts[i] ? _parts[i]->height : 0;
  }
  _canvas->setFixedHeight(std::max(10, int(std::ceil(y))));
  _canvas->update();
}

void MarkdownPreview::_fetch(const QStringList& urls) {
  QPointer<MarkdownPreview> self(this);
  for (const QString& url : urls) {
    if (_failed.contains(url)) continue;
    if (_requested.contains(url)) {
      // Asked before: either still running or cached since.
      if (!ImageCache::instance().cached(url).isNull()) _pause->start();
      continue;
    }
    _requested.insert(url);
    ImageRequest* r = ImageCache::instance().request(url);
    QPointer<ImageRequest> req(r);
    auto done = [self, req, url] {
      if (!self) return;
      if (!req || req->failed()) {
        self->_failed.insert(url);
        return;
      }
      // A picture arrived: show it at the next pause.
      self->_pause->start();
    };
    if (r->isFinished()) done();
    else connect(r, &ImageRequest::finished, this, done);
  }
}

}  // namespace qor
