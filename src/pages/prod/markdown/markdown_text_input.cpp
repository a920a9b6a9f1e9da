/*
 * Builds the Markdown body editor: a plain text edit, a note shown when the body cannot be edited,
 * and a scrolling toolbar whose actions come from the options. The body as kept lives in a
 * KeptPlainText around the edit. _show puts a text in, cut into lines and read-only when one line
 * is too long. Edits and caret moves go through _onEditorChange and _onCaretChange to the optional
 * controller and the onTextChange callback. Toolbar taps, Ctrl shortcuts and the link dialog all
 * end in onTap, which rewrites the stored selection with FormatMarkdown. The _applying and
 * _writing flags keep the editor, the controller and this widget from echoing each other's
 * changes.
 */
#include "pages/prod/markdown/markdown_text_input.h"

#include "common/extension/ex_focus.h"
#include "common/style/colors.h"
#include "common/style/swatch.h"
#include "common/widgets/dialogs.h"
#include "common/widgets/kept_plain_text.h"
#include "common/widgets/icons.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qor {
namespace {

const QColor kBlueGrey(swatch::blueGrey);
const QColor kPaleGreen(swatch::paleGreen);

struct ActionLook {
  const char* key;
  const char* glyph;
};

// The key is the button's object name, which button() and the shortcut filter look up; the title
// has no glyph because it is drawn as text.
ActionLook lookOf(MarkdownType t) {
  switch (t) {
    case MarkdownType::bold: return {"bold_button", "format_bold"};
    case MarkdownType::italic: return {"italic_button", "format_italic"};
    case MarkdownType::strikethrough: return {"strikethrough_button", "format_strikethrough"};
    case MarkdownType::link: return {"link_button", "link"};
    case MarkdownType::title: return {"H#_button", ""};
    case MarkdownType::list: return {"list_button", "format_list_bulleted"};
    case MarkdownType::code: return {"code_button", "code"};
    case MarkdownType::blockquote: return {"quote_button", "format_quote"};
    case MarkdownType::separator: return {"separator_button", "horizontal_rule"};
    case MarkdownType::image: return {"image_button", "image"};
  }
  return {"", ""};
}

// A toolbar button's look: `rules` for the button, and the focus ring in the
// padding's place, so the button keeps its size when focused.
QString buttonStyle(const QString& rules) {
  // Padding plus ring width stays 6: with a ring width of 2, a focused button has 4 px padding and
  // a 2 px border.
  return QStringLiteral("QToolButton { %1 padding: 6px; border: none; }"
                        " QToolButton:focus { padding: %2px; border: %3px solid %4;"
                        " border-radius: 4px; }")
      .arg(rules)
      .arg(6 - ex::kFocusRingWidth)
      .arg(ex::kFocusRingWidth)
      .arg(AppColors::primary().name());
}

QToolButton* toolButton(const QString& key, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(key);
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  // Only Tab gives these buttons the focus, so a click on them leaves the focus in the editor.
  b->setFocusPolicy(Qt::TabFocus);
  ex::pressOnEnter(b);
  b->setStyleSheet(buttonStyle(QString()));
  return b;
}

QToolButton* textButton(const QString& key, const QString& text, int px, const QColor& color,
                        QWidget* parent) {
  auto* b = toolButton(key, parent);
  b->setText(text);
  QFont f = b->font();
  f.setPixelSize(px);
  f.setBold(true);
  b->setFont(f);
  // This replaces the style set by toolButton with one that also holds the text colour.
  b->setStyleSheet(buttonStyle(QStringLiteral("color: %1;").arg(color.name())));
  return b;
}

// The "Text" field hands the focus on to "Link" on Enter.
class NextOnEnter : public QObject {
 public:
  NextOnEnter(QLineEdit* next, QObject* parent) : QObject(parent), _next(next) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        if (_next) _next->setFocus();
        // The key is eaten, so the line edit never sees it and the dialog's default OK is not
        // pressed.
        return true;
      }
    }
    return QObject::eventFilter(o, e);
  }

 private:
  QPointer<QLineEdit> _next;
};

}  // namespace

