// The body editor: the rewriting rules as a table, and the editor's caret,
// selection and dialog behaviour on screen.
#include "pages/prod/markdown/format_markdown.h"
#include "pages/prod/markdown/markdown_preview.h"
#include "pages/prod/markdown/markdown_text_input.h"
#include "common/widgets/image_cache.h"
#include "common/widgets/picture_server.h"
#include "support/global_pool_taken.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace qor;

Q_DECLARE_METATYPE(qor::MarkdownType)

class TstProdMarkdown : public QObject {
  Q_OBJECT

  // An editor on a controller, its text reported into `reported`.
  struct Editor {
    Obs<QString> ctl;
    QStringList reported;
    std::unique_ptr<MarkdownTextInput> w;
    explicit Editor(const QString& text) {
      w = std::make_unique<MarkdownTextInput>(MarkdownTextInputOptions{
          .onTextChange = [this](const QString& t) { reported << t; },
          .initialValue = text,
          .controller = &ctl});
      w->show();
    }
    // Selects from `anchor` to `position` as the user would.
    void select(int anchor, int position) {
      QTextCursor c = w->editor()->textCursor();
      c.setPosition(anchor);
      c.setPosition(position, QTextCursor::KeepAnchor);
      w->editor()->setTextCursor(c);
    }
    int caret() const { return w->editor()->textCursor().position(); }
  };

