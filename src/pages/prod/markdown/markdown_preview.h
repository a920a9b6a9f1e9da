// The rendered Markdown body, framed, scrolling. Rendering waits for a pause
// in typing and lays the document out on a worker; the UI thread only paints
// what is visible. Pictures come from their http(s) URLs through the picture
// cache, asynchronously; nothing is read from local files or other schemes.
//
//   auto* p = new MarkdownPreview(372, 333);
//   p->setMarkdown(c->markdown);          // renders after a pause
//   p->setMarkdown(c->markdown, true);    // renders now (first show, a load)
#pragma once

#include "common/frame/latest_only.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <QList>

#include <memory>

class QScrollArea;
class QTextDocument;
class QTimer;

namespace qor {

class MarkdownPreview : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPauseMs = 300;

  MarkdownPreview(int width, int height, QWidget* parent = nullptr);
  ~MarkdownPreview() override;

  // The text to show; rendered after a pause, or at once with `now`.
  void setMarkdown(const QString& markdown, bool now = false);
  // The text of the last finished render.
  QString renderedMarkdown() const { return _rendered; }
  // That render as plain text (tests).
  QString plainText() const;
  // A render is waiting for the pause or running.
  bool isPending() const;
  // The picture URLs asked of the picture cache so far (tests).
  QSet<QString> requestedUrls() const { return _requested; }
  // The pictures that the last render could show.
  int shownPictures() const { return _shown; }

  // The pictures named in a Markdown text, in order (http and https only).
  static QStringList pictureUrls(const QString& markdown);
  // The text cut before each heading line outside fenced code: the parts are
  // rendered one by one, so that a keystroke lays out only its own part again.
  static QStringList sections(const QString& markdown);

 signals:
  void rendered();

 private:
  class Canvas;
  void _start();
  struct Part;
  void _finished(quint64 generation, QList<std::shared_ptr<Part>> parts, QStringList missing);
  void _relayout();
  void _fetch(const QStringList& urls);

  int _width;
  QString _wanted;
  QString _rendered;
  QScrollArea* _scroll = nullptr;
  Canvas* _canvas = nullptr;
  QTimer* _pause = nullptr;
  // The rendered parts in order, and those kept for the next render by text.
  QList<std::shared_ptr<Part>> _parts;
  QList<qreal> _tops;  // where each part begins on the canvas
  QHash<QString, std::shared_ptr<Part>> _cache;
  LatestOnly _generation;  // of the render running
  bool _running = false;
  bool _again = false;
  int _shown = 0;
  QSet<QString> _requested;
  QSet<QString> _failed;
};

}  // namespace qor
