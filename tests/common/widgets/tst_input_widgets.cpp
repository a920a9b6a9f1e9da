// Text fields of the kit: input filters as typed, callbacks, the search
// field's cancel icon, text controllers and form validation.
#include "common/frame/obs.h"
#include "common/widgets/form.h"
#include "common/widgets/input_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_form_widget.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_input_widget.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace qor;

namespace {

// Shorthand for the single-line editor inside a field. It is null for a multi-line field.
QLineEdit* lineOf(detail::TextField* f) { return f->lineEdit(); }

// Types `text` one character at a time, as key events (any script).
void type(QWidget* w, const QString& text) {
  // Each character is pressed and released on its own, so the field's filter judges every
  // keystroke separately, as a user's typing would be.
  for (QChar ch : text) {
    // A newline is sent as the Return key instead of as text, so a multi-line editor makes a real
    // line break.
    if (ch == QLatin1Char('\n')) {
      QTest::keyClick(w, Qt::Key_Return);
      continue;
    }
    // Key_unknown carrying the character as text lets any script be typed without needing a key
    // code for it.
    QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

// The validator contract used by every form test: a message on failure, nullopt on success.
std::optional<QString> notEmpty(const QString& t) {
  if (t.isEmpty()) return QStringLiteral("必填项");
  return std::nullopt;
}

}  // namespace

class TstInputWidgets : public QObject {
  Q_OBJECT

 private slots:
  void titleInputFiltersAsTyped_data();
  void titleInputFiltersAsTyped();
  void titleInputPasteIsFiltered();
  void titleInputOnChangedOnlyForKeptEdits();
  void titleInputShowsTitleAndNote();
  void titleInputMultiLine();
  void givenTextsStayAsGiven_data();
  void givenTextsStayAsGiven();
  void titleInputMultiLineFitsItsLines();
  void controllerFollowsBothWays();
  void searchClearCallsNeitherCallback();
  void inputCallbacks();
  void inputWithoutControllerKeepsItsText();
  void formValidatesEveryField();
  void formFocusesTheFirstFailingField();
  void autoValidateOnEdit();
  void textFormObscureAndReadOnly();
  void textFormAutofocus();
};

void TstInputWidgets::titleInputFiltersAsTyped_data() {
  QTest::addColumn<bool>("numeric");
  QTest::addColumn<int>("maxLength");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("kept");

  // "a1b.2" keeps only the digits and the dot, giving "1.2".
  QTest::newRow("numeric drops letters") << true << 0 << "a1b.2" << "1.2";
  // A numeric field ignores maxLength: all 8 digits stay even with a limit of 5.
  QTest::newRow("numeric ignores the length limit") << true << 5 << "12345678" << "12345678";
  QTest::newRow("numeric drops signs and spaces") << true << 0 << "-3, 4" << "34";
  QTest::newRow("no limit at 0") << false << 0 << "abcdefghijklmnopqrstuvwxyz"
                                 << "abcdefghijklmnopqrstuvwxyz";
  QTest::newRow("stops at 12") << false << 12 << "abcdefghijklmnop" << "abcdefghijkl";
  // Four CJK characters against a limit of 3 keep three. In UTF-8 they would be 12 bytes, so the
  // count is in characters.
  QTest::newRow("counts characters, not bytes") << false << 3 << "健康管理" << "健康管";
  QTest::newRow("plain keeps letters") << false << 0 << "a1b.2" << "a1b.2";
}

void TstInputWidgets::titleInputFiltersAsTyped() {
  QFETCH(bool, numeric);
  QFETCH(int, maxLength);
  QFETCH(QString, typed);
  QFETCH(QString, kept);

  Obs<QString> ctl;
  TitleInputWidget w("库存", 120, &ctl, {.numeric = numeric, .maxLength = maxLength});
  w.show();
  QLineEdit* edit = lineOf(w.field());
  QVERIFY(edit);
  edit->setFocus();
  type(edit, typed);
  QCOMPARE(edit->text(), kept);
  QCOMPARE(w.text(), kept);
  QCOMPARE(ctl.value(), kept);
  // Numeric fields align right, and all others align left.
  QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask,
           numeric ? Qt::AlignRight : Qt::AlignLeft);
}

void TstInputWidgets::titleInputPasteIsFiltered() {
  TitleInputWidget w("库存", 120, nullptr, {.numeric = true});
  QLineEdit* edit = lineOf(w.field());
  type(edit, "1");
  // A paste arrives as one edit.
  edit->insert(QStringLiteral("x2y.5"));
  QCOMPARE(edit->text(), QStringLiteral("12.5"));
  QCOMPARE(edit->cursorPosition(), 4);

  // A typed character in the middle is dropped and the cursor stays put.
  edit->setCursorPosition(1);
  type(edit, "z");
  QCOMPARE(edit->text(), QStringLiteral("12.5"));
  QCOMPARE(edit->cursorPosition(), 1);
}

void TstInputWidgets::titleInputOnChangedOnlyForKeptEdits() {
  QStringList seen;
  TitleInputWidget w("名称", 210, nullptr,
                     {.maxLength = 2, .onChanged = [&](const QString& t) { seen << t; }});
  // With maxLength 2, "a" and "ab" are kept and "c" is refused, so only two calls are seen.
  type(lineOf(w.field()), "abc");
  // "c" was refused: no call for it.
  QCOMPARE(seen, (QStringList{"a", "ab"}));

  QStringList numericSeen;
  TitleInputWidget n("库存", 120, nullptr,
                     {.numeric = true, .onChanged = [&](const QString& t) { numericSeen << t; }});
  // "x" is dropped as non-numeric, so "1x2" gives only the calls for "1" and "12".
  type(lineOf(n.field()), "1x2");
  QCOMPARE(numericSeen, (QStringList{"1", "12"}));
}

void TstInputWidgets::titleInputShowsTitleAndNote() {
  TitleInputWidget withNote("帐户", 400, nullptr,
                            {.note = QStringLiteral("必填, 手机号/email"), .titleWidth = 100});
  QCOMPARE(withNote.titleText()->text(), QStringLiteral("帐户"));
  QCOMPARE(withNote.noteText()->text(), QStringLiteral("必填, 手机号/email"));
  // The title label takes the given titleWidth, and the field takes the width passed to the
  // constructor.
  QCOMPARE(withNote.titleText()->width(), 100);
  QCOMPARE(withNote.titleText()->alignment() & Qt::AlignRight, Qt::AlignRight);
  QCOMPARE(withNote.field()->width(), 400);

  TitleInputWidget noNote("昵称", 200, nullptr);
  QCOMPARE(noNote.noteText()->text(), QString());

  // obscure switches the line edit to password echo.
  TitleInputWidget hidden("密码", 220, nullptr, {.obscure = true});
  QCOMPARE(lineOf(hidden.field())->echoMode(), QLineEdit::Password);
}

// A text another client wrote, given through the controller: a click, a
// caret move or an edit elsewhere leaves its line ends, separators and
// no-break spaces, and a limit it already passes cuts nothing off it.
void TstInputWidgets::givenTextsStayAsGiven_data() {
  QTest::addColumn<int>("lines");
  QTest::addColumn<int>("maxLength");
  QTest::addColumn<QString>("given");
  // act is split on spaces: the word, then a caret position, then the text to enter.
  QTest::addColumn<QString>("act");  // "click", "type <at> <text>", "paste <at> <text>", "back <at>"
  QTest::addColumn<QString>("expected");
  // Eight characters: a CR-LF pair, a no-break space and a line separator among four CJK
  // characters. The editor shows seven, so position 7 is its end.
  const QString mixed = QString::fromUtf8("一\r\n二\u00a0三\u2028四");  // shown "一\n二 三\n四"
  QTest::newRow("multi-line, a click") << 3 << 0 << mixed << "click" << mixed;
  QTest::newRow("multi-line, typed at the end") << 3 << 0 << mixed << "type 7 !" << mixed + "!";
  // Shown position 3 falls just after "二", so "x" lands before the no-break space.
  QTest::newRow("multi-line, typed in the middle")
      << 3 << 0 << mixed << "type 3 x" << QString::fromUtf8("一\r\n二x\u00a0三\u2028四");
  // Eight characters plus "x" is 9, within the limit of 10, so the insert is kept.
  QTest::newRow("multi-line, a limit") << 3 << 10 << mixed << "type 0 x" << "x" + mixed;
  // A given text over the limit is not cut down. A backspace at 8 removes "h" and leaves 7
  // characters.
  QTest::newRow("longer than the limit, shortened")
      << 1 << 5 << "abcdefgh" << "back 8" << "abcdefg";
  // A text already over the limit refuses any further character.
  QTest::newRow("longer than the limit, typed into") << 1 << 5 << "abcdefgh" << "type 3 x" << "abcdefgh";
  // "ab" with a limit of 5 has room for 3, so the paste keeps "123" and the "b" after the caret
  // survives.
  QTest::newRow("a paste in the middle is cut, not the end")
      << 1 << 5 << "ab" << "paste 1 12345" << "a123b";
  QTest::newRow("one line keeps its line ends") << 1 << 0 << mixed << "type 0 x" << "x" + mixed;
}

void TstInputWidgets::givenTextsStayAsGiven() {
  QFETCH(int, lines);
  QFETCH(int, maxLength);
  QFETCH(QString, given);
  QFETCH(QString, act);
  QFETCH(QString, expected);
  Obs<QString> ctl(given);
  QStringList seen;
  TitleInputWidget w("备注", 300, &ctl,
                     {.maxLines = lines, .maxLength = maxLength,
                      .onChanged = [&](const QString& t) { seen << t; }});
  w.show();
  QWidget* editor = w.field()->editor();
  editor->setFocus();
  const QStringList a = act.split(' ');
  // Places the caret in whichever editor the field built, multi-line or single-line.
  auto caretAt = [&](int at) {
    if (QPlainTextEdit* e = w.field()->textEdit()) {
      QTextCursor c = e->textCursor();
      c.setPosition(at);
      e->setTextCursor(c);
    } else {
      lineOf(w.field())->setCursorPosition(at);
    }
  };
  if (a[0] == "click") {
    QWidget* target = w.field()->textEdit() ? w.field()->textEdit()->viewport() : editor;
    // A click, End and a Shift+Home selection move the caret and select, but edit nothing. The
    // given text must come through unchanged.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(20, 8));
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
  } else if (a[0] == "type") {
    caretAt(a[1].toInt());
    type(editor, a[2]);
  } else if (a[0] == "paste") {
    caretAt(a[1].toInt());
    lineOf(w.field())->insert(a[2]);
  } else if (a[0] == "back") {
    caretAt(a[1].toInt());
    QTest::keyClick(editor, Qt::Key_Backspace);
  }
  QCOMPARE(w.text(), expected);
  QCOMPARE(ctl.value(), expected);
  // onChanged is called only for a real edit. An unchanged text gives no call, and otherwise the
  // last call carries the final text.
  if (expected == given) QVERIFY(seen.isEmpty());
  else QCOMPARE(seen.last(), expected);
}

void TstInputWidgets::titleInputMultiLine() {
  Obs<QString> ctl(QStringLiteral("第一行"));
  TitleInputWidget w("备注", 400, &ctl, {.maxLines = 3});
  // maxLines above 1 makes the field build a multi-line editor in place of a line edit.
  QVERIFY(w.field()->textEdit());
  QVERIFY(!w.field()->lineEdit());
  QCOMPARE(w.text(), QStringLiteral("第一行"));
  QPlainTextEdit* e = w.field()->textEdit();
  e->moveCursor(QTextCursor::End);
  // The Return from type() reaches the controller as a plain "\n".
  type(e, "\n2");
  QCOMPARE(ctl.value(), QStringLiteral("第一行\n2"));
}

// Three lines fit the three-line field: its border and padding are counted,
// so no line is cut and no scroll bar shows.
void TstInputWidgets::titleInputMultiLineFitsItsLines() {
  Obs<QString> ctl(QStringLiteral("一\n二\n三"));
  TitleInputWidget w("备注", 400, &ctl, {.maxLines = 3});
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QPlainTextEdit* e = w.field()->textEdit();
  // Lets pending layout run before the viewport height is measured.
  QApplication::processEvents();
  // Three lines need three times the font's line spacing, for example 3 x 17 = 51 pixels.
  const int need = 3 * QFontMetrics(e->font()).lineSpacing();
  QVERIFY2(e->viewport()->height() >= need,
           qPrintable(QString("viewport %1 < %2").arg(e->viewport()->height()).arg(need)));
  QVERIFY2(!e->verticalScrollBar()->isVisible(),
           qPrintable(QString("viewport %1, scroll max %2").arg(e->viewport()->height())
                          .arg(e->verticalScrollBar()->maximum())));
}

void TstInputWidgets::controllerFollowsBothWays() {
  Obs<QString> ctl(QStringLiteral("abc"));
  int changes = 0;
  TitleInputWidget w("名称", 210, &ctl, {.onChanged = [&](const QString&) { ++changes; }});
  QCOMPARE(w.text(), QStringLiteral("abc"));
  // The controller changes: the field follows without calling onChanged.
  ctl.set(QStringLiteral("xyz"));
  QCOMPARE(w.text(), QStringLiteral("xyz"));
  QCOMPARE(changes, 0);
  // The user types: the controller follows.
  QLineEdit* edit = lineOf(w.field());
  edit->setCursorPosition(3);
  type(edit, "1");
  QCOMPARE(ctl.value(), QStringLiteral("xyz1"));
  QCOMPARE(changes, 1);
  // A controller released before the widget leaves the field as it was.
  auto owned = std::make_unique<Obs<QString>>(QStringLiteral("k"));
  InputWidget in(InputWidgetType::textBorder, owned.get(), "关键词");
  owned.reset();
  type(lineOf(in.field()), "2");
  QCOMPARE(in.text(), QStringLiteral("k2"));
}

void TstInputWidgets::searchClearCallsNeitherCallback() {
  Obs<QString> ctl;
  int changed = 0, submitted = 0, listened = 0;
  // Counts the controller's own changed signal, separately from the widget's callbacks.
  QObject::connect(&ctl, &ObsBase::changed, [&] { ++listened; });
  std::unique_ptr<InputWidget> w(InputWidget::search(
      &ctl, "关键词",
      {.onChanged = [&](const QString&) { ++changed; },
       .onSubmitted = [&](const QString&) { ++submitted; }}));
  w->show();
  QCOMPARE(w->type(), InputWidgetType::search);
  QVERIFY(w->prefix());
  QLineEdit* edit = lineOf(w->field());
  // Each of the two keystrokes fires both onChanged and the controller's signal.
  type(edit, "ab");
  QCOMPARE(changed, 2);
  QCOMPARE(listened, 2);

  QToolButton* clear = w->clearButton();
  QVERIFY(clear);
  QCOMPARE(clear->objectName(), QStringLiteral("clear"));
  // The clear button empties both the field and the controller. It calls neither onChanged nor
  // onSubmitted, yet the controller still signals a third time.
  QTest::mouseClick(clear, Qt::LeftButton);
  QCOMPARE(edit->text(), QString());
  QCOMPARE(ctl.value(), QString());
  QCOMPARE(changed, 2);    // not called for the clear
  QCOMPARE(submitted, 0);
  QCOMPARE(listened, 3);   // the controller's own listeners do see it

  // The next edit calls onChanged again.
  type(edit, "c");
  QCOMPARE(changed, 3);
}

void TstInputWidgets::inputCallbacks() {
  QStringList changed, submitted;
  Obs<QString> ctl;
  InputWidget w(InputWidgetType::textBorder, &ctl, "关键词",
                {.onSubmitted = [&](const QString& t) { submitted << t; },
                 .onChanged = [&](const QString& t) { changed << t; }});
  // A textBorder field has no clear button.
  QVERIFY(!w.clearButton());  // only the search field has one
  QCOMPARE(w.field()->lineEdit()->placeholderText(), QStringLiteral("关键词"));
  type(lineOf(w.field()), "xy");
  // Return submits the current text once, as "xy".
  QTest::keyClick(lineOf(w.field()), Qt::Key_Return);
  QCOMPARE(changed, (QStringList{"x", "xy"}));
  QCOMPARE(submitted, (QStringList{"xy"}));
  // With no fill given, the fill colour is fully transparent.
  QCOMPARE(w.fillColor().alpha(), 0);  // transparent by default
}

void TstInputWidgets::inputWithoutControllerKeepsItsText() {
  InputWidget w(InputWidgetType::search, nullptr, "关键词");
  type(lineOf(w.field()), "abc");
  QCOMPARE(w.text(), QStringLiteral("abc"));
  // Without a controller, the clear button still empties the widget's own text.
  QTest::mouseClick(w.clearButton(), Qt::LeftButton);
  QCOMPARE(w.text(), QString());
}

void TstInputWidgets::formValidatesEveryField() {
  QWidget form;
  auto* lay = new QVBoxLayout(&form);
  Obs<QString> a, b(QStringLiteral("ok"));
  // The first field is empty and fails, the second holds "ok" and passes, and the third has no
  // validator, so it never fails.
  auto* first = new TextFormWidget(&a, nullptr, "手机号/邮箱", {.validator = notEmpty});
  auto* second = new TitleInputWidget("名称", 100, &b, {.validator = notEmpty});
  auto* third = new TitleInputWidget("备注", 100, nullptr);  // no validator
  lay->addWidget(first);
  lay->addWidget(second);
  lay->addWidget(third);

  QVERIFY(!validateForm(&form));
  QCOMPARE(first->errorText(), QStringLiteral("必填项"));
  QCOMPARE(second->errorText(), QString());
  // No validation while typing: the message stays until the next validation.
  type(first->field()->lineEdit(), "1");
  QCOMPARE(first->errorText(), QStringLiteral("必填项"));
  QVERIFY(validateForm(&form));
  QCOMPARE(first->errorText(), QString());

  // Emptying the controller makes the second field fail on the next check. resetForm then clears
  // its message.
  b.set(QString());
  QVERIFY(!validateForm(&form));
  QCOMPARE(second->errorText(), QStringLiteral("必填项"));
  resetForm(&form);
  QCOMPARE(second->errorText(), QString());
}

// A check that fails gives focus to the first failing field in Tab order,
// whatever had it (the save button): what is typed next mends that field.
void TstInputWidgets::formFocusesTheFirstFailingField() {
  QWidget form;
  auto* lay = new QVBoxLayout(&form);
  Obs<QString> a(QStringLiteral("ok")), b, c;
  auto* first = new TitleInputWidget("名称", 100, &a, {.validator = notEmpty});
  auto* second = new TitleInputWidget("帐户", 100, &b, {.validator = notEmpty});
  auto* third = new TextFormWidget(&c, nullptr, "手机号/邮箱", {.validator = notEmpty});
  auto* save = new QPushButton("保存");
  // Made in another order than they are seen: the one seen first wins.
  lay->addWidget(first);
  lay->addWidget(third);
  lay->addWidget(second);
  lay->addWidget(save);
  form.show();
  QApplication::setActiveWindow(&form);
  QVERIFY(QTest::qWaitForWindowActive(&form));
  // Focus starts on the save button, to show that a failing check moves it away.
  save->setFocus(Qt::TabFocusReason);
  QVERIFY(!validateForm(&form));
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(third->field()->lineEdit()));
  type(third->field()->lineEdit(), "1");
  // c() reads the controller's value, so what was typed went into the failing field.
  QCOMPARE(c(), QStringLiteral("1"));
  // Passing, focus stays where it is.
  b.set(QStringLiteral("x"));
  // When every field passes, validation leaves focus on the save button.
  save->setFocus(Qt::TabFocusReason);
  QVERIFY(validateForm(&form));
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(save));
}

