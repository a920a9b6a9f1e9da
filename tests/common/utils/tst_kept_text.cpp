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
