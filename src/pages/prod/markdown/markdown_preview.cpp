#include "pages/prod/markdown/markdown_preview.h"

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
    box.fill(QColor(0xE0, 0xE0, 0xE0));
    return box;
  }

 private:
  QHash<QString, QImage> _images;
  QSet<QString> _failed;
  int _maxWidth;
};

struct RenderResult {
  QTextDocument* doc = nullptr;
  QStringList missing;
  int shown = 0;
};

}  // namespace

// Paints the visible part of the laid-out document.
class MarkdownPreview::Canvas : public QWidget {
 public:
  explicit Canvas(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("MarkdownCanvas")); }
  QTextDocument* doc = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (!doc) return;
    QPainter p(this);
    doc->drawContents(&p, e->rect());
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
  _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: #F1F8E9; border: 1px solid #C5E1A5;"
                                        " border-radius: 4px; }"));
  _canvas = new Canvas(nullptr);
  _canvas->setAutoFillBackground(false);
  _canvas->setFixedSize(width - 4, 10);
  _scroll->setWidget(_canvas);
  _scroll->viewport()->setStyleSheet(QStringLiteral("background: #F1F8E9;"));
  lay->addWidget(_scroll);
  _pause = new QTimer(this);
  _pause->setSingleShot(true);
  _pause->setInterval(kPauseMs);
  connect(_pause, &QTimer::timeout, this, &MarkdownPreview::_start);
}

MarkdownPreview::~MarkdownPreview() {
  _canvas->doc = nullptr;
  ++_generation;  // a render still running is dropped when it ends
}

QString MarkdownPreview::plainText() const { return _doc ? _doc->toPlainText() : QString(); }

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

void MarkdownPreview::setMarkdown(const QString& markdown, bool now) {
  if (markdown == _wanted && (_doc || isPending())) return;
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
  const quint64 gen = ++_generation;
  const QString text = _wanted;
  QHash<QString, QImage> images;
  for (const QString& url : pictureUrls(text)) {
    const QImage img = ImageCache::instance().cached(url);
    if (!img.isNull()) images.insert(url, img);
  }
  const int width = _width - 4;
  QThread* ui = thread();
  const QSet<QString> failed = _failed;
  auto* watcher = new QFutureWatcher<RenderResult>(this);
  QPointer<MarkdownPreview> self(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [self, watcher, gen] {
    RenderResult r = watcher->result();
    watcher->deleteLater();
    if (!self) {
      delete r.doc;
      return;
    }
    self->_finished(gen, r.doc, r.missing, r.shown);
  });
  watcher->setFuture(QtConcurrent::run([text, images, failed, width, ui]() {
    auto* doc = new PreviewDocument(images, failed, width - 2 * kPadding);
    doc->setDocumentMargin(kPadding);
    doc->setMarkdown(text);
    doc->setTextWidth(width);
    (void)doc->size();  // lays the document out here, off the UI thread
    RenderResult r{doc, doc->missing, doc->shown};
    doc->moveToThread(ui);
    return r;
  }));
}

void MarkdownPreview::_finished(quint64 generation, QTextDocument* doc, QStringList missing, int shown) {
  _running = false;
  if (generation != _generation) {  // the preview went on without it
    delete doc;
    return;
  }
  _doc.reset(doc);
  _canvas->doc = doc;
  _canvas->setFixedHeight(std::max(10, int(std::ceil(doc->size().height()))));
  _canvas->update();
  _rendered = _wanted;
  _shown = shown;
  if (_again) _start();
  _fetch(missing);
  emit rendered();
}

void MarkdownPreview::_fetch(const QStringList& urls) {
  QPointer<MarkdownPreview> self(this);
  for (const QString& url : urls) {
    if (_requested.contains(url) && !_failed.contains(url)) {
      // Asked before and not failed: either running or cached since.
      if (!ImageCache::instance().cached(url).isNull()) _pause->start();
      continue;
    }
    if (_failed.contains(url)) continue;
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
