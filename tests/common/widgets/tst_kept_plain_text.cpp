// A text kept as given in a plain text editor, through the keys a user
// presses: deletes, undos and redos, a key over everything, cut and paste.
// Whatever leads back to what the editor showed of the text gives back the
// text as given, character for character, and a cut span pasted anywhere
// carries its characters as given.
#include "common/frame/obs.h"
#include "common/widgets/kept_plain_text.h"
#include "common/widgets/text_field.h"
#include "common/widgets/title_input_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>

using namespace qor;

namespace {

// Line ends of three kinds, a no-break space and a line separator; shown
// "a\nb c\nd\ne": the CR LF is offset 1, the no-break space 3, the
// separator 5, the lone CR 7.
const QString kMixed = QString::fromUtf8("a\r\nb\u00a0c\u2028d\re");

// The editor as the console's screens hold it: the text followed on each
// change (the body editor's way), or a multi-line field of the kit.
struct Host {
  virtual ~Host() = default;
  virtual QPlainTextEdit* edit() = 0;
  virtual QString text() = 0;
};

struct BareHost : Host {
  explicit BareHost(const QString& given) {
    e.resize(400, 200);
    kept = new KeptPlainText(&e);
    kept->set(given);
    QObject::connect(&e, &QPlainTextEdit::textChanged, &e, [this] { saved = kept->follow(); });
    saved = kept->text();
    e.show();
  }
  QPlainTextEdit* edit() override { return &e; }
  QString text() override { return saved; }
  QPlainTextEdit e;
  KeptPlainText* kept = nullptr;
  QString saved;
};

struct FieldHost : Host {
  explicit FieldHost(const QString& given) : ctl(given), w("备注", 400, &ctl, {.maxLines = 4}) { w.show(); }
  QPlainTextEdit* edit() override { return w.field()->textEdit(); }
  QString text() override {
    if (ctl.value() != w.text()) return QStringLiteral("<the field and its controller differ>");
    return ctl.value();
  }
  Obs<QString> ctl;
  TitleInputWidget w;
};

void caretAt(QPlainTextEdit* e, int at, int to = -1) {
  QTextCursor c = e->textCursor();
  c.setPosition(at);
  if (to >= 0) c.setPosition(to, QTextCursor::KeepAnchor);
  e->setTextCursor(c);
}

// Plays `keys`, space-separated: "at N", "select N M", "del", "back",
// "type X", "undo", "redo", "all", "cut", "copy", "paste".
void play(QPlainTextEdit* e, const QString& keys) {
  const QStringList k = keys.split(' ', Qt::SkipEmptyParts);
  for (int i = 0; i < k.size(); ++i) {
    const QString& w = k[i];
    if (w == "at") caretAt(e, k[++i].toInt());
    else if (w == "select") {
      const int from = k[++i].toInt();
      caretAt(e, from, k[++i].toInt());
    } else if (w == "del") QTest::keyClick(e, Qt::Key_Delete);
    else if (w == "back") QTest::keyClick(e, Qt::Key_Backspace);
    else if (w == "type") {
      for (QChar ch : k[++i]) {
        QTest::sendKeyEvent(QTest::Press, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
      }
    } else if (w == "undo") QTest::keySequence(e, QKeySequence::Undo);
    else if (w == "redo") QTest::keySequence(e, QKeySequence::Redo);
    else if (w == "all") QTest::keySequence(e, QKeySequence::SelectAll);
    else if (w == "cut") QTest::keySequence(e, QKeySequence::Cut);
    else if (w == "copy") QTest::keySequence(e, QKeySequence::Copy);
    else if (w == "paste") QTest::keySequence(e, QKeySequence::Paste);
    else QFAIL(qPrintable("unknown key word " + w));
  }
}

}  // namespace

class TstKeptPlainText : public QObject {
  Q_OBJECT

 private slots:
  void init() { QGuiApplication::clipboard()->clear(); }

