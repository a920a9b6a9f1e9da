/*
 * Attaches to a QPlainTextEdit as its child QObject and keeps a KeptText that pairs the text as
 * given with what the editor shows. The contentsChange handler records the last changed span and
 * counts changes. follow() then hands one known span to KeptText::edit, or, after several changes,
 * a whole-text comparison with position -1. Event filters on the editor and its viewport route the
 * Copy, Cut and Paste keys and the matching context-menu actions to copy/cut/paste. These put the
 * kept characters on the clipboard under kMimeType, beside the plain text, and write them back on
 * paste. After hold(), follow, replaced, copy and paste leave the kept text alone until set() is
 * called.
 */
#include "common/widgets/kept_plain_text.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace qor {

// Parented to the editor so it is deleted with it; both halves of the KeptText start from the
// editor's current text.
KeptPlainText::KeptPlainText(QPlainTextEdit* edit) : QObject(edit), _edit(edit) {
  _kept = KeptText(edit->toPlainText(), edit->toPlainText());
  // Only the last span is stored; once _changes passes 1 the span is unusable and follow()
  // compares whole texts instead.
  connect(edit->document(), &QTextDocument::contentsChange, this, [this](int pos, int removed, int added) {
    ++_changes;
    _pos = pos;
    _removed = removed;
    _added = added;
  });
  // Key events reach the editor itself, while context-menu events arrive at its viewport, so both
  // need the filter.
  edit->installEventFilter(this);
  edit->viewport()->installEventFilter(this);
}

void KeptPlainText::set(const QString& text) {
  if (!_edit) return;
  _edit->setPlainText(text);
  // The shown half is read back from the editor, since it may show the given text differently.
  _kept = KeptText(text, _edit->toPlainText());
  _held = false;
  // Clearing the count keeps the contentsChange fired by setPlainText from being applied again by
  // the next follow().
  _changes = 0;
  _written.reset();
}

// Does not touch the editor; the given text is used as both halves.
void KeptPlainText::hold(const QString& text) {
  _kept = KeptText(text, text);
  _held = true;
  _changes = 0;
  _written.reset();
}

const QString& KeptPlainText::follow() {
  // _written is consumed on every call, so it applies only to the change it was set for.
  const std::optional<QString> written = std::exchange(_written, std::nullopt);
  if (_edit && !_held) {
    const QString now = _edit->toPlainText();
    // With one recorded change, e.g. pos 3, removed 0, added 2, that span is applied; after
    // several, the text is only re-matched when it differs from what was last shown.
    if (_changes == 1) _kept.edit(now, _pos, _removed, _added, written);
    else if (now != _kept.shown()) _kept.edit(now, -1, 0, 0, written);
  }
  _changes = 0;
  return _kept.text();
}

void KeptPlainText::replaced(int pos, int removed, int added, const QString& written) {
  if (!_edit || _held) return;
  // Applies a span the caller knows directly, then resets the count so follow() does not apply the
  // same contentsChange a second time.
  _kept.edit(_edit->toPlainText(), pos, removed, added, written);
  _changes = 0;
}

// Returns a new QMimeData for the caller to hand on; null tells the caller to let the editor copy
// its own way.
QMimeData* KeptPlainText::_selection() const {
  if (!_edit || _held) return nullptr;
  const QTextCursor c = _edit->textCursor();
  if (!c.hasSelection()) return nullptr;
  // Offsets of the text last followed only: else the editor copies its own way.
  if (_changes != 0 || _edit->toPlainText() != _kept.shown()) return nullptr;
  // Selection offsets index into the shown text, which is valid only because it was just checked
  // to equal the editor's text; e.g. a selection from 2 to 5 gives shown.mid(2, 3) as plain text
  // and slice(2, 5) as UTF-8 under kMimeType.
  const int from = c.selectionStart(), to = c.selectionEnd();
  auto* data = new QMimeData;
  data->setText(_kept.shown().mid(from, to - from));
  data->setData(QLatin1String(kMimeType), _kept.slice(from, to).toUtf8());
  return data;
}

bool KeptPlainText::copy() {
  QMimeData* data = _selection();
  if (!data) return false;
  // QClipboard::setMimeData takes ownership of the data.
  QGuiApplication::clipboard()->setMimeData(data);
  return true;
}