MarkdownTextInput::MarkdownTextInput(const MarkdownTextInputOptions& o, QWidget* parent)
    : QWidget(parent), _onTextChange(o.onTextChange), _ctl(o.controller) {
  setObjectName(QStringLiteral("MarkdownTextInput"));
  const ColorScheme& cs = AppColors::scheme();

  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("MarkdownFrame"));
  frame->setStyleSheet(QStringLiteral("QFrame#MarkdownFrame { background: %1; border: 2px solid "
                                      "rgba(0,0,0,66); border-radius: 5px; }")
                           .arg(cs.surface.name()));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  auto* col = new QVBoxLayout(frame);
  col->setContentsMargins(2, 2, 2, 2);
  col->setSpacing(0);

  _edit = new QPlainTextEdit(frame);
  _edit->setObjectName(QStringLiteral("MarkdownEdit"));
  _edit->setPlaceholderText(o.label);
  _edit->setLayoutDirection(o.textDirection);
  _edit->setFrameShape(QFrame::NoFrame);
  // Tab moves on to the toolbar, as in the console's other fields.
  _edit->setTabChangesFocus(true);
  // The editor's key events pass through eventFilter first, for the Ctrl shortcuts.
  _edit->installEventFilter(this);
  QFont f = _edit->font();
  f.setPixelSize(o.textSize);
  _edit->setFont(f);
  _edit->setStyleSheet(QStringLiteral("QPlainTextEdit { border: none; border-bottom: 1px solid %1;"
                                      " padding: 15px 10px; background: transparent; }")
                           .arg(cs.secondary.name()));
  QPalette pal = _edit->palette();
  pal.setColor(QPalette::Highlight, cs.primary);
  _edit->setPalette(pal);
  _kept = new KeptPlainText(_edit);
  // The font must be set first, because the height is measured from its line spacing.
  setMaxLines(o.maxLines);
  auto* note = new QLabel(
      QStringLiteral("正文中有一行超过 %1 字, 无法在此编辑; 这里分行显示, 正文保持原样")
          .arg(kLongMarkdownLine),
      frame);
  note->setObjectName(QStringLiteral("MarkdownLongLineNote"));
  note->setWordWrap(true);
  note->setContentsMargins(10, 4, 10, 4);
  note->setStyleSheet(QStringLiteral("color: %1;").arg(cs.error.name()));
  note->hide();
  _note = note;
  col->addWidget(note);
  col->addWidget(_edit);
  // The toolbar must exist before _show, which enables or disables it.
  _toolbar = _buildToolbar(o.actions);
  col->addWidget(_toolbar);

  // The initial text first, then the listener: setting it reports nothing.
  _show(o.initialValue);
  // The controller is brought in line before the connections are made, so neither the callback nor
  // _onControllerChange fires for the initial text.
  if (_ctl && _ctl->value() != o.initialValue) {
    _writing = true;
    _ctl->set(o.initialValue);
    _writing = false;
  }
  connect(_edit, &QPlainTextEdit::textChanged, this, &MarkdownTextInput::_onEditorChange);
  connect(_edit, &QPlainTextEdit::cursorPositionChanged, this, &MarkdownTextInput::_onCaretChange);
  connect(_edit, &QPlainTextEdit::selectionChanged, this, &MarkdownTextInput::_onCaretChange);
  if (_ctl) connect(_ctl.data(), &ObsBase::changed, this, &MarkdownTextInput::_onControllerChange);
}

void MarkdownTextInput::setMaxLines(int lines) {
  // At least one line: 5 lines with a line spacing of 20 give 20 * 5 + 30 + 8 = 138 px.
  _lines = std::max(1, lines);
  // The lines, the padding of 15 above and below, and the frame.
  _edit->setFixedHeight(QFontMetrics(_edit->font()).lineSpacing() * _lines + 30 + 8);
}

QString MarkdownTextInput::text() const { return _kept->text(); }

