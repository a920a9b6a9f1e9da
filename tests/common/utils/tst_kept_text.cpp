// A text kept as read through edits of what an editor shows of it: an edit
// made in a text document lands at its place in the text as read, and the
// line ends, separators and no-break spaces elsewhere stay as they were.
#include "common/utils/kept_text.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using qor::KeptText;

namespace {
// Line ends of three kinds, a no-break space and a line separator.
const QString kMixed = QString::fromUtf8("a\r\nb\u00a0c\u2028d\re");
}  // namespace

class TstKeptText : public QObject {
  Q_OBJECT

 private slots:
  // The editor's offsets: in kMixed's shown form "a\nb c\nd\ne" the CR LF is
  // offset 1, the no-break space 3, the separator 5, the lone CR 7.
  void editsLandInTheTextAsRead_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Whether comparing the two shown texts alone finds the same place.
    QTest::addColumn<bool>("byComparing");
    const QString m = kMixed;
    QTest::newRow("at the start") << m << 0 << 0 << "X" << QString::fromUtf8("Xa\r\nb\u00a0c\u2028d\re") << true;
    QTest::newRow("in the middle") << m << 4 << 4 << "XY" << QString::fromUtf8("a\r\nb\u00a0XYc\u2028d\re") << true;
    QTest::newRow("at the end") << m << 9 << 9 << "!" << QString::fromUtf8("a\r\nb\u00a0c\u2028d\re!") << true;
    QTest::newRow("after a CR LF") << m << 2 << 2 << "X" << QString::fromUtf8("a\r\nXb\u00a0c\u2028d\re") << true;
    QTest::newRow("across a CR LF") << m << 0 << 3 << "Z" << QString::fromUtf8("Z\u00a0c\u2028d\re") << true;
    QTest::newRow("a CR LF deleted") << m << 1 << 2 << "" << QString::fromUtf8("ab\u00a0c\u2028d\re") << true;
    QTest::newRow("a no-break space replaced") << m << 3 << 4 << "-" << QString::fromUtf8("a\r\nb-c\u2028d\re") << true;
    QTest::newRow("a line end typed") << m << 4 << 4 << "\n" << QString::fromUtf8("a\r\nb\u00a0\nc\u2028d\re") << true;
    QTest::newRow("the separator replaced") << m << 5 << 6 << "__" << QString::fromUtf8("a\r\nb\u00a0c__d\re") << true;
    QTest::newRow("everything replaced") << m << 0 << 9 << "new" << "new" << true;
    QTest::newRow("everything deleted") << m << 0 << 9 << "" << "" << true;
    QTest::newRow("a CR LF at the end") << "x\r\n" << 2 << 2 << "y" << "x\r\ny" << true;
    QTest::newRow("a plain text") << "plain" << 5 << 5 << "!" << "plain!" << true;
    // Of a no-break space and a blank side by side the first was deleted:
    // only the place of the edit tells which.
    QTest::newRow("the first of two blanks") << QString::fromUtf8("a\u00a0 b") << 1 << 2 << "" << "a b" << false;
  }
  void editsLandInTheTextAsRead() {
    QFETCH(QString, stored);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(bool, byComparing);

    QTextDocument doc;
    doc.documentLayout();  // a document tells its changes once it is laid out, as in an editor
    doc.setPlainText(stored);
    KeptText kept(stored, doc.toPlainText());
    QCOMPARE(kept.text(), stored);  // nothing edited: as read
    int pos = -1, removed = 0, added = 0;
    connect(&doc, &QTextDocument::contentsChange, this, [&](int p, int r, int a) {
      pos = p;
      removed = r;
      added = a;
    });
    QTextCursor c(&doc);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    c.insertText(typed);
    QVERIFY(pos >= 0);
    const QString now = doc.toPlainText();

    KeptText byPlace(stored, kept.shown());
    byPlace.edit(now, pos, removed, added);
    QCOMPARE(byPlace.text(), expected);
    QCOMPARE(byPlace.shown(), now);

    KeptText compared(stored, kept.shown());
    compared.edit(now);
    QCOMPARE(compared.text() == expected, byComparing);

    // A second edit after the first: the rest stays as read still.
    QTextCursor end(&doc);
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("."));
    byPlace.edit(doc.toPlainText(), pos, removed, added);
    QCOMPARE(byPlace.text(), expected + QLatin1Char('.'));
  }

  // A replacement written as something the editor shows its own way (a
  // rewrite of a range that holds a CR LF) keeps its own characters.
  void aReplacementIsWrittenAsGiven() {
    QTextDocument doc;
    doc.setPlainText(kMixed);
    KeptText kept(kMixed, doc.toPlainText());
    const QString range = kept.slice(0, 3);
    QCOMPARE(range, QString("a\r\nb"));
    const QString written = "**" + range + "**";
    QTextCursor c(&doc);
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    c.insertText(written);
    kept.edit(doc.toPlainText(), 0, 3, c.position(), written);
    QCOMPARE(kept.text(), QString::fromUtf8("**a\r\nb**\u00a0c\u2028d\re"));
    // And the offsets after it still find the characters as read.
    QCOMPARE(kept.slice(c.position(), c.position() + 1), QString::fromUtf8("\u00a0"));
  }

  // Steps in a text document, each handed over as the document tells of it:
  // whatever leads back to what was shown as read is the text as read, and
  // the spans that differ are the only ones written as shown.
  void whatIsShownAsReadIsWrittenAsRead_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("steps");  // "at N", "select N M", "type X", "del", "undo", "redo", "end"
    QTest::addColumn<QString>("expected");
    const QString m = kMixed;
    QTest::newRow("a CR LF deleted, undone") << m << "select 1 2 del undo" << m;
    QTest::newRow("a no-break space deleted, undone") << m << "select 3 4 del undo" << m;
    QTest::newRow("the separator deleted, undone") << m << "select 5 6 del undo" << m;
    QTest::newRow("everything typed over, undone") << m << "select 0 9 type x undo" << m;
    QTest::newRow("everything typed over, undone, redone")
        << m << "select 0 9 type x undo redo" << "x";
    QTest::newRow("three deletes, the last two undone")
        << m << "select 1 2 del select 2 3 del select 5 6 del undo undo" << "ab\\u00a0c\\u2028d\\re";
    // Shown as read again by typing, not by an undo.
    QTest::newRow("a blank deleted, typed again") << m << "select 3 4 del at 3 type \\s" << m;
    QTest::newRow("a blank typed over") << m << "select 3 4 type _" << "a\\r\\nb_c\\u2028d\\re";
    QTest::newRow("a line end deleted, typed again") << m << "select 1 2 del at 1 type \\n" << m;
    QTest::newRow("everything deleted, typed again")
        << "a\\u00a0b" << "select 0 3 del at 0 type a type \\s type b" << "a\\u00a0b";
    // A lone CR kept before a line end that starts with LF is not written as
    // one CR LF with it.
    QTest::newRow("a line end typed after a lone CR") << "x\\ry" << "select 2 3 del end type \\n" << "x\\r\\r\\n";
    QTest::newRow("what stood between a CR and a LF deleted") << "\\rX\\n" << "select 1 2 del" << "\\r\\r\\n";
  }
  void whatIsShownAsReadIsWrittenAsRead() {
    QFETCH(QString, stored);
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    // The rows' escapes: \r, \n, \s (a blank), \u00a0 and \u2028.
    auto unescape = [](QString t) {
      return t.replace(QStringLiteral("\\r"), QStringLiteral("\r"))
          .replace(QStringLiteral("\\n"), QStringLiteral("\n"))
          .replace(QStringLiteral("\\s"), QStringLiteral(" "))
          .replace(QStringLiteral("\\u00a0"), QString(QChar::Nbsp))
          .replace(QStringLiteral("\\u2028"), QString(QChar::LineSeparator));
    };
    stored = unescape(stored);
    expected = unescape(expected);
    QTextDocument doc;
    doc.documentLayout();
    doc.setPlainText(stored);
    KeptText kept(stored, doc.toPlainText());
    int changes = 0, pos = -1, removed = 0, added = 0;
    connect(&doc, &QTextDocument::contentsChange, this, [&](int p, int r, int a) {
      ++changes;
      pos = p;
      removed = r;
      added = a;
    });
    auto follow = [&] {
      if (changes == 1) kept.edit(doc.toPlainText(), pos, removed, added);
      else if (changes > 1) kept.edit(doc.toPlainText());
      changes = 0;
    };
    QTextCursor c(&doc);
    const QStringList k = steps.split(' ');
    for (int i = 0; i < k.size(); ++i) {
      const QString& w = k[i];
      if (w == "at") c.setPosition(k[++i].toInt());
      else if (w == "end") c.movePosition(QTextCursor::End);
      else if (w == "select") {
        c.setPosition(k[++i].toInt());
        c.setPosition(k[++i].toInt(), QTextCursor::KeepAnchor);
      } else if (w == "type") c.insertText(unescape(k[++i]));
      else if (w == "del") c.removeSelectedText();
      else if (w == "undo") doc.undo(&c);
      else if (w == "redo") doc.redo(&c);
      else QFAIL(qPrintable("unknown step " + w));
      follow();
      QVERIFY2(KeptText::showsAs(kept.text(), doc.toPlainText()), qPrintable(w));
    }
    QCOMPARE(kept.text(), expected);
  }

  // A shown text that is not what an editor makes of the text as read: the
  // text stays as read until an edit, which then writes the shown one.
  void anUnknownReadingFallsBackToTheShownText() {
    KeptText kept(QStringLiteral("abc"), QStringLiteral("xyz"));
    QCOMPARE(kept.text(), QString("abc"));
    kept.edit(QStringLiteral("xyz!"), 3, 0, 1);
    QCOMPARE(kept.text(), QString("xyz!"));
  }
};

QTEST_MAIN(TstKeptText)
#include "tst_kept_text.moc"
