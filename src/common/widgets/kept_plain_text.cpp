#include "common/widgets/kept_plain_text.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace qor {

KeptPlainText::KeptPlainText(QPlainTextEdit* edit) : QObject(edit), _edit(edit) {
  _kept = KeptText(edit->toPlainText(), edit->toPlainText());
  connect(edit->document(), &QTextDocument::contentsChange, this, [this](int pos, int removed, int added) {
    ++_changes;
    _pos = pos;
    _removed = removed;
    _added = added;
  });
}

void KeptPlainText::set(const QString& text) {
  if (!_edit) return;
  _edit->setPlainText(text);
  _kept = KeptText(text, _edit->toPlainText());
  _held = false;
  _changes = 0;
}

void KeptPlainText::hold(const QString& text) {
  _kept = KeptText(text, text);
  _held = true;
  _changes = 0;
}

const QString& KeptPlainText::follow() {
  if (_edit && !_held) {
    const QString now = _edit->toPlainText();
    if (_changes == 1) _kept.edit(now, _pos, _removed, _added);
    else if (now != _kept.shown()) _kept.edit(now);
  }
  _changes = 0;
  return _kept.text();
}

void KeptPlainText::replaced(int pos, int removed, int added, const QString& written) {
  if (!_edit || _held) return;
  _kept.edit(_edit->toPlainText(), pos, removed, added, written);
  _changes = 0;
}

}  // namespace qor
