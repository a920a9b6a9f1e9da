// A text as it was read, shown in an editor that writes some characters its
// own way (a text document shows CR LF and a lone CR as one line end, a line
// or paragraph separator as a line end and a no-break space as a blank).
// Each edit of the shown text is carried over onto the text as read, so what
// the user did not touch stays as it was, character for character.
//
//   KeptText kept(stored, edit->toPlainText());
//   ... the user types ...
//   kept.edit(edit->toPlainText(), position, removed, added);
//   save(kept.text());
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qor {

class KeptText {
 public:
  KeptText() = default;
  // `stored` as read, `shown` what the editor made of it.
  KeptText(QString stored, QString shown);

  // The text to write back.
  const QString& text() const { return _stored; }
  // The text as the editor shows it.
  const QString& shown() const { return _shown; }
  // The characters of text() that the shown characters [from, to) stand for.
  QString slice(int from, int to) const;

  // The shown text became `now`: its characters [pos, pos + removed) were
  // replaced by the `added` characters at pos of `now`. A span that does not
  // fit the two texts (or none, pos < 0) is found by comparing them. The
  // replacement goes in as `written` when given (what the editor shows of it
  // must be its `added` characters), else as shown.
  void edit(const QString& now, int pos = -1, int removed = 0, int added = 0,
            const std::optional<QString>& written = std::nullopt);

 private:
  int storedAt(int shownOffset) const;

  QString _stored;
  QString _shown;
  // Empty while both texts are the same; else the offset in _stored of
  // every shown character, and _stored's length last.
  QList<int> _at;
  // The two texts could not be matched up: an edit writes the shown text.
  bool _matched = true;
};

}  // namespace qor
