// A text as it was read, shown in an editor that writes some characters its
// own way (a text document shows CR LF and a lone CR as one line end, a line
// or paragraph separator as a line end and a no-break space as a blank).
// What is written back follows from what the editor shows now against what it
// showed when the text was read: each shown character that is still the one
// read stands for its characters as read, and only the spans that differ are
// written as shown (or as given, for a pasted or rewritten span). Whatever
// edits, undos and redos lead back to the text as shown when read give back
// the text as read, character for character.
//
//   KeptText kept(stored, edit->toPlainText());
//   ... the user types ...
//   kept.edit(edit->toPlainText(), position, removed, added);
//   save(kept.text());
#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace qor {

class KeptText {
 public:
  KeptText() = default;
  // `stored` as read, `shown` what the editor made of it.
  KeptText(QString stored, QString shown);

  // The text to write back.
  const QString& text() const { return _text; }
  // The text as the editor shows it.
  const QString& shown() const { return _shown; }
  // The characters of text() that the shown characters [from, to) stand for.
  QString slice(int from, int to) const;

  // The shown text became `now`: its characters [pos, pos + removed) were
  // replaced by the `added` characters at pos of `now`. A span that does not
  // fit the two texts (or none, pos < 0) is found by comparing them. The
  // replacement stands for `written` when given (what the editor shows of it
  // must be its `added` characters), else for what is shown. Shown characters
  // around the change that are again the ones read (an undo put them back)
  // stand for their characters as read once more.
  void edit(const QString& now, int pos = -1, int removed = 0, int added = 0,
            const std::optional<QString>& written = std::nullopt);

  // Whether an editor shows `stored` as `shown`.
  static bool showsAs(const QString& stored, const QString& shown);

 private:
  // What one shown character stands for: >= 0 the read one of that offset
  // in _readShown; kShown itself; below, an entry of _own.
  static constexpr int kShown = -1;
  QString bytesOf(int k) const;
  int readStart(int i) const { return _readAt.isEmpty() ? i : _readAt[i]; }
  void splice(const QString& now, int pos, int removed, int added,
              const std::optional<QString>& written);
  void anchorAround(int pos, int added);
  void anchorEnds();
  int demote(int k);
  void rebuild();

  QString _read;       // the text as read
  QString _readShown;  // what the editor showed of it
  // The offset in _read of every character of _readShown, and _read's length
  // last; empty while the two are the same.
  QList<int> _readAt;
  // The text as read could not be matched up with what was shown: edits
  // write what is shown, and the text as shown when read gives it back.
  std::optional<QString> _unmatched;

  QString _text;   // what to write back
  QString _shown;  // what the editor shows now
  // Per shown character, what it stands for (see kShown); empty while the
  // text is the one read, untouched.
  QList<int> _src;
  // Characters written their own way (a pasted no-break space, a CR LF of a
  // rewrite): their spans in _own.
  QString _own;
  QList<std::pair<int, int>> _ownSpans;
};

}  // namespace qor
