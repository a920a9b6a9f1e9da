#include "common/widgets/text_field.h"

#include "common/widgets/kept_plain_text.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qor::detail {

TextField::TextField(const Config& c, QWidget* parent) : QWidget(parent), _cfg(c) {
  setObjectName(QStringLiteral("TextField"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  if (_cfg.maxLines <= 1) {
    _line = new QLineEdit(this);
    _line->setObjectName(QStringLiteral("edit"));
    _line->setFrame(false);
    _line->setReadOnly(_cfg.readOnly);
    if (_cfg.obscure) _line->setEchoMode(QLineEdit::Password);
    connect(_line, &QLineEdit::textEdited, this,
            [this](const QString& t) { _onUserEdit(t, _line->cursorPosition()); });
    connect(_line, &QLineEdit::returnPressed, this, [this] { emit submitted(text()); });
    lay->addWidget(_line);
    setFocusProxy(_line);
  } else {
    _multi = new QPlainTextEdit(this);
    _multi->setObjectName(QStringLiteral("edit"));
    _multi->setFrameShape(QFrame::NoFrame);
    _multi->setReadOnly(_cfg.readOnly);
    _multi->setTabChangesFocus(true);
    _multi->document()->setDocumentMargin(0);
    _kept = new KeptPlainText(_multi);
    _multi->viewport()->installEventFilter(this);
    _multi->installEventFilter(this);  // a style sheet changes its border and padding
    connect(_multi, &QPlainTextEdit::textChanged, this, [this] {
      if (_applying) return;
      _onUserEdit(_multi->toPlainText(), _multi->textCursor().position());
    });
    lay->addWidget(_multi);
    setFocusProxy(_multi);
    _fitLines();
  }
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QWidget* TextField::editor() const {
  return _line ? static_cast<QWidget*>(_line) : static_cast<QWidget*>(_multi);
}

QString TextField::text() const { return _line ? _line->text() : _kept->text(); }

void TextField::setText(const QString& t) {
  if (t == text()) {
    _previous = t;
    return;
  }
  _applyText(t, int(t.size()));
  _previous = t;
}

void TextField::clear() {
  if (_ctl) _ctl->set(QString());
  setText(QString());
}

void TextField::_applyText(const QString& t, int cursor, bool keep) {
  _applying = true;
  if (_line) {
    _line->setText(t);
    _line->setCursorPosition(std::clamp(cursor, 0, int(t.size())));
  } else {
    if (keep) _kept->set(t);
    else _multi->setPlainText(t);
    QTextCursor c = _multi->textCursor();
    c.setPosition(std::clamp(cursor, 0, _multi->document()->characterCount() - 1));
    _multi->setTextCursor(c);
    _fitLines();
  }
  _applying = false;
}

void TextField::_onUserEdit(const QString& proposed, int cursor) {
  // A multi-line editor shows its text its own way: the filter sees what it
  // shows, and the edit is carried over onto the text as given.
  QString kept = _filter ? _filter(proposed, _multi ? _kept->shown() : _previous) : proposed;
  if (kept != proposed) {
    // What the filter took away was at the cursor (just typed or pasted).
    const int c = int(kept.size()) - (int(proposed.size()) - cursor);
    _applyText(kept, c, false);
  } else if (_multi) {
    _fitLines();
  }
  if (_multi) kept = _kept->follow();
  if (kept == _previous) return;
  _previous = kept;
  if (_ctl) _ctl->set(kept);
  emit edited(kept);
}

void TextField::setPlaceholder(const QString& hint) {
  if (_line) _line->setPlaceholderText(hint);
  else _multi->setPlaceholderText(hint);
}

void TextField::setPlaceholderColor(const QColor& c) {
  QWidget* e = editor();
  QPalette p = e->palette();
  p.setColor(QPalette::PlaceholderText, c);
  e->setPalette(p);
}

void TextField::setTextColor(const QColor& c) {
  QWidget* e = editor();
  QPalette p = e->palette();
  p.setColor(QPalette::Active, QPalette::Text, c);
  p.setColor(QPalette::Inactive, QPalette::Text, c);
  e->setPalette(p);
}

void TextField::setTextFont(const QFont& f) {
  editor()->setFont(f);
  if (_multi) _fitLines();
}

void TextField::setAlignment(Qt::Alignment a) {
  if (_line) {
    _line->setAlignment(a | Qt::AlignVCenter);
  } else {
    QTextOption o = _multi->document()->defaultTextOption();
    o.setAlignment(a);
    _multi->document()->setDefaultTextOption(o);
  }
}

void TextField::bind(Obs<QString>* controller) {
  if (_ctlConn) disconnect(_ctlConn);
  _ctl = controller;
  if (!controller) return;
  setText(controller->value());
  _ctlConn = connect(controller, &ObsBase::changed, this, [this] {
    if (_ctl && _ctl->value() != text()) setText(_ctl->value());
  });
}

namespace {

// The height of one line as the editor lays it out: Chinese text comes from a
// fallback font whose lines are taller than the field font's own metrics say.
int lineHeight(const QFont& font) {
  QTextLayout probe(QStringLiteral("中Ag"), font);
  probe.beginLayout();
  QTextLine line = probe.createLine();
  probe.endLayout();
  return std::max(QFontMetrics(font).lineSpacing(), int(std::ceil(line.height())));
}

}  // namespace

void TextField::_fitLines() {
  if (!_multi) return;
  int lines = 0;
  qreal laidOut = 0;
  QAbstractTextDocumentLayout* layout = _multi->document()->documentLayout();
  for (QTextBlock b = _multi->document()->begin(); b.isValid(); b = b.next()) {
    lines += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    laidOut += layout->blockBoundingRect(b).height();
  }
  const int shown = std::clamp(lines, std::max(1, _cfg.minLines), std::max(1, _cfg.maxLines));
  int text = shown * lineHeight(_multi->font());
  if (shown == lines) text = std::max(text, int(std::ceil(laidOut)));
  // The text's own height, plus whatever frame, border and padding the
  // editor draws around its viewport (its style sheet's included).
  _multi->ensurePolished();
  const int chrome = std::max(0, _multi->height() - _multi->maximumViewportSize().height());
  // The editor counts a line as shown only when a pixel is left below it.
  const int h = text + 2 * int(_multi->document()->documentMargin()) + chrome + 1;
  if (_multi->height() != h) _multi->setFixedHeight(h);
}

bool TextField::eventFilter(QObject* o, QEvent* e) {
  if (_multi && o == _multi->viewport() && e->type() == QEvent::Resize) _fitLines();
  if (_multi && o == _multi &&
      (e->type() == QEvent::StyleChange || e->type() == QEvent::Polish ||
       e->type() == QEvent::FontChange))
    _fitLines();
  return QWidget::eventFilter(o, e);
}

QString TextField::numericOnly(const QString& proposed) {
  QString out;
  out.reserve(proposed.size());
  for (QChar ch : proposed) {
    if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.')) out += ch;
  }
  return out;
}

int TextField::characterCount(const QString& s) {
  int n = 0;
  QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
  while (f.toNextBoundary() >= 0) ++n;
  return n;
}

QString TextField::limitLength(const QString& proposed, const QString& previous, int max) {
  if (max <= 0) return proposed;
  const int now = characterCount(proposed);
  if (now <= max) return proposed;
  const int before = characterCount(previous);
  // A text that came longer than the limit (another client wrote it) can be
  // shortened or edited in place; it never grows, and nothing is cut off it.
  if (now <= before) return proposed;
  if (before >= max) return previous;
  // What was typed or pasted is cut to the room left; the rest stays.
  const qsizetype most = std::min(previous.size(), proposed.size());
  qsizetype head = 0;
  while (head < most && previous[head] == proposed[head]) ++head;
  qsizetype tail = 0;
  while (tail < most - head && previous[previous.size() - 1 - tail] == proposed[proposed.size() - 1 - tail])
    ++tail;
  QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, proposed);
  f.setPosition(head);
  if (!f.isAtBoundary()) head = std::max<qsizetype>(0, f.toPreviousBoundary());
  f.setPosition(proposed.size() - tail);
  if (!f.isAtBoundary()) tail = proposed.size() - std::max(head, f.toNextBoundary());
  const QString inserted = proposed.mid(head, proposed.size() - head - tail);
  const int room = max - characterCount(proposed.left(head)) - characterCount(proposed.right(tail));
  QTextBoundaryFinder g(QTextBoundaryFinder::Grapheme, inserted);
  qsizetype cut = 0;
  for (int n = 0; n < room; ++n) {
    const qsizetype next = g.toNextBoundary();
    if (next < 0) break;
    cut = next;
  }
  return proposed.left(head) + inserted.left(cut) + proposed.right(tail);
}

}  // namespace qor::detail
