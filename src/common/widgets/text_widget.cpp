/*
 * Paints one styled text itself. The constructor folds the option overrides into the style,
 * shownOf caps the text, and _layout breaks the capped text into lines that sizeHint,
 * heightForWidth, visibleLines and paintEvent all read. Lines are cached in two slots, one for the
 * natural size and one for the last width asked for; setText and font changes mark both stale.
 * Painting places the lines by the alignment and elides only the last line.
 */
#include "common/widgets/text_widget.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace qor {

namespace {

// A 2000-QChar text becomes its first 1024 QChars plus an ellipsis. When the 1024th is a high
// surrogate, the cut moves to 1023 so half a surrogate pair is never kept.
QString shownOf(const QString& text) {
  if (text.size() <= TextWidget::kMaxShownChars) return text;
  qsizetype cut = TextWidget::kMaxShownChars;
  if (text.at(cut - 1).isHighSurrogate()) --cut;  // keep a character whole
  return text.left(cut) + QChar(0x2026);
}

}  // namespace

TextWidget::TextWidget(const QString& text, const TextStyle& style, const TextWidgetOptions& o,
                       QWidget* parent)
    : QWidget(parent),
      _text(text),
      _shown(shownOf(text)),
      _style(style),
      _maxLines(o.maxLines),
      _softWrap(o.softWrap),
      _overflow(o.overflow) {
  setObjectName(QStringLiteral("TextWidget"));
  if (o.color) _style.color = *o.color;
  if (o.fontSize) _style = _style.withSize(*o.fontSize);
  if (o.fontWeight) _style = _style.withWeight(*o.fontWeight);
  setFont(_style.font);
  setAttribute(Qt::WA_TranslucentBackground);
  // _refit sets a Preferred policy both ways and asks for height-for-width only when soft
  // wrapping, which matches hasHeightForWidth.
  _refit();
}

TextWidget* TextWidget::button(const QColor& color, const QString& text, QWidget* parent) {
  auto* t = new TextWidget(text, labelStyle(color), {}, parent);
  return t;
}

TextStyle TextWidget::labelStyle(const QColor& color) { return TextStyle::of(15, 500, color); }

void TextWidget::setText(const QString& text) {
  // An unchanged text costs no relayout or repaint.
  if (text == _text) return;
  _text = text;
  _shown = shownOf(text);
  _dropLayouts();
  _refit();
  update();
}

QColor TextWidget::color() const {
  // An invalid style colour, such as labelStyle's default, falls back to the palette's WindowText,
  // so the text follows the palette.
  return _style.color.isValid() ? _style.color : palette().color(QPalette::WindowText);
}

void TextWidget::setAlignment(Qt::Alignment a) {
  _align = a;
  update();
}

void TextWidget::_refit() {
  QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
  if (_softWrap) p.setHeightForWidth(true);
  setSizePolicy(p);
  updateGeometry();
}

void TextWidget::_dropLayouts() {
  for (auto& c : _cache) c.valid = false;
}

int TextWidget::_lineHeight() const {
  // An explicit style line height wins; otherwise the font height is rounded up, so 16.3 gives 17.
  if (_style.lineHeight > 0) return _style.lineHeight;
  return int(std::ceil(QFontMetricsF(font()).height()));
}

QList<TextWidget::Line> TextWidget::_layout(qreal width, bool* truncated) const {
  // Without wrapping the width changes nothing; the natural size (no width)
  // and the current width each keep their own lines.
  if (!_softWrap || width <= 0) width = -1;
  // Slot 0 holds the natural lines (width -1) and slot 1 the lines at a real width; a new width
  // overwrites only slot 1.
  auto& c = _cache[width < 0 ? 0 : 1];
  if (!c.valid || c.width != width) {
    c.lines = _layoutUncached(width, &c.truncated);
    c.width = width;
    c.valid = true;
  }
  if (truncated) *truncated = c.truncated;
  return c.lines;
}