  void keysGiveBackTheTextAsGiven_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    const QString m = kMixed;
    struct Row {
      const char* name;
      const char* keys;
      QString expected;
    };
    const Row rows[] = {
        {"a CR LF deleted, undone", "at 1 del undo", m},
        {"a no-break space deleted, undone", "at 3 del undo", m},
        {"a separator deleted, undone", "at 6 back undo", m},
        {"a lone CR deleted, undone", "at 8 back undo", m},
        {"everything typed over, undone", "all type x undo", m},
        {"everything deleted, undone", "all del undo", m},
        {"a selection typed over, undone", "select 1 4 type z undo", m},
        {"undone, redone", "at 1 del undo redo", QString::fromUtf8("ab\u00a0c\u2028d\re")},
        {"undone, redone, undone", "at 1 del undo redo undo", m},
        {"everything typed over, undone, redone, undone", "all type x undo redo undo", m},
        {"two deletes, the last undone", "at 3 del at 6 del undo", QString::fromUtf8("a\r\nbc\u2028d\re")},
        {"two deletes, both undone", "at 3 del at 6 del undo undo", m},
        {"an edit kept, one undone around it", "at 9 type ! at 3 del undo", m + "!"},
        {"cut, pasted back", "select 1 6 cut paste", m},
        {"everything cut, pasted back", "all cut paste", m},
        {"cut, pasted back, undone twice", "select 1 6 cut paste undo undo", m},
        {"copied, pasted at the end", "select 2 5 copy at 9 paste", m + QString::fromUtf8("b\u00a0c")},
        {"copied, pasted over itself", "select 0 9 copy paste", m},
        {"copied, pasted, undone", "select 1 8 copy at 0 paste undo", m},
    };
    for (const char* host : {"editor", "field"})
      for (const Row& r : rows)
        QTest::addRow("%s: %s", host, r.name) << QString(host) << QString(r.keys) << r.expected;
  }
  void keysGiveBackTheTextAsGiven() {
    QFETCH(QString, host);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    std::unique_ptr<Host> h;
    if (host == "editor") h = std::make_unique<BareHost>(kMixed);
    else h = std::make_unique<FieldHost>(kMixed);
    QPlainTextEdit* e = h->edit();
    QVERIFY(e);
    e->setFocus();
    QCOMPARE(h->text(), kMixed);
    play(e, keys);
    QCOMPARE(h->text(), expected);
    // And it is what the editor shows.
    QVERIFY(KeptText::showsAs(expected, e->toPlainText()));
  }

  // A copied span carries its characters as given beside the plain text;
  // another kept editor writes them, a plain one shows the plain text.
  void aCopyCarriesTheCharactersAsGiven() {
    BareHost from(kMixed);
    from.e.setFocus();
    play(&from.e, "select 1 6 copy");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->text(), QString("\nb c\n"));
    QCOMPARE(QString::fromUtf8(data->data(KeptPlainText::kMimeType)), QString::fromUtf8("\r\nb\u00a0c\u2028"));

    BareHost to(QStringLiteral("xy"));
    to.e.setFocus();
    play(&to.e, "at 1 paste");
    QCOMPARE(to.text(), QString::fromUtf8("x\r\nb\u00a0c\u2028y"));
    QCOMPARE(to.e.toPlainText(), QString("x\nb c\ny"));

    QPlainTextEdit plain;
    plain.show();
    plain.setFocus();
    play(&plain, "paste");
    QCOMPARE(plain.toPlainText(), QString("\nb c\n"));
  }

  // The editor's menu cuts and pastes the same way as the keys: a span cut
  // and pasted elsewhere keeps its no-break space.
  void theMenuCutsAndPastesAsTheKeys() {
    BareHost h(kMixed);
    h.e.setFocus();
    auto choose = [&](const QString& action) {
      QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), h.e.viewport()->mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(h.e.viewport(), &menuEvent);
      QMenu* menu = nullptr;
      [&] { QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))); }();
      if (!menu) return false;
      QAction* a = nullptr;
      for (QAction* each : menu->actions())
        if (each->objectName() == action) a = each;
      const bool found = a && a->isEnabled();
      if (found) a->trigger();
      menu->close();
      return found;
    };
    caretAt(&h.e, 2, 5);
    QVERIFY(choose("edit-cut"));
    QCOMPARE(h.text(), QString::fromUtf8("a\r\n\u2028d\re"));
    caretAt(&h.e, 6);
    QVERIFY(choose("edit-paste"));
    QCOMPARE(h.text(), QString::fromUtf8("a\r\n\u2028d\reb\u00a0c"));
  }

  // A clipboard whose plain text is not what the carried characters show
  // (written beside them by someone else) pastes its plain text.
  void aForeignPlainTextIsPastedAsShown() {
    auto* data = new QMimeData;
    data->setText(QStringLiteral("other"));
    data->setData(KeptPlainText::kMimeType, QString::fromUtf8("b\u00a0c").toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
    BareHost h(kMixed);
    h.e.setFocus();
    play(&h.e, "at 9 paste");
    QCOMPARE(h.text(), kMixed + "other");
  }
};

QTEST_MAIN(TstKeptPlainText)
#include "tst_kept_plain_text.moc"