bool KeptPlainText::cut() {
  // A read-only editor is refused before copying, so nothing reaches the clipboard and the
  // editor's own handling decides.
  if (!_edit || _edit->isReadOnly()) return false;
  if (!copy()) return false;
  QTextCursor c = _edit->textCursor();
  // The removal goes through the editor's document, so contentsChange records it and the owner's
  // follow() carries it over.
  c.removeSelectedText();
  _edit->setTextCursor(c);
  _edit->ensureCursorVisible();
  return true;
}

bool KeptPlainText::paste() {
  if (!_edit || _held || _edit->isReadOnly()) return false;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Without the kept format the editor's own paste is used.
  if (!data || !data->hasFormat(QLatin1String(kMimeType))) return false;
  const QString written = QString::fromUtf8(data->data(QLatin1String(kMimeType)));
  // A plain text put beside it by someone else: that one is pasted.
  if (!KeptText::showsAs(written, data->text())) return false;
  // An empty kept span inserts nothing but still reports success, so the editor does not paste the
  // plain text either.
  if (written.isEmpty()) return true;
  QTextCursor c = _edit->textCursor();
  // Set before inserting so that a follow() run from textChanged during the insert consumes it
  // with this change.
  _written = written;
  // The document shows the characters as it shows the text given to it.
  c.insertText(written);
  _edit->setTextCursor(c);
  _edit->ensureCursorVisible();
  // Nobody followed the change yet (the owner does on textChanged).
  if (_written) follow();
  return true;
}

bool KeptPlainText::eventFilter(QObject* o, QEvent* e) {
  if (!_edit) return QObject::eventFilter(o, e);
  if (o == _edit && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool copying = k->matches(QKeySequence::Copy);
    const bool cutting = k->matches(QKeySequence::Cut);
    const bool pasting = k->matches(QKeySequence::Paste);
    if (!copying && !cutting && !pasting) return QObject::eventFilter(o, e);
    if (e->type() == QEvent::ShortcutOverride) return QObject::eventFilter(o, e);  // the editor takes them
    // Short-circuiting runs only the matching operation; when it returns false the key falls
    // through to the editor.
    if ((copying && copy()) || (cutting && cut()) || (pasting && paste())) {
      k->accept();
      return true;
    }
    return QObject::eventFilter(o, e);
  }
  if (o == _edit->viewport() && e->type() == QEvent::ContextMenu) return _contextMenu(e);
  return QObject::eventFilter(o, e);
}

bool KeptPlainText::_contextMenu(QEvent* e) {
  auto* event = static_cast<QContextMenuEvent*>(e);
  QMenu* menu = _edit->createStandardContextMenu(event->pos());
  if (!menu) return false;
  // popup() does not block, so the menu deletes itself once closed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Its cut, copy and paste are this text's own, each falling back to the
  // editor's where there is nothing of it to carry.
  const QList<QAction*> actions = menu->actions();
  for (QAction* a : actions) {
    const QString name = a->objectName();
    if (name != QLatin1String("edit-cut") && name != QLatin1String("edit-copy") &&
        name != QLatin1String("edit-paste"))
      continue;
    // The replacement keeps the original's icon, text, name and enabled state, and is owned by the
    // menu.
    auto* mine = new QAction(a->icon(), a->text(), menu);
    mine->setObjectName(name);
    mine->setEnabled(a->isEnabled());
    // The editor may be gone by the time the action fires, so it is held through a QPointer.
    QPointer<QPlainTextEdit> edit = _edit;
    connect(mine, &QAction::triggered, this, [this, name, edit] {
      if (!edit) return;
      if (name == QLatin1String("edit-cut")) {
        if (!cut()) edit->cut();
      } else if (name == QLatin1String("edit-copy")) {
        if (!copy()) edit->copy();
      } else if (!paste()) {
        edit->paste();
      }
    });
    // Inserting before the original and then removing it keeps the menu's order.
    menu->insertAction(a, mine);
    menu->removeAction(a);
  }
  menu->popup(event->globalPos());
  return true;
}

}  // namespace qor