void TstInputWidgets::autoValidateOnEdit() {
  QWidget form;
  auto* lay = new QVBoxLayout(&form);
  auto* f = new TitleInputWidget("名称", 100, nullptr, {.validator = notEmpty});
  lay->addWidget(f);
  // With auto-validation on, every edit re-checks its field: "a" passes, and the Backspace that
  // empties it brings the message back.
  setFormAutoValidate(&form, true);
  QLineEdit* e = f->field()->lineEdit();
  type(e, "a");
  QCOMPARE(f->errorText(), QString());
  QTest::keyClick(e, Qt::Key_Backspace);
  QCOMPARE(f->errorText(), QStringLiteral("必填项"));
}

void TstInputWidgets::textFormObscureAndReadOnly() {
  Obs<QString> pwd;
  TextFormWidget hidden(&pwd, nullptr, "输入密码", {.obscure = true});
  QCOMPARE(hidden.field()->lineEdit()->echoMode(), QLineEdit::Password);
  // The trailing space is kept, so an obscured field stores exactly what was typed.
  type(hidden.field()->lineEdit(), "secret ");
  QCOMPARE(pwd.value(), QStringLiteral("secret "));  // kept as typed, not trimmed

  TextFormWidget clear(nullptr, nullptr, "手机号/邮箱");
  QCOMPARE(clear.field()->lineEdit()->echoMode(), QLineEdit::Normal);

  Obs<QString> code(QStringLiteral("1234"));
  TextFormWidget ro(&code, nullptr, "验证码", {.readOnly = true});
  // A read-only field takes no keystroke, so the controller keeps "1234".
  type(ro.field()->lineEdit(), "5");
  QCOMPARE(code.value(), QStringLiteral("1234"));
}

void TstInputWidgets::textFormAutofocus() {
  QWidget win;
  auto* lay = new QVBoxLayout(&win);
  auto* other = new QLineEdit;
  lay->addWidget(other);
  // Another line edit comes first. QTRY_VERIFY waits because the autofocus field takes focus only
  // after the window is shown.
  auto* f = new TextFormWidget(nullptr, nullptr, "手机号/邮箱", {.autofocus = true});
  lay->addWidget(f);
  win.show();
  QTRY_VERIFY(f->field()->lineEdit()->hasFocus());
}

QTEST_MAIN(TstInputWidgets)
#include "tst_input_widgets.moc"
