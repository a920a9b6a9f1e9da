// The Markdown body editor: a multi-line field on a text controller with a
// toolbar of formatting actions below it, the link and image dialog and the
// unfolding heading row. Every change of the text or caret is handed to the
// owner's callback.
//
//   new MarkdownTextInput({.onTextChange = [c](const QString& t) { c->preview(t); },
//                          .initialValue = c->markdown, .maxLines = 12,
//                          .controller = &c->bodyCtl});
//
// The actions work on the last selection the user made (stored in
// selection()); text set from outside through the controller leaves it as it
// was, and it is clamped to the text when an action uses it.
//
// The text is kept as it was given: the editor shows line ends of any kind,
// separators and no-break spaces its own way, but only what the user edits
// changes, and a caret move changes nothing.
#pragma once

#include "common/frame/obs.h"
#include "pages/prod/markdown/format_markdown.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QDialog;
class QPlainTextEdit;
class QToolButton;

namespace qor {

class KeptPlainText;

// Designated initialisers must follow this order of fields.
struct MarkdownTextInputOptions {
  std::function<void(const QString&)> onTextChange{};
  QString initialValue{};
  QString label{};
  Qt::LayoutDirection textDirection = Qt::LeftToRight;
  int maxLines = 12;
  QList<MarkdownType> actions{MarkdownType::bold,   MarkdownType::italic,     MarkdownType::strikethrough,
                              MarkdownType::link,   MarkdownType::title,      MarkdownType::list,
                              MarkdownType::code,   MarkdownType::blockquote, MarkdownType::separator,
                              MarkdownType::image};
  Obs<QString>* controller = nullptr;
  int textSize = 15;
};

struct MarkdownSelection {
  int base = 0;
  int extent = 0;
  bool isCollapsed() const { return base == extent; }
  bool operator==(const MarkdownSelection&) const = default;
};

class MarkdownTextInput : public QWidget {
  Q_OBJECT
 public:
  explicit MarkdownTextInput(const MarkdownTextInputOptions& o, QWidget* parent = nullptr);

  QPlainTextEdit* editor() const { return _edit; }
  // The body, as stored (the editor may show it cut into lines).
  QString text() const;
  // The body has a line too long to lay out in time (kLongMarkdownLine): the
  // editor shows it cut into lines, read-only, with a note, and the toolbar
  // is off. The body itself stays as it is.
  bool isShownOnly() const { return _shownOnly; }
  // The lines of such a body are shown this many characters long.
  static constexpr qsizetype kShownLine = 1000;
  // The editor's height in visible lines.
  void setMaxLines(int lines);
  int maxLines() const { return _lines; }
  MarkdownSelection selection() const { return _selection; }
  // The heading row is unfolded.
  bool headingsOpen() const { return _headingsOpen; }
  // The toolbar button of a key text ("bold_button", "H3_button", ...).
  QToolButton* button(const QString& key) const;

  // Applies one action to the stored selection.
  void onTap(MarkdownType type, std::optional<QString> link = {},
             std::optional<QString> selectedText = {}, int titleSize = 1);
  // Opens the link or image dialog (not modal for the program: it returns at once).
  QDialog* basicDialog(MarkdownType type);

 protected:
  // Ctrl+B, Ctrl+I and Ctrl+K in the text field.
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void _onEditorChange();
  // The caret or the selection moved: the text stays as it is.
  void _onCaretChange();
  void _onControllerChange();
  void _store(int base, int extent);
  // Hands the text to the owner.
  void _report(const QString& text);
  QWidget* _buildToolbar(const QList<MarkdownType>& actions);
  void _setHeadingsOpen(bool open);
  // Puts `t` into the editor as set from outside, shown as it can be laid out.
  void _show(const QString& t);

  std::function<void(const QString&)> _onTextChange;
  QPointer<Obs<QString>> _ctl;
  QPlainTextEdit* _edit = nullptr;
  KeptPlainText* _kept = nullptr;  // the text, as given and as edited
  QWidget* _headFolded = nullptr;
  QWidget* _headOpen = nullptr;
  QWidget* _toolbar = nullptr;
  QWidget* _note = nullptr;
  MarkdownSelection _selection;
  bool _headingsOpen = false;
  bool _shownOnly = false;
  int _lines = 0;
  bool _applying = false;  // the editor is being changed here, not by the user
  bool _writing = false;   // the controller is being written from the editor
};

}  // namespace qor
