// A single text in a style, with a line limit, soft wrapping and overflow.
//
//   auto* t = new TextWidget(name, TextWidget::labelStyle());              // 15 px w500
//   auto* n = new TextWidget(note, TextStyle::of(12), {.color = Qt::gray, .maxLines = 2,
//                                                      .softWrap = true,
//                                                      .overflow = TextOverflow::ellipsis});
//   auto* b = TextWidget::button(Qt::white, "保存");                         // a button label
//
// The empty text takes no space and shows nothing. Without soft wrapping each
// line of the text ("\n") is one line; lines beyond `maxLines` are not shown,
// and what does not fit the width is clipped (or ends in an ellipsis).
//
// A text longer than kMaxShownChars (a hostile name from a reply) shows its
// first kMaxShownChars characters and an ellipsis; text() stays whole. So no
// text costs more to lay out than a screenful, whatever its size.
#pragma once

#include "common/style/text.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace qor {

enum class TextOverflow { clip, ellipsis };

// Designated initialisers must follow this order of fields.
struct TextWidgetOptions {
  std::optional<QColor> color{};   // overrides the style's colour
  std::optional<int> fontSize{};   // overrides the style's size (px)
  std::optional<int> fontWeight{}; // overrides the style's weight (300, 400, 500, 700)
  int maxLines = 1;
  bool softWrap = false;
  TextOverflow overflow = TextOverflow::clip;
};

class TextWidget : public QWidget {
  Q_OBJECT
 public:
  TextWidget(const QString& text, const TextStyle& style, const TextWidgetOptions& o = {},
             QWidget* parent = nullptr);

  // The label style (15 px, w500, one line, no wrap, clipped) in `color`.
  static TextWidget* button(const QColor& color, const QString& text, QWidget* parent = nullptr);
  // The label style that nearly every text of the kit uses; an invalid colour
  // leaves the colour to the palette.
  static TextStyle labelStyle(const QColor& color = {});

  static constexpr qsizetype kMaxShownChars = 1024;

  QString text() const { return _text; }
  // What is laid out: the text, or its first kMaxShownChars characters and
  // an ellipsis.
  const QString& shownText() const { return _shown; }
  void setText(const QString& text);
  // The style with the overrides applied.
  const TextStyle& style() const { return _style; }
  // The colour the text is painted in.
  QColor color() const;
  int maxLines() const { return _maxLines; }
  bool softWrap() const { return _softWrap; }
  TextOverflow overflow() const { return _overflow; }
  // Horizontal placement inside the widget's width (left by default).
  void setAlignment(Qt::Alignment a);
  Qt::Alignment alignment() const { return _align; }
  // The lines as painted for the current width (tests and measuring).
  QStringList visibleLines() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return _softWrap && !_text.isEmpty(); }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  struct Line {
    QString text;
    qreal width = 0;
  };
  // The lines shown at `width` (< 0: no limit); `truncated` tells whether text was left out.
  QList<Line> _layout(qreal width, bool* truncated = nullptr) const;
  QList<Line> _layoutUncached(qreal width, bool* truncated) const;
  int _lineHeight() const;
  void _refit();

  QString _text;
  QString _shown;
  TextStyle _style;
  int _maxLines;
  bool _softWrap;
  TextOverflow _overflow;
  Qt::Alignment _align = Qt::AlignLeft;
  void _dropLayouts();
  // The lines without a width and those of the last width asked for:
  // layouts ask for both again and again.
  struct Cached {
    bool valid = false;
    qreal width = 0;
    QList<Line> lines;
    bool truncated = false;
  };
  mutable Cached _cache[2];
};

}  // namespace qor