QList<TextWidget::Line> TextWidget::_layoutUncached(qreal width, bool* truncated) const {
  QList<Line> out;
  if (truncated) *truncated = false;
  if (_shown.isEmpty()) return out;
  // A maxLines of 0 or less means no line limit.
  const int limit = _maxLines > 0 ? _maxLines : INT_MAX;
  const QFontMetricsF fm(font());
  const QStringList paragraphs = _shown.split(QLatin1Char('\n'));
  for (qsizetype pi = 0; pi < paragraphs.size(); ++pi) {
    const QString& para = paragraphs[pi];
    // Without wrapping, each paragraph is one line measured by its advance; once the limit is
    // reached the rest is dropped and marked truncated.
    if (!_softWrap || width <= 0) {
      if (out.size() >= limit) {
        if (truncated) *truncated = true;
        break;
      }
      out.append({para, fm.horizontalAdvance(para)});
      continue;
    }
    QTextLayout layout(para, font());
    QTextOption opt;
    // Breaks at word boundaries when it can, and anywhere otherwise, so a long run without spaces
    // still wraps.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    bool any = false;
    for (;;) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      any = true;
      line.setLineWidth(width);
      // The limit is checked only after a further line actually exists. With maxLines 2 and a text
      // that wraps into exactly 2 lines, the third createLine is invalid and truncated stays
      // false.
      if (out.size() >= limit) {
        if (truncated) *truncated = true;
        break;
      }
      out.append({para.mid(line.textStart(), line.textLength()), line.naturalTextWidth()});
    }
    layout.endLayout();
    // An empty paragraph, as between the two "\n" of "a\n\nb", lays out no line, so a blank line
    // keeps its height; at the limit it counts as text left out.
    if (!any) {
      if (out.size() >= limit) {
        if (truncated) *truncated = true;
      } else {
        out.append({QString(), 0});
      }
    }
    if (truncated && *truncated) break;
  }
  return out;
}

QStringList TextWidget::visibleLines() const {
  QStringList out;
  // Uses the current width, so the result matches what paintEvent draws.
  for (const Line& l : _layout(width())) out << l.text;
  return out;
}

QSize TextWidget::sizeHint() const {
  if (_text.isEmpty()) return QSize(0, 0);
  const QList<Line> lines = _layout(-1);
  qreal w = 0;
  for (const Line& l : lines) w = std::max(w, l.width);
  // Three lines at a 20 px line height give a height of 60, and the width of the widest line
  // rounded up.
  return QSize(int(std::ceil(w)), int(lines.size()) * _lineHeight());
}

QSize TextWidget::minimumSizeHint() const {
  if (_text.isEmpty()) return QSize(0, 0);
  // Clipping (or eliding) lets the text shrink to nothing across.
  return QSize(0, _softWrap ? _lineHeight() : sizeHint().height());
}

int TextWidget::heightForWidth(int w) const {
  if (_text.isEmpty()) return 0;
  // A text that wraps into 4 lines at an 18 px line height needs 72 px.
  return int(_layout(w).size()) * _lineHeight();
}

void TextWidget::paintEvent(QPaintEvent*) {
  if (_text.isEmpty()) return;
  QPainter p(this);
  p.setClipRect(rect());
  p.setFont(font());
  p.setPen(color());
  const QFontMetricsF fm(font());
  const qreal w = width();
  bool truncated = false;
  const QList<Line> lines = _layout(w, &truncated);
  const int lh = _lineHeight();
  qreal top = 0;
  // The room is the height minus all the lines. Bottom alignment uses all of it and vertical
  // centring half, so a 50 px widget with two 18 px lines starts at 7. Negative room clamps to 0,
  // so overflow starts at the top.
  if (_align & (Qt::AlignVCenter | Qt::AlignBottom)) {
    const qreal room = height() - qreal(lines.size()) * lh;
    top = std::max<qreal>(0, _align & Qt::AlignBottom ? room : room / 2);
  }
  // Centres the font's height within each line: line height 20, font height 16 and ascent 12 put
  // the baseline at top + 14.
  const qreal baseline = top + fm.ascent() + (lh - fm.height()) / 2.0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString s = lines[i].text;
    qreal lw = lines[i].width;
    const bool last = i == lines.size() - 1;
    // Only the last line is elided, and only when lines were dropped or it is too wide. When lines
    // were dropped an ellipsis is appended first, so the line ends in one even if it fits.
    if (last && _overflow == TextOverflow::ellipsis && (truncated || lw > w)) {
      s = fm.elidedText(truncated ? s + QChar(0x2026) : s, Qt::ElideRight, w);
      lw = fm.horizontalAdvance(s);
    }
    qreal x = 0;
    if (_align & Qt::AlignRight) x = w - lw;
    else if (_align & Qt::AlignHCenter) x = (w - lw) / 2;
    // x is clamped at 0, so a line wider than the widget starts at the left edge and is clipped at
    // the right.
    p.drawText(QPointF(std::max<qreal>(0, x), i * lh + baseline), s);
  }
}

void TextWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange) {
    // Font metrics change, so the cached lines and the size hints are stale.
    _dropLayouts();
    updateGeometry();
  }
}

}  // namespace qor
