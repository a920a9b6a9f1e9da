// The kept text of a plain text editor (the body editor's and the multi-line
// fields' way) through keys: typing, deletes, undos and redos, selections,
// cut, copy and paste, and a toolbar-like rewrite of a span, on texts of CR
// LF, lone CR, no-break spaces and separators. After each step the text to
// write back must be one the editor shows as it shows now, and each shown
// character left alone (or cut and pasted back) keeps what it stood for, or
// stands for a character as read that it shows as; a text shown as it was
// read is the text as read; undoing every step gives the text as read back.
//
// Input: a count of pieces, the pieces of the text as read (each a byte, of
// kPieces), then steps, each a byte and the bytes it reads.
#include "common/utils/kept_text.h"
#include "common/widgets/kept_plain_text.h"

#include "fuzz_check.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSet>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>

using fuzz::check;
using qor::KeptPlainText;
using qor::KeptText;

namespace {

const char16_t* const kPieces[] = {u"a", u"b", u" ", u"\u00a0", u"\r\n", u"\r", u"\n", u"\u2028", u"\u2029", u"中"};
constexpr int kPieceCount = int(sizeof kPieces / sizeof *kPieces);
// What a key types: letters, a blank, a line end, a wide character.
const char16_t kTyped[] = {u'a', u'b', u' ', u'\n', u'中'};

// A text with its line ends, blanks and separators spelled out.
QString escaped(const QString& t) {
  QString out;
  for (const QChar c : t) {
    if (c.unicode() < 0x20 || c.unicode() == 0xa0 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
      out += QStringLiteral("<%1>").arg(c.unicode(), 0, 16);
    else
      out += c;
  }
  return out;
}

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool done() const { return at >= size; }
  int next() { return at < size ? data[at++] : 0; }
};

void send(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

void send(QWidget* w, QKeySequence::StandardKey k) {
  const QList<QKeySequence> bindings = QKeySequence::keyBindings(k);
  if (bindings.isEmpty()) return;
  const QKeyCombination c = bindings.first()[0];
  send(w, c.key(), c.keyboardModifiers());
}

// The editor as a screen holds it: the text followed on each change.
struct Host {
  QPlainTextEdit edit;
  KeptPlainText* kept;
  QString read, readShown;
  bool applying = false;
  // Where the document changed in the step at hand: from the first offset
  // changed on, and the most characters after a change since.
  int changedFrom = 0, unchangedTail = 0;
  // What each shown character of the text read stands for.
  QSet<QString> readForms[2];  // [0]: of blanks, [1]: of line ends

  explicit Host(const QString& given) : kept(new KeptPlainText(&edit)), read(given) {
    kept->set(given);
    readShown = edit.toPlainText();
    QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit, [this] {
      if (!applying) kept->follow();
    });
    QObject::connect(edit.document(), &QTextDocument::contentsChange, &edit, [this](int pos, int, int added) {
      changedFrom = std::min(changedFrom, pos);
      unchangedTail = std::min(unchangedTail, std::max(0, edit.document()->characterCount() - 1 - pos - added));
    });
    edit.resize(300, 200);
    edit.show();
    for (int k = 0; k < readShown.size(); ++k) {
      const QChar c = readShown[k];
      if (c == QLatin1Char(' ')) readForms[0] << kept->slice(k, k + 1);
      if (c == QLatin1Char('\n')) readForms[1] << kept->slice(k, k + 1);
    }
  }

  int size() const { return int(edit.toPlainText().size()); }
  QStringList bytes() const {
    QStringList out;
    for (int k = 0; k < int(kept->shown().size()); ++k) out << kept->slice(k, k + 1);
    return out;
  }
  bool readForm(QChar shown, const QString& b) const {
    if (b == QString(shown)) return true;
    if (shown == QLatin1Char(' ')) return readForms[0].contains(b);
    if (shown == QLatin1Char('\n')) return readForms[1].contains(b);
    return false;
  }
  void select(int from, int to) {
    QTextCursor c = edit.textCursor();
    c.setPosition(from);
    if (to >= 0) c.setPosition(to, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
  }

  void beginStep() { changedFrom = unchangedTail = int(edit.toPlainText().size()); }

  // The invariants after a step, given the shown text and its characters'
  // meanings before it.
  void checkStep(const QString& before, const QStringList& meant) {
    const QString now = edit.toPlainText();
    check(kept->shown() == now, "the kept text did not follow the editor");
    if (!KeptText::showsAs(kept->text(), now) || (now == readShown && kept->text() != read)) {
      std::fprintf(stderr, "read  %s\nshown %s\nwrite %s\n", qPrintable(escaped(read)), qPrintable(escaped(now)),
                   qPrintable(escaped(kept->text())));
    }
    check(KeptText::showsAs(kept->text(), now), "the text to write is not what the editor shows");
    if (now == readShown) check(kept->text() == read, "shown as read, not written as read");
    // Characters before and after the change keep what they stood for, or
    // stand for a character read that the editor shows as they are shown.
    const int most = int(std::min(before.size(), now.size()));
    int head = 0;
    while (head < most && before[head] == now[head]) ++head;
    int tail = 0;
    while (tail < most - head && before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) ++tail;
    // Of repeated characters, the document tells which ones it changed.
    head = std::min(head, changedFrom);
    tail = std::min(tail, unchangedTail);
    const QStringList after = bytes();
    for (int k = 0; k < head; ++k)
      check(after[k] == meant[k] || readForm(now[k], after[k]),
            "a character before the change was rewritten");
    for (int j = 1; j <= tail; ++j)
      check(after[after.size() - j] == meant[meant.size() - j] ||
                readForm(now[now.size() - j], after[after.size() - j]),
            "a character after the change was rewritten");
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Editors need an application, without a screen; it lives to the end (its
  // end at exit would come after the toolkit's own).
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int n = 1;
  static QApplication* app = new QApplication(n, *argv);
  (void)app;
  (void)argc;
  return 0;
}

namespace {

void run(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  QString given;
  for (int n = in.next() % 40; n > 0; --n) given += QString::fromUtf16(kPieces[in.next() % kPieceCount]);
  QApplication::clipboard()->clear();
  Host h(given);
  check(h.kept->text() == given, "a text not edited is not as given");

  for (int steps = 0; !in.done() && steps < 64; ++steps) {
    const QString before = h.edit.toPlainText();
    const QStringList meant = h.bytes();
    const int n = h.size();
    h.beginStep();
    const int op = in.next() % 13;
    switch (op) {
      case 0: {
        const QChar c = kTyped[in.next() % int(sizeof kTyped / sizeof *kTyped)];
        if (c == QLatin1Char('\n')) send(&h.edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        else send(&h.edit, Qt::Key_unknown, Qt::NoModifier, QString(c));
        break;
      }
      case 1: send(&h.edit, Qt::Key_Delete, Qt::NoModifier); break;
      case 2: send(&h.edit, Qt::Key_Backspace, Qt::NoModifier); break;
      case 3: h.select(in.next() % (n + 1), -1); break;
      case 4: {
        const int a = in.next() % (n + 1);
        h.select(a, in.next() % (n + 1));
        break;
      }
      case 5: send(&h.edit, QKeySequence::Undo); break;
      case 6: send(&h.edit, QKeySequence::Redo); break;
      case 7: send(&h.edit, QKeySequence::SelectAll); break;
      case 8: send(&h.edit, QKeySequence::Cut); break;
      case 9: send(&h.edit, QKeySequence::Copy); break;
      case 10: send(&h.edit, QKeySequence::Paste); break;
      case 11: {
        // A span cut and pasted back: each character stands for what it
        // stood for, or for a character read that it shows as.
        const int a = in.next() % (n + 1), b = in.next() % (n + 1);
        if (a == b) break;
        h.select(std::min(a, b), std::max(a, b));
        const QString was = h.kept->text();
        send(&h.edit, QKeySequence::Cut);
        send(&h.edit, QKeySequence::Paste);
        check(h.edit.toPlainText() == before, "a cut pasted back shows otherwise");
        if (h.kept->text() == was) break;
        const QStringList after = h.bytes();
        for (int k = 0; k < int(after.size()); ++k)
          check(after[k] == meant[k] || h.readForm(before[k], after[k]), "a cut pasted back changed the text");
        break;
      }
      case 12: {
        // A rewrite of a span made of what it stands for, as the toolbar's.
        const int a = in.next() % (n + 1), b = in.next() % (n + 1);
        const int from = std::min(a, b), to = std::max(a, b);
        const QString written = QStringLiteral("*") + h.kept->slice(from, to) + QStringLiteral("*");
        h.applying = true;
        QTextCursor c(h.edit.document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        c.insertText(written);
        h.kept->replaced(from, to - from, c.position() - from, written);
        h.applying = false;
        break;
      }
    }
    h.checkStep(before, meant);
  }

  // Every step undone: the text as read.
  for (int k = 0; k < 400 && h.edit.document()->isUndoAvailable(); ++k) {
    const QString before = h.edit.toPlainText();
    const QStringList meant = h.bytes();
    h.beginStep();
    send(&h.edit, QKeySequence::Undo);
    h.checkStep(before, meant);
  }
  if (h.edit.toPlainText() == h.readShown) check(h.kept->text() == given, "every step undone, not as read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run(data, size);
  // What the editor left for the event loop (updates, deletions), so that
  // inputs do not pile it up.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  return 0;
}
