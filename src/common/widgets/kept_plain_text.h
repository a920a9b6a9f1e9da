// The text given to a plain text editor, kept as given through the user's
// edits: the editor's own reading of line ends, separators and no-break
// spaces (KeptText) never reaches the text that is written back, and an edit
// changes only the characters it touched.
//
//   auto* kept = new KeptPlainText(edit);
//   kept->set(stored);                       // instead of edit->setPlainText
//   connect(edit, &QPlainTextEdit::textChanged, [=] { save(kept->follow()); });
#pragma once

#include "common/utils/kept_text.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QPlainTextEdit;

namespace qor {

class KeptPlainText : public QObject {
  Q_OBJECT
 public:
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

 private:
  QPointer<QPlainTextEdit> _edit;
  KeptText _kept;
  bool _held = false;
  // The document's changes since the text was last followed: one span, or
  // none known (-1) when there were several.
  int _changes = 0;
  int _pos = -1, _removed = 0, _added = 0;
};

}  // namespace qor