 private slots:
  void convertToMarkdown_data() {
    QTest::addColumn<MarkdownType>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("link");  // "-": none
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("insertLength");
    QTest::addColumn<int>("backStep");
    using T = MarkdownType;
    QTest::newRow("bold at a caret") << T::bold << "ab" << 1 << 1 << "-" << "" << 1 << "a****b" << 4 << 2;
    QTest::newRow("bold right to left") << T::bold << "abc" << 3 << 1 << "-" << "bc" << 1 << "a**bc**" << 6 << 2;
    QTest::newRow("italic") << T::italic << "ab" << 1 << 2 << "-" << "b" << 1 << "a_b_" << 3 << 1;
    QTest::newRow("strikethrough") << T::strikethrough << "x" << 0 << 1 << "-" << "x" << 1 << "~~x~~" << 5 << 2;
    QTest::newRow("link with a target") << T::link << "go" << 0 << 2 << "https://a.b" << "go" << 1
                                        << "[go](https://a.b)" << 17 << 0;
    QTest::newRow("link without one") << T::link << "go" << 0 << 2 << "-" << "go" << 1 << "[go](go)" << 8 << 0;
    QTest::newRow("heading level 2") << T::title << "ab" << 1 << 1 << "-" << "" << 2 << "a## b" << 3 << 0;
    QTest::newRow("heading level 3 on a word") << T::title << "word" << 0 << 4 << "-" << "word" << 3
                                               << "### word" << 8 << 0;
    QTest::newRow("list of three lines") << T::list << "a\nb\nc" << 0 << 5 << "-" << "a\nb\nc" << 1
                                         << "* a\n* b\n* c" << 11 << 0;
    QTest::newRow("list of nothing") << T::list << "" << 0 << 0 << "-" << "" << 1 << "* " << 2 << 0;
    QTest::newRow("code") << T::code << "ab" << 1 << 1 << "-" << "" << 1 << "a``````b" << 6 << 3;
    QTest::newRow("quote of two lines") << T::blockquote << "x\ny" << 0 << 3 << "-" << "x\ny" << 1
                                        << "> x\n> y" << 7 << 0;
    QTest::newRow("quote of nothing") << T::blockquote << "" << 0 << 0 << "-" << "" << 1 << "> " << 2 << 0;
    QTest::newRow("separator") << T::separator << "ab" << 1 << 1 << "-" << "" << 1 << "a\n------\nb" << 8 << 0;
    QTest::newRow("image in an empty body") << T::image << "" << 0 << 0 << "u" << "pic" << 1 << "![pic](u)" << 9 << 3;
    QTest::newRow("offsets beyond the text are held to it")
        << T::bold << "ab" << 1 << 9 << "-" << "b" << 1 << "a**b**" << 5 << 2;
    // Offsets count UTF-16 code units: the emoji is two.
    QTest::newRow("surrogate pair") << T::italic << QString::fromUtf8("a\U0001F600b") << 1 << 3 << "-"
                                    << QString::fromUtf8("\U0001F600") << 1
                                    << QString::fromUtf8("a_\U0001F600_b") << 4 << 1;
  }
  void convertToMarkdown() {
    QFETCH(MarkdownType, type);
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, link);
    QFETCH(QString, selected);
    QFETCH(int, level);
    QFETCH(QString, result);
    QFETCH(int, insertLength);
    QFETCH(int, backStep);
    const std::optional<QString> l = link == "-" ? std::nullopt : std::optional<QString>(link);
    const ResultMarkdown r = FormatMarkdown::convertToMarkdown(type, text, from, to, l, selected, level);
    QCOMPARE(r.text, result);
    QCOMPARE(r.insertLength, insertLength);
    QCOMPARE(r.backStep, backStep);
  }

  void typeNames() {
    QCOMPARE(toString(MarkdownType::bold), QString("MarkdownType.bold"));
    QCOMPARE(toString(MarkdownType::image), QString("MarkdownType.image"));
  }

  // The caret after an action: the end of the replacement, minus the back-step
  // when nothing was selected.
  void caretAfterActions_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::newRow("bold at a caret") << "bold_button" << 1 << 1 << "a****b" << 3;
    QTest::newRow("code at a caret") << "code_button" << 1 << 1 << "a``````b" << 4;
    QTest::newRow("separator at a caret") << "separator_button" << 1 << 1 << "a\n------\nb" << 9;
    QTest::newRow("italic on the second letter") << "italic_button" << 1 << 2 << "a_b_" << 4;
    QTest::newRow("italic right to left") << "italic_button" << 2 << 1 << "a_b_" << 4;
  }
  void caretAfterActions() {
    QFETCH(QString, button);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QString, text);
    QFETCH(int, caret);
    Editor e("ab");
    e.select(anchor, position);
    e.reported.clear();
    QToolButton* b = e.w->button(button);
    QVERIFY(b);
    b->click();
    QCOMPARE(e.w->text(), text);
    QCOMPARE(e.ctl(), text);
    QCOMPARE(e.caret(), caret);
    // Every action reports the new text, so the preview follows at once.
    QVERIFY(!e.reported.isEmpty());
    QCOMPARE(e.reported.last(), text);
  }

  void headingRow() {
    Editor e("ab");
    e.select(1, 1);
    QVERIFY(!e.w->headingsOpen());
    e.w->button("H#_button")->click();
    QVERIFY(e.w->headingsOpen());
    e.w->button("H2_button")->click();
    QCOMPARE(e.w->text(), QString("a## b"));
    QCOMPARE(e.caret(), 4);
    QVERIFY(e.w->headingsOpen());  // stays open
    e.w->button("H#_close")->click();
    QVERIFY(!e.w->headingsOpen());
  }

  // Text set from outside leaves the stored selection; a shorter text makes
  // the next action work on the stored selection held to the text.
  void outsideTextKeepsTheSelection() {
    Editor e("hello world");
    e.select(6, 11);
    QCOMPARE(e.w->selection(), (MarkdownSelection{6, 11}));
    e.reported.clear();
    e.ctl.set("hi");
    QCOMPARE(e.w->text(), QString("hi"));
    QCOMPARE(e.reported, QStringList{"hi"});  // the owner follows
    QCOMPARE(e.w->selection(), (MarkdownSelection{6, 11}));
    e.w->onTap(MarkdownType::bold);
    QCOMPARE(e.w->text(), QString("hi****"));
  }

  // The initial text reports nothing; typing keeps the editor's own caret.
  void initialTextAndTyping() {
    Editor e("abc");
    QVERIFY(e.reported.isEmpty());
    QCOMPARE(e.ctl(), QString("abc"));
    e.w->editor()->setFocus();
    e.select(3, 3);
    QTest::keyClicks(e.w->editor(), "de");
    QCOMPARE(e.ctl(), QString("abcde"));
    QCOMPARE(e.caret(), 5);
    QCOMPARE(e.reported.last(), QString("abcde"));
  }

  // Every report carries the editor's text as it then stands: after typing,
  // after a caret move, after text set from outside and after an action.
  void reportsTheCurrentText() {
    Editor e("abc");
    e.w->editor()->setFocus();
    e.select(3, 3);
    QTest::keyClick(e.w->editor(), Qt::Key_X);
    QCOMPARE(e.reported.last(), QString("abcx"));
    QTest::keyClick(e.w->editor(), Qt::Key_Left);
    QCOMPARE(e.reported.last(), QString("abcx"));
    QCOMPARE(e.w->selection(), (MarkdownSelection{3, 3}));
    QTest::keyClick(e.w->editor(), Qt::Key_Backspace);
    QCOMPARE(e.reported.last(), QString("abx"));
    e.ctl.set("new text");
    QCOMPARE(e.reported.last(), QString("new text"));
    e.select(0, 3);
    QCOMPARE(e.reported.last(), QString("new text"));
    e.w->onTap(MarkdownType::bold);
    QCOMPARE(e.reported.last(), QString("**new** text"));
    e.select(1, 1);
    QCOMPARE(e.reported.last(), QString("**new** text"));
    for (const QString& r : e.reported) QVERIFY2(!r.isEmpty(), "an empty report");
  }

  // A body of CR LF line ends, a no-break space and a line separator, which
  // the editor shows as "# T\n\nline one\ntwo\n": a click or a caret move
  // changes nothing, and an edit changes only what it touched.
  void keepsTheBodyAsGiven_data() {
    QTest::addColumn<QString>("act");
    QTest::addColumn<QString>("expected");
    const QString body = QString::fromUtf8("# T\r\n\r\nline\u00a0one\u2028two\r\n");
    QTest::newRow("a click") << "click" << body;
    QTest::newRow("caret keys and a selection") << "keys" << body;
    QTest::newRow("typed at the start") << "type 0 x" << "x" + body;
    QTest::newRow("typed after the no-break space")
        << "type 10 x" << QString::fromUtf8("# T\r\n\r\nline\u00a0xone\u2028two\r\n");
    QTest::newRow("the no-break space deleted")
        << "backspace 10" << QString::fromUtf8("# T\r\n\r\nlineone\u2028two\r\n");
    QTest::newRow("a line typed at the end") << "type 18 end" << body + "end";
    QTest::newRow("bold over two line ends")
        << "bold 0 6" << QString::fromUtf8("**# T\r\n\r\nl**ine\u00a0one\u2028two\r\n");
  }
  void keepsTheBodyAsGiven() {
    QFETCH(QString, act);
    QFETCH(QString, expected);
    const QString body = QString::fromUtf8("# T\r\n\r\nline\u00a0one\u2028two\r\n");
    Editor e(body);
    QCOMPARE(e.w->text(), body);
    const QStringList a = act.split(' ');
    QWidget* edit = e.w->editor();
    edit->setFocus();
    if (a[0] == "click") {
      QTest::mouseClick(e.w->editor()->viewport(), Qt::LeftButton, {}, QPoint(40, 20));
      QTest::mouseDClick(e.w->editor()->viewport(), Qt::LeftButton, {}, QPoint(40, 20));
    } else if (a[0] == "keys") {
      for (int k : {Qt::Key_Down, Qt::Key_End, Qt::Key_Down, Qt::Key_Home, Qt::Key_Right}) QTest::keyClick(edit, Qt::Key(k));
      QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    } else if (a[0] == "type") {
      e.select(a[1].toInt(), a[1].toInt());
      QTest::keyClicks(edit, a[2]);
    } else if (a[0] == "backspace") {
      e.select(a[1].toInt(), a[1].toInt());
      QTest::keyClick(edit, Qt::Key_Backspace);
    } else if (a[0] == "bold") {
      e.select(a[1].toInt(), a[2].toInt());
      e.w->button("bold_button")->click();
    }
    QCOMPARE(e.w->text(), expected);
    QCOMPARE(e.ctl(), expected);
    if (expected == body) {
      for (const QString& r : e.reported) QCOMPARE(r, body);
    } else {
      QVERIFY(!e.reported.isEmpty());
      QCOMPARE(e.reported.last(), expected);
    }
  }

  // The image dialog: the selection's text, a link, OK.
  void imageDialog() {
    Editor e("see pic now");
    e.select(8, 4);  // right to left over "pic "
    QDialog* d = e.w->basicDialog(MarkdownType::image);
    QVERIFY(d);
    auto* text = d->findChild<QLineEdit*>("MarkdownDialogText");
    auto* link = d->findChild<QLineEdit*>("MarkdownDialogLink");
    QCOMPARE(text->text(), QString("pic "));
    link->setText("https://x.y/p.jpg");
    QPointer<QDialog> guard(d);
    d->findChild<QPushButton*>("MarkdownDialogOk")->click();
    QCOMPARE(e.w->text(), QString("see ![pic ](https://x.y/p.jpg)now"));
    QTRY_VERIFY(!guard || !guard->isVisible());
  }

  void dialogCancelChangesNothing() {
    Editor e("");
    QDialog* d = e.w->basicDialog(MarkdownType::link);
    d->findChild<QLineEdit*>("MarkdownDialogText")->setText("t");
    d->findChild<QPushButton*>("MarkdownDialogCancel")->click();
    QCOMPARE(e.w->text(), QString());
  }

  void imageAtAnEmptyBody() {
    Editor e("");
    QDialog* d = e.w->basicDialog(MarkdownType::image);
    d->findChild<QLineEdit*>("MarkdownDialogText")->setText("t");
    d->findChild<QLineEdit*>("MarkdownDialogLink")->setText("u");
    d->findChild<QPushButton*>("MarkdownDialogOk")->click();
    QCOMPARE(e.w->text(), QString("![t](u)"));
    QCOMPARE(e.caret(), 4);  // the end of the replacement minus 3
  }

  // By keyboard: Tab leaves the text field for the toolbar without typing a
  // tab; every toolbar button is a stop that shows it has focus and acts on
  // Space and Enter; the heading row opens and folds with the focus in it.
  void toolbarByKeyboard() {
    QWidget window;
    auto* lay = new QVBoxLayout(&window);
    Obs<QString> ctl;
    auto* w = new MarkdownTextInput({.initialValue = "abc", .controller = &ctl});
    lay->addWidget(w);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    w->editor()->setFocus();
    QTest::keyClick(w->editor(), Qt::Key_Tab);
    QCOMPARE(w->text(), QString("abc"));
    QToolButton* bold = w->button("bold_button");
    QCOMPARE(QApplication::focusWidget(), bold);
    QTest::keyClick(bold, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w->editor());

    const QStringList keys{"bold_button", "italic_button", "strikethrough_button", "link_button",
                           "H#_button", "list_button", "code_button", "quote_button",
                           "separator_button", "image_button"};
    for (const QString& k : keys) {
      QToolButton* b = w->button(k);
      QVERIFY2(b && (b->focusPolicy() & Qt::TabFocus), qPrintable(k));
      const QImage plain = b->grab().toImage();
      b->setFocus(Qt::TabFocusReason);
      QVERIFY(b->hasFocus());
      QVERIFY2(b->grab().toImage() != plain, qPrintable(k + " shows no focus"));
    }

    QTextCursor c = w->editor()->textCursor();
    c.setPosition(1);
    c.setPosition(2, QTextCursor::KeepAnchor);
    w->editor()->setTextCursor(c);
    QTest::keyClick(bold, Qt::Key_Space);
    QCOMPARE(w->text(), QString("a**b**c"));
    QTest::keyClick(w->button("code_button"), Qt::Key_Return);
    QCOMPARE(w->text(), QString("a**b**``````c"));  // at the caret the bold left

    QToolButton* folded = w->button("H#_button");
    folded->setFocus(Qt::TabFocusReason);
    QTest::keyClick(folded, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(w->headingsOpen());
    QCOMPARE(QApplication::focusWidget(), w->button("H1_button"));
    QToolButton* close = w->button("H#_close");
    close->setFocus(Qt::TabFocusReason);
    QTest::keyClick(close, Qt::Key_Space);
    QVERIFY(!w->headingsOpen());
    QCOMPARE(QApplication::focusWidget(), folded);
  }

  // Ctrl+B, Ctrl+I and Ctrl+K in the text field act as the toolbar's bold,
  // italic and link; the link dialog is finished by keys alone.
  void shortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");
    QTest::newRow("bold") << int(Qt::Key_B) << "a**b**c" << 6;
    QTest::newRow("italic") << int(Qt::Key_I) << "a_b_c" << 4;
  }
  void shortcuts() {
    QFETCH(int, key);
    QFETCH(QString, result);
    QFETCH(int, caret);
    Editor e("abc");
    e.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.w.get()));
    e.w->editor()->setFocus();
    e.select(1, 2);
    QTest::keyClick(e.w->editor(), Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(e.w->text(), result);
    QCOMPARE(e.caret(), caret);
    QCOMPARE(e.ctl(), result);
    QCOMPARE(e.reported.last(), result);
  }
  void linkShortcut() {
    Editor e("see here");
    e.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.w.get()));
    e.w->editor()->setFocus();
    e.select(4, 8);
    QTest::keyClick(e.w->editor(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(e.w->text(), QString("see here"));  // nothing deleted to the line's end
    auto* d = e.w->findChild<QDialog*>("MarkdownDialog");
    QVERIFY(d);
    QTRY_VERIFY(d->isVisible());
    auto* link = d->findChild<QLineEdit*>("MarkdownDialogLink");
    QTRY_VERIFY(link->hasFocus());
    QTest::keyClicks(link, "https://x.y");
    QPointer<QDialog> guard(d);
    QTest::keyClick(link, Qt::Key_Return);
    QCOMPARE(e.w->text(), QString("see [here](https://x.y)"));
    QTRY_VERIFY(!guard || !guard->isVisible());
  }

  // What the editor and the preview read of a body before laying it out.
  void lineRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("longest");
    QTest::addColumn<QString>("cutBy3");
    QTest::newRow("empty") << QString() << 0 << QString();
    QTest::newRow("short lines") << "ab\ncd" << 2 << "ab\ncd";
    QTest::newRow("one long line") << "abcdefg" << 7 << "abc\ndef\ng";
    QTest::newRow("trailing newline, blank lines") << "abcd\n\n" << 4 << "abc\nd\n\n";
    QTest::newRow("exactly the width") << "abc\nabcdef" << 6 << "abc\nabc\ndef";
    QTest::newRow("a pair stays whole") << QString("ab") + QString::fromUcs4(U"\U0001F600") + "cd" << 6
                                        << QString("ab") + QString::fromUcs4(U"\U0001F600") + "\ncd";
  }
  void lineRules() {
    QFETCH(QString, text);
    QFETCH(int, longest);
    QFETCH(QString, cutBy3);
    QCOMPARE(FormatMarkdown::longestLine(text), qsizetype(longest));
    const QString cut = FormatMarkdown::cutLines(text, 3);
    QCOMPARE(cut, cutBy3);
    QVERIFY(FormatMarkdown::longestLine(cut) <= 4);
  }
  void readsInTime_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inTime");
    const QString stars = QString("*a").repeated(kMaxParagraphMarks);
    QTest::newRow("a body") << "# A\n\n**b** _c_ `d` [e](f)\n" << true;
    QTest::newRow("marks at the bound") << stars << true;
    QTest::newRow("a mark over") << stars + "*" << false;
    QTest::newRow("marks over lines of one paragraph") << stars + "\n" + stars << false;
    QTest::newRow("marks in paragraphs of their own") << stars + "\n\n" + stars + "\n \n" + stars << true;
    QTest::newRow("brackets") << QString("[(").repeated(kMaxParagraphMarks + 1) << false;
    QTest::newRow("a long line without marks") << QString(kLongMarkdownLine + 1, QChar('a')) << false;
    QTest::newRow("long lines at the bound")
        << QString(kLongMarkdownLine, QChar('a')) + "\n" + QString(kLongMarkdownLine, QChar('b')) << true;
  }
  void readsInTime() {
    QFETCH(QString, text);
    QFETCH(bool, inTime);
    QCOMPARE(FormatMarkdown::readsInTime(text), inTime);
  }

  // A body with a line too long to lay out in time (a stored "*a*a*a..."):
  // the editor shows it cut into short lines, read-only, with a note; the
  // body itself, the controller and the owner keep it as it is, and no key or
  // action changes it. A body of ordinary lines brings the editor back.
  void longLineIsShownNotLaidOut() {
    const QString hostile = QString("*a").repeated(kLongMarkdownLine);
    Editor e("ab");
    e.reported.clear();
    e.ctl.set(hostile);
    QPlainTextEdit* edit = e.w->editor();
    QVERIFY(edit->document()->blockCount() > 1);
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
      QVERIFY(b.length() <= MarkdownTextInput::kShownLine + 1);
    QVERIFY(e.w->isShownOnly());
    QVERIFY(edit->isReadOnly());
    QVERIFY(e.w->findChild<QWidget*>("MarkdownLongLineNote")->isVisible());
    QVERIFY(!e.w->button("bold_button")->isEnabled());
    QCOMPARE(e.w->text(), hostile);
    QCOMPARE(e.ctl(), hostile);
    QCOMPARE(e.reported, QStringList{hostile});

    e.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.w.get()));
    edit->setFocus();
    e.select(3, 9);
    QTest::keyClicks(edit, "xy");
    QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    e.w->onTap(MarkdownType::bold);
    QVERIFY(!e.w->basicDialog(MarkdownType::link));
    QCOMPARE(e.ctl(), hostile);
    QCOMPARE(e.w->text(), hostile);
    for (const QString& r : e.reported) QCOMPARE(r.size(), hostile.size());

    e.ctl.set("ok\nfine");
    QVERIFY(!e.w->isShownOnly());
    QVERIFY(!edit->isReadOnly());
    QVERIFY(!e.w->findChild<QWidget*>("MarkdownLongLineNote")->isVisible());
    QVERIFY(e.w->button("bold_button")->isEnabled());
    QCOMPARE(edit->toPlainText(), QString("ok\nfine"));
    QCOMPARE(e.reported.last(), QString("ok\nfine"));
  }
  void longLineAsTheFirstText() {
    const QString hostile = QString("[(").repeated(kLongMarkdownLine / 2) + "x" +
                            QString(")]").repeated(kLongMarkdownLine / 2);
    Editor e(hostile);
    QVERIFY(e.w->isShownOnly());
    QCOMPARE(e.w->text(), hostile);
    QCOMPARE(e.ctl(), hostile);
    QVERIFY(e.reported.isEmpty());
    QCOMPARE(e.w->editor()->toPlainText().remove('\n'), hostile);
  }

  // A part the Markdown reader would take minutes over ("*a" repeated, a
  // run of brackets) is shown at once as its text, and the preview goes on
  // rendering what follows it.
  void previewShowsAHostilePartAsText_data() {
    QTest::addColumn<QString>("body");
    QTest::newRow("stars") << QString("*a").repeated(10000);
    QTest::newRow("brackets") << QString("[(").repeated(10000) + QString(")]").repeated(10000);
    QTest::newRow("one long line") << QString(3 * kLongMarkdownLine, QChar('a'));
  }
  void previewShowsAHostilePartAsText() {
    QFETCH(QString, body);
    MarkdownPreview p(372, 333);
    p.show();
    const QString md = "# 标题\n\n" + body;
    p.setMarkdown(md, true);
    QTRY_COMPARE_WITH_TIMEOUT(p.renderedMarkdown(), md, 10000);
    QVERIFY(p.plainText().contains(QStringLiteral("标题")));
    QVERIFY(p.plainText().contains(body.left(200)));
    p.setMarkdown("# 后来\n\n正文 *斜体*", true);
    QTRY_COMPARE_WITH_TIMEOUT(p.renderedMarkdown(), QString("# 后来\n\n正文 *斜体*"), 10000);
    QVERIFY(p.plainText().contains(QStringLiteral("正文 斜体")));
  }

  // The preview: rendered off the UI thread, pictures only from http(s).
  void previewPictureUrls() {
    const QString md = "![a](https://h/x.jpg) ![b](file:///etc/passwd) ![c](http://h/y.png)\n"
                       "![d](data:image/png;base64,AAAA) ![e](/local.png) ![a](https://h/x.jpg)";
    QCOMPARE(MarkdownPreview::pictureUrls(md), (QStringList{"https://h/x.jpg", "http://h/y.png"}));
  }
  // The preview renders the body part by part, cut before headings outside
  // fenced code; the parts put together are the whole text.
  void previewSections_data() {
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("fenced heading kept")
        << "intro\n# A\ntext\n```\n# not a heading\n```\n## B\nmore"
        << QStringList{"intro\n", "# A\ntext\n```\n# not a heading\n```\n", "## B\nmore"};
    QTest::newRow("empty") << QString() << QStringList{QString()};
    QTest::newRow("heading first") << "# A\nx\n# B" << QStringList{"# A\nx\n", "# B"};
    QTest::newRow("empty first line") << "\n#x" << QStringList{"\n", "#x"};
    QTest::newRow("trailing newline") << "a\n# b\n" << QStringList{"a\n", "# b\n"};
    QTest::newRow("indented fence, tilde fence")
        << "  ```\n# in\n```\n~~~\n# in\n~~~\n# out" << QStringList{"  ```\n# in\n```\n~~~\n# in\n~~~\n", "# out"};
    QTest::newRow("indented hash is no heading") << "a\n  # b" << QStringList{"a\n  # b"};
    QTest::newRow("unclosed fence") << "a\n```\n# b" << QStringList{"a\n```\n# b"};
    QTest::newRow("only newlines") << "\n\n" << QStringList{"\n\n"};
    QTest::newRow("CR LF lines") << "a\r\n# b\r\n" << QStringList{"a\r\n", "# b\r\n"};
  }
  void previewSections() {
    QFETCH(QString, markdown);
    QFETCH(QStringList, parts);
    QCOMPARE(MarkdownPreview::sections(markdown), parts);
    QCOMPARE(parts.join(QString()), markdown);
  }
  void previewRenders() {
    MarkdownPreview p(372, 333);
    p.setMarkdown("# Title\n\nSome *text* ![x](file:///etc/hostname)", true);
    QTRY_VERIFY(!p.isPending());
    QVERIFY(p.plainText().contains("Title"));
    QVERIFY(p.plainText().contains("Some text"));
    QVERIFY(p.requestedUrls().isEmpty());  // a local file is never asked for
    // Typing: only the last text is rendered, after the pause.
    p.setMarkdown("one");
    p.setMarkdown("two");
    QVERIFY(p.isPending());
    QTRY_COMPARE(p.renderedMarkdown(), QString("two"));
  }
  // The layout of the parts, the pictures' downloads and their decoding run
  // on the console's workers, not on Qt's global pool: with that pool taken
  // (Qt's painting waits on it), the preview still renders and its pictures
  // arrive and show.
  void previewPicturesWhileTheGlobalPoolIsTaken() {
    test::PictureServer server;
    QVERIFY(server.listen());
    server.answers.insert("/a.png", {.body = test::PictureServer::png(60, 40, Qt::red)});
    server.answers.insert("/b.png", {.body = test::PictureServer::png(50, 30, Qt::blue)});
    ImageCache::clear();
    const QString md = "# 图一\n\n![a](" + server.url("/a.png") + ")\n\n# 图二\n\n![b](" +
                       server.url("/b.png") + ")\n\n# 缺\n\n![c](" + server.url("/none.png") + ")\n";
    test::GlobalPoolTaken taken;
    MarkdownPreview p(372, 333);  // not shown: its paint would wait for the pool
    p.setMarkdown(md, true);
    QTRY_COMPARE_WITH_TIMEOUT(p.renderedMarkdown(), md, 10000);
    QCOMPARE(p.shownPictures(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(p.shownPictures(), 2, 10000);
    QTRY_VERIFY(!p.isPending());
    QCOMPARE(p.requestedUrls().size(), 3);
    QCOMPARE(p.renderedMarkdown(), md);
    QVERIFY(p.plainText().contains(QStringLiteral("图二")));
  }
  // Parts of the same text (the same heading and body more than once) are
  // each painted at their own place, also when a later render reuses them:
  // the canvas after an edit looks as a fresh render of the edited text.
  void previewRepeatedParts_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const QString same = QStringLiteral("# 注意\n\n同样的一段说明文字。\n\n");
    QTest::newRow("last part edited") << same + same + same + "# 结尾\n\n完" << same + same + same + "# 结尾\n\n完了";
    QTest::newRow("first part edited") << "# 开头\n\n一\n\n" + same + same << "# 开头\n\n一二\n\n" + same + same;
    QTest::newRow("a repeat added") << same + same << same + same + same;
    QTest::newRow("a repeat removed") << same + same + same + "# 结尾" << same + "# 结尾";
  }
  void previewRepeatedParts() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    auto canvasOf = [](MarkdownPreview& p) { return p.findChild<QWidget*>(QStringLiteral("MarkdownCanvas")); };
    MarkdownPreview edited(372, 900);
    edited.show();
    edited.setMarkdown(before, true);
    QTRY_COMPARE(edited.renderedMarkdown(), before);
    edited.setMarkdown(after);
    QTRY_COMPARE(edited.renderedMarkdown(), after);
    QVERIFY(!edited.isPending());

    MarkdownPreview fresh(372, 900);
    fresh.show();
    fresh.setMarkdown(after, true);
    QTRY_COMPARE(fresh.renderedMarkdown(), after);

    QCOMPARE(edited.plainText(), fresh.plainText());
    const QImage a = canvasOf(edited)->grab().toImage();
    const QImage b = canvasOf(fresh)->grab().toImage();
    QCOMPARE(a.size(), b.size());
    QVERIFY(a == b);
  }
};

QTEST_MAIN(TstProdMarkdown)
#include "tst_prod_markdown.moc"