void MarkdownTextInput::_show(const QString& t) {
  const bool shownOnly = FormatMarkdown::longestLine(t) > kLongMarkdownLine;
  _applying = true;
  _edit->setReadOnly(shownOnly);
  if (shownOnly) {
    // The editor shows a copy cut every kShownLine units, while hold keeps the real body, so
    // text() still returns it uncut.
    _edit->setPlainText(FormatMarkdown::cutLines(t, kShownLine));
    _kept->hold(t);
  } else {
    _kept->set(t);
  }
  _applying = false;
  _shownOnly = shownOnly;
  _note->setVisible(shownOnly);
  // With a read-only body every toolbar action is off, and onTap and basicDialog also refuse.
  _toolbar->setEnabled(!shownOnly);
}

QToolButton* MarkdownTextInput::button(const QString& key) const {
  // This searches all descendants by object name and returns null for an action the options left
  // out.
  return findChild<QToolButton*>(key);
}

QWidget* MarkdownTextInput::_buildToolbar(const QList<MarkdownType>& actions) {
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("MarkdownToolbar"));
  bar->setFixedHeight(36);
  bar->setStyleSheet(QStringLiteral("QFrame#MarkdownToolbar { background: %1; border: none;"
                                    " border-bottom-left-radius: 5px; border-bottom-right-radius: 5px; }")
                         .arg(kPaleGreen.name()));
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (MarkdownType t : actions) {
    const ActionLook look = lookOf(t);
    // The title action becomes two widgets, the folded "H#" button and a hidden row with a close
    // button and H1 to H6; _setHeadingsOpen shows one of the two.
    if (t == MarkdownType::title) {
      _headFolded = textButton(QStringLiteral("H#_button"), QStringLiteral("H#"), 15, kBlueGrey, content);
      connect(static_cast<QToolButton*>(_headFolded), &QToolButton::clicked, this,
              [this] { _setHeadingsOpen(true); });
      row->addWidget(_headFolded);
      _headOpen = new QWidget(content);
      auto* hr = new QHBoxLayout(_headOpen);
      hr->setContentsMargins(0, 0, 0, 0);
      hr->setSpacing(0);
      auto* close = toolButton(QStringLiteral("H#_close"), _headOpen);
      close->setIcon(icons::icon("close", kBlueGrey, 20));
      connect(close, &QToolButton::clicked, this, [this] { _setHeadingsOpen(false); });
      hr->addWidget(close);
      for (int n = 1; n <= 6; ++n) {
        auto* h = textButton(QStringLiteral("H%1_button").arg(n), QStringLiteral("H%1").arg(n),
                             16 - n, kBlueGrey, _headOpen);
        connect(h, &QToolButton::clicked, this, [this, n] { onTap(MarkdownType::title, {}, {}, n); });
        hr->addWidget(h);
      }
      _headOpen->hide();
      row->addWidget(_headOpen);
      continue;
    }
    auto* b = toolButton(QLatin1String(look.key), content);
    b->setIcon(icons::icon(QLatin1String(look.glyph), kBlueGrey, 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(toString(t));
    // Link and image first ask for a text and a URL in a dialog.
    if (t == MarkdownType::link || t == MarkdownType::image)
      connect(b, &QToolButton::clicked, this, [this, t] { basicDialog(t); });
    else
      connect(b, &QToolButton::clicked, this, [this, t] { onTap(t); });
    row->addWidget(b);
  }
  row->addStretch(1);
  // The toolbar scrolls sideways instead of squeezing its buttons when the editor is narrow.
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setStyleSheet(QStringLiteral("background: transparent;"));
  // Its buttons are the stops, not the strip that holds them.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidget(content);
  auto* lay = new QHBoxLayout(bar);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(scroll);
  return bar;
}

void MarkdownTextInput::_setHeadingsOpen(bool open) {
  _headingsOpen = open;
  // The button pressed by key goes: the focus moves to the row's first level,
  // or back to the folded button.
  QWidget* f = QApplication::focusWidget();
  // The focus is moved only when it was on the button or row being hidden; after a click it stays
  // in the editor.
  const bool handOn = f && (f == _headFolded || (_headOpen && _headOpen->isAncestorOf(f)));
  if (_headFolded) _headFolded->setVisible(!open);
  if (_headOpen) _headOpen->setVisible(open);
  if (!handOn) return;
  // The focus moves after the swap, because the widget that had it is now hidden.
  if (QWidget* to = open ? button(QStringLiteral("H1_button")) : _headFolded) {
    to->setFocus(Qt::OtherFocusReason);
    ex::reveal(to);
  }
}

bool MarkdownTextInput::eventFilter(QObject* o, QEvent* e) {
  if (o != _edit || (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride))
    return QWidget::eventFilter(o, e);
  auto* k = static_cast<QKeyEvent*>(e);
  // Only Ctrl with no other modifier, so Ctrl+Shift+B goes to the editor.
  if (k->modifiers() != Qt::ControlModifier) return QWidget::eventFilter(o, e);
  // The usual shortcuts of a text editor, where the toolbar offers them.
  const int key = k->key();
  MarkdownType t = MarkdownType::bold;
  if (_shownOnly) return QWidget::eventFilter(o, e);
  if (key == Qt::Key_B) t = MarkdownType::bold;
  else if (key == Qt::Key_I) t = MarkdownType::italic;
  else if (key == Qt::Key_K) t = MarkdownType::link;
  else return QWidget::eventFilter(o, e);
  // A shortcut works only when its button was built, that is, when its action is in the options.
  if (!button(QLatin1String(lookOf(t).key))) return QWidget::eventFilter(o, e);
  // Taken here, before the editor reads it as its own (Ctrl+K deletes to the
  // end of the line on some systems).
  k->accept();
  // Accepting the ShortcutOverride makes the key arrive as a KeyPress instead of being taken as a
  // shortcut; the action runs only on that KeyPress.
  if (e->type() == QEvent::ShortcutOverride) return true;
  // Holding the key down runs the action once.
  if (k->isAutoRepeat()) return true;
  if (t == MarkdownType::link) basicDialog(t);
  else onTap(t);
  return true;
}

void MarkdownTextInput::_store(int base, int extent) {
  if (base < 0) return;
  _selection = {base, extent};
}

void MarkdownTextInput::_report(const QString& text) {
  if (_onTextChange) {
    // The copy keeps the callable alive while it runs, even if the owner reassigns _onTextChange.
    auto fn = _onTextChange;  // the owner may rebuild around this widget
    fn(text);
  }
}

void MarkdownTextInput::_onEditorChange() {
  if (_applying) return;
  // The one read of the whole text per edit: a long body costs milliseconds.
  const QString t = _kept->follow();
  // The controller is updated only when the text differs, and _writing stops _onControllerChange
  // from showing it again.
  if (_ctl && _ctl->value() != t) {
    _writing = true;
    _ctl->set(t);
    _writing = false;
  }
  const QTextCursor c = _edit->textCursor();
  // The selection is stored after each edit, so a later tap works on the current caret.
  _store(c.anchor(), c.position());
  _report(t);
}

void MarkdownTextInput::_onCaretChange() {
  if (_applying) return;
  const QTextCursor c = _edit->textCursor();
  // The offsets of a body shown cut into lines are not the body's.
  if (!_shownOnly) _store(c.anchor(), c.position());
  _report(_kept->text());
}

void MarkdownTextInput::_onControllerChange() {
  if (_writing || !_ctl) return;
  const QString t = _ctl->value();
  // Set from outside (the loaded body, an inserted picture): the stored
  // selection stays as it was.
  if (t != text()) _show(t);
  _report(text());
}

void MarkdownTextInput::onTap(MarkdownType type, std::optional<QString> link,
                              std::optional<QString> selectedText, int titleSize) {
  if (_shownOnly) return;  // the body is shown, not edited
  // The offsets are the editor's; the rewrite is made of the text as kept, so
  // the line ends and blanks inside the range stay what they were.
  const int size = int(_kept->shown().size());
  // A stale selection is clamped: (7, 3) on a 5-unit text gives the range 3 to 5.
  const int base = std::clamp(_selection.base, 0, size);
  const int extent = std::clamp(_selection.extent, 0, size);
  const int from = std::min(base, extent);
  const int to = std::max(base, extent);
  const QString range = _kept->slice(from, to);
  const QString t = selectedText.value_or(range);
  // Given the range alone from 0 to its end, r.text is the replacement and nothing else.
  const ResultMarkdown r =
      FormatMarkdown::convertToMarkdown(type, range, 0, int(range.size()), link, t, titleSize);
  const QString replacement = r.text.left(r.insertLength);

  // Replace only the range, so that the editor's undo keeps working.
  _applying = true;
  // A selection from `from` to `to` is replaced by insertText as one undo step.
  QTextCursor c(_edit->document());
  c.setPosition(from);
  c.setPosition(to, QTextCursor::KeepAnchor);
  c.insertText(replacement);
  const int end = c.position();
  // This tells the kept text that the shown range from..to became end - from units of replacement.
  _kept->replaced(from, to - from, end - from, replacement);
  int caret = end;
  // With no selection the caret steps back between the marks: bold at caret 4 inserts "****", end
  // is 8 and the caret lands at 6.
  if (base == extent) caret = std::max(from, caret - r.backStep);
  QTextCursor at(_edit->document());
  at.setPosition(caret);
  _edit->setTextCursor(at);
  _applying = false;

  const QString text = _kept->text();
  if (_ctl && _ctl->value() != text) {
    _writing = true;
    _ctl->set(text);
    _writing = false;
  }
  _store(at.position(), at.position());
  // With nothing selected, the editor takes the focus so typing goes between the new marks.
  if (base == extent) _edit->setFocus();
  _report(text);
}

QDialog* MarkdownTextInput::basicDialog(MarkdownType type) {
  if (_shownOnly) return nullptr;
  const int size = int(_kept->shown().size());
  const int a = std::clamp(_selection.base, 0, size);
  const int b = std::clamp(_selection.extent, 0, size);
  // The selected text fills the Text field in advance.
  const QString selected = _kept->slice(std::min(a, b), std::max(a, b));

  auto* dlg = new QDialog(this);
  dlg->setObjectName(QStringLiteral("MarkdownDialog"));
  dlg->setWindowTitle(type == MarkdownType::image ? QStringLiteral("Image") : QStringLiteral("Link"));
  auto* col = new QVBoxLayout(dlg);
  col->setContentsMargins(24, 32, 24, 12);
  col->setSpacing(10);
  const QString secondary = AppColors::scheme().secondary.name();
  auto field = [&](const QString& name, const QString& label, const QString& hint) {
    auto* l = new QLabel(label, dlg);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(secondary));
    auto* e = new QLineEdit(dlg);
    e->setObjectName(name);
    e->setPlaceholderText(hint);
    e->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid %1; border-radius: 4px; padding: 6px; }")
                         .arg(secondary));
    e->setMinimumWidth(280);
    col->addWidget(l);
    col->addWidget(e);
    return e;
  };
  QLineEdit* textField = field(QStringLiteral("MarkdownDialogText"), QStringLiteral("Text"),
                               QStringLiteral("Example text"));
  QLineEdit* linkField = field(QStringLiteral("MarkdownDialogLink"), QStringLiteral("Link"),
                               QStringLiteral("https://www.example.com"));
  textField->setText(selected);
  // The filter is parented to the field, so it is deleted with it.
  textField->installEventFilter(new NextOnEnter(linkField, textField));

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dlg);
  cancel->setObjectName(QStringLiteral("MarkdownDialogCancel"));
  auto* ok = new QPushButton(QStringLiteral("OK"), dlg);
  ok->setObjectName(QStringLiteral("MarkdownDialogOk"));
  // Neither button is auto-default, so only OK answers Enter, and NextOnEnter eats the Enter of
  // the Text field.
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  // Enter in the "Link" field is OK (in "Text" it moves on to "Link").
  ok->setDefault(true);
  row->addWidget(cancel);
  row->addWidget(ok);
  col->addLayout(row);
  connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);
  QPointer<MarkdownTextInput> self(this);
  connect(ok, &QPushButton::clicked, dlg, [self, dlg, type, textField, linkField] {
    const QString link = linkField->text();
    const QString t = textField->text();
    // Both fields are passed on, so the Text "docs" with the Link "u" inserts "[docs](u)".
    if (self) self->onTap(type, link, t);
    dlg->accept();
  });
  dialogs::run(dlg);  // goes once closed
  // The focus goes to the first field left to fill: Text when nothing was selected, otherwise
  // Link.
  if (selected.isEmpty()) textField->setFocus();
  else linkField->setFocus();
  return dlg;
}

}  // namespace qor
