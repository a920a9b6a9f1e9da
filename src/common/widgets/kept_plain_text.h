// The text given to a plain text editor, kept as given through the user's
// edits: the editor's own reading of line ends, separators and no-break
// spaces (KeptText) never reaches the text that is written back, and an edit
// changes only the characters that differ from the text as given (an undo
// that puts characters back puts back the ones given).
//
// Text cut or copied in the editor carries the characters it stands for
// (kMimeType, beside the plain text), and a paste of it into a kept editor
// writes those: cut and pasted back, a text is as it was.
//
//   auto* kept = new KeptPlainText(edit);
//   kept->set(stored);                       // instead of edit->setPlainText
//   connect(edit, &QPlainTextEdit::textChanged, [=] { save(kept->follow()); });
#pragma once

#include "common/utils/kept_text.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QMimeData;
class QPlainTextEdit;

namespace qor {

class KeptPlainText : public QObject {
  Q_OBJECT
 public:
  // The clipboard's format for the characters a cut or copied span stands for.
  static constexpr const char* kMimeType = "application/x-qor-kept-text";

  // Lives as long as `edit`.
  explicit KeptPlainText(QPlainTextEdit* edit);

  // Puts `text` into the editor and keeps it.
  void set(const QString& text);
  // Keeps `text` while the editor, read-only, shows something else in its
  // place: follow() leaves it as it is.
  void hold(const QString& text);
  // The editor's text has changed: carries the change over. Gives the text.
  const QString& follow();
  // The editor's characters [pos, pos + removed) were replaced through its
  // cursor with `added` characters, which stand for `written`.
  void replaced(int pos, int removed, int added, const QString& written);

  const QString& text() const { return _kept.text(); }
  // What the editor showed at the last set or follow.
  const QString& shown() const { return _kept.shown(); }
  // The characters of text() that the editor's characters [from, to) stand for.
  QString slice(int from, int to) const { return _kept.slice(from, to); }

  // The editor's selection onto the clipboard, with what it stands for;
  // false when there is none to copy (or the text is only shown).
  bool copy();
  bool cut();
  // The clipboard's text at the editor's caret; false when the clipboard
  // holds nothing of a kept editor (the editor pastes it its own way).
  bool paste();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QMimeData* _selection() const;
  bool _contextMenu(QEvent* e);

  QPointer<QPlainTextEdit> _edit;
  KeptText _kept;
  bool _held = false;
  // The document's changes since the text was last followed: one span, or
  // none known (-1) when there were several.
  int _changes = 0;
  int _pos = -1, _removed = 0, _added = 0;
  // What the next change stands for (a paste of a kept span).
  std::optional<QString> _written;
};

}  // namespace qor
