// The item editor and its options editor, edited through their widgets and
// read back from the controller's model: options land in the live item at
// once, the confirm writes the fields and numbers the options, at most seven
// options can be added, and a jump to the main line warns.
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "common/components/awe/awe_controller.h"
#include "common/components/awe/awe_edit_opts_widget.h"
#include "common/components/awe/awe_edit_widget.h"
#include "common/utils/loading.h"
#include "common/widgets/text_field.h"
#include "common/widgets/widgets.h"

using namespace qor;

namespace {

// Runs the queued work of the last action: replaced widgets are deleted,
// new ones shown.
void flush() {
  // Posted events run first, since they can queue further deletions; the DeferredDelete pass then
  // destroys the replaced widgets, so findChildren stops returning them.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts the toasts that show.
class Toasts : public LoadingView {
 public:
  // Toast texts in the order they were shown, so a test can count repeats of one message.
  QStringList shown;
  void render(const LoadingState& s) override {
    // Other kinds of state, such as errors, are ignored, so counts cover toasts only.
    if (s.kind == LoadingState::Kind::toast) shown << s.text;
  }
};

template <class W = QWidget>
W* child(QWidget* root, const QString& name) {
  // Warns rather than fails, so the caller's own check reports which name was missing.
  auto* w = root->findChild<W*>(name);
  if (!w) qWarning("no child named %s", qPrintable(name));
  return w;
}

// Children that are shown (replaced ones wait hidden for their deletion).
template <class W>
QList<W*> shownChildren(QWidget* root, const QString& name = {}) {
  flush();
  QList<W*> out;
  // Hidden widgets are skipped: replaced widgets still waiting for deletion, and parts of closed
  // forms.
  for (W* w : root->findChildren<W*>(name))
    if (w->isVisibleTo(root)) out << w;
  return out;
}

void click(QWidget* root, const QString& name) {
  // Clicks the first shown button with that name. A failed QVERIFY2 returns from click only, but
  // the failure is still recorded for the test.
  auto list = shownChildren<detail::RaisedButton>(root, name);
  QVERIFY2(!list.isEmpty(), qPrintable("no button " + name));
  list.first()->click();
}

QStringList optionLabels(QWidget* root) {
  QStringList out;
  for (auto* r : shownChildren<RadioWidgetBase>(root)) out << r->label();
  return out;
}

QLineEdit* edit(QWidget* root, const QString& field) {
  // The line edit of the first shown TitleInputWidget with that name, or null if no such field is
  // shown.
  for (auto* f : shownChildren<TitleInputWidget>(root, field))
    if (f->field()->lineEdit()) return f->field()->lineEdit();
  return nullptr;
}

// A controller holding one topic with one new item of `tp`, and an editor
// for it hosted the way the editor view does.
struct Fixture {
  // The fixture owns the controller, and the host owns the editor as its parent. done counts
  // confirm callbacks.
  AweController c;
  std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
  AweEditWidget* editor = nullptr;
  int done = 0;

  // The main line gets one new item of tp, and that item is selected before the editor is built.
  explicit Fixture(AweTp tp) {
    c.onAddTopic(TopicTp::main);
    c.onAddAwe(tp);
    build();
  }
  void build() {
    // The previous editor is deleted first, as a host rebuild would do; the new one reads the
    // selected item afresh.
    delete editor;
    // The editor gets a source for the selected item, a confirm callback that counts and then
    // forwards to onDoneAwe, and the controller's optsDraft, where the add-option form keeps its
    // state across rebuilds.
    editor = new AweEditWidget(
        c.selectedAweSource(),
        [this](const AweModel& a) {
          ++done;
          c.onDoneAwe(a);
        },
        &c.optsDraft, host.get());
    // The host is shown so that the editor's children count as visible to shownChildren.
    host->show();
  }
  // Reads through c.awe(), so it returns the controller's current copy rather than what the editor
  // shows.
  const AweModel& item() const { return *c.awe(); }
};

// Types `text` into the field key by key, as the user would (QTest's key
// clicks know ASCII only).
void typeText(QWidget* field, const QString& text) {
  // Each character goes as one press and one release that carry it as text, so non-ASCII input
  // reaches the field as typed.
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(field, &release);
  }
}

}  // namespace

class TstAweEditWidget : public QObject {
  Q_OBJECT
  Toasts toasts;

 private slots:
  // A fresh Toasts view is installed for every test and its record emptied.
  void init() {
    Loading::resetForTest();
    Loading::setView(&toasts);
    toasts.shown.clear();
  }
  void cleanup() {
    // The view is unset before the next test, and leftover widgets are deleted.
    Loading::setView(nullptr);
    flush();
  }

  // A new indicator item fills all three fields. Typed text stays in the editor until confirm, and
  // a rebuild refills the fields from the unchanged item.
  void fieldsAreFilledFromTheItemOnEveryBuild() {
    Fixture f(AweTp::indicator);
    QCOMPARE(edit(f.editor, "titleField")->text(), QStringLiteral("新指标题"));
    QCOMPARE(edit(f.editor, "unitField")->text(), QStringLiteral("mL"));
    QCOMPARE(edit(f.editor, "rangeField")->text(), QStringLiteral("80-120"));
    typeText(edit(f.editor, "titleField"), "x");
    QCOMPARE(f.editor->titleCtl().value(), QStringLiteral("新指标题x"));
    QCOMPARE(f.item().title, QStringLiteral("新指标题"));  // not confirmed
    f.build();                                             // the host rebuilds
    QCOMPARE(edit(f.editor, "titleField")->text(), QStringLiteral("新指标题"));
  }

  void confirmWritesTheFieldsIntoTheModel() {
    Fixture f(AweTp::indicator);
    QSignalSpy rebuilt(&f.c, &Controller::updated);
    edit(f.editor, "titleField")->setText(QString());
    typeText(edit(f.editor, "titleField"), "身高");
    edit(f.editor, "unitField")->selectAll();
    // The unit is emptied: it is stored as a present empty string, yet encode() leaves it out of
    // the JSON.
    QTest::keyClick(edit(f.editor, "unitField"), Qt::Key_Backspace);
    edit(f.editor, "rangeField")->selectAll();
    typeText(edit(f.editor, "rangeField"), "150-190");
    click(f.editor, "confirm");
    QCOMPARE(f.done, 1);
    // One confirm gives one callback and one updated.
    QCOMPARE(rebuilt.size(), 1);
    QCOMPARE(f.item().title, QStringLiteral("身高"));
    QCOMPARE(f.item().unit, std::optional<QString>(QString()));
    QCOMPARE(f.item().range, std::optional<QString>(QStringLiteral("150-190")));
    QCOMPARE(f.item().encode(),
             QStringLiteral(R"({"id":"1","tp":1,"title":"身高","range":"150-190"})"));
  }

  void titleIsLimitedToTwentyCharacters() {
    Fixture f(AweTp::text);
    auto* e = edit(f.editor, "titleField");
    e->clear();
    // Twenty-five characters are typed, and only the first twenty reach the item.
    typeText(e, QString(25, QLatin1Char('a')));
    click(f.editor, "confirm");
    QCOMPARE(f.item().title, QString(20, QLatin1Char('a')));
  }

  void newChoiceItemAddsAnOptionIntoTheLiveItem() {
    Fixture f(AweTp::choice);
    // A new choice item shows its one option with the add form closed.
    QCOMPARE(optionLabels(f.editor), QStringList{"是"});
    QVERIFY(shownChildren<QWidget>(f.editor, "opField").isEmpty());
    click(f.editor, "toggleAdd");
    // Opening the form fills the option field with a default text.
    QCOMPARE(edit(f.editor, "opField")->text(), QStringLiteral("否"));
    click(f.editor, "confirmAdd");
    // In the controller's item at once, before any confirm of the item editor.
    QCOMPARE(f.item().opts.size(), 2);
    // The added option carries an id at once while the first keeps its empty one; only the item
    // editor's confirm renumbers all options 1..n.
    QCOMPARE(f.item().opts[0].id, QString());
    QCOMPARE(f.item().opts[1].id, QStringLiteral("1"));
    QCOMPARE(f.item().opts[1].op, QStringLiteral("否"));
    QVERIFY(!f.item().opts[1].ex);
    QCOMPARE(f.done, 0);
    QCOMPARE(optionLabels(f.editor), (QStringList{"是", "否"}));
    // The form closed, its fields emptied.
    QVERIFY(shownChildren<QWidget>(f.editor, "opField").isEmpty());
    // The draft lives in the controller, so its reset proves the form closed and emptied.
    QVERIFY(!f.c.optsDraft.adding);
    QCOMPARE(f.c.optsDraft.op.value(), QString());
    click(f.editor, "confirm");
    QCOMPARE(f.item().opts[0].id, QStringLiteral("1"));
    QCOMPARE(f.item().opts[1].id, QStringLiteral("2"));
  }

  // A typed jump of 3 shows as a bracketed branch label with that number, while an option whose ex
  // is an empty string gets no jump text at all.
  void optionWithAJump() {
    Fixture f(AweTp::choice);
    click(f.editor, "toggleAdd");
    auto* op = edit(f.editor, "opField");
    op->selectAll();
    typeText(op, "偶尔");
    typeText(edit(f.editor, "exField"), "3");
    click(f.editor, "confirmAdd");
    QCOMPARE(f.item().opts.last().ex, std::optional<QString>(QStringLiteral("3")));
    const auto jumps = shownChildren<TextWidget>(f.editor, "jump");
    QCOMPARE(jumps.size(), 1);  // "是" has no jump
    QCOMPARE(jumps[0]->text(), QStringLiteral("[分支#3]"));
    QCOMPARE(AweEditOptsWidget::jumpText(AweOptx{.id = "1", .op = "x", .ex = QString()}),
             QString());
  }

  // confirmAdd is shown only while the add form is open and its option text is not empty.
  void confirmButtonFollowsTheOptionText() {
    Fixture f(AweTp::choice);
    QVERIFY(shownChildren<QWidget>(f.editor, "confirmAdd").isEmpty());
    click(f.editor, "toggleAdd");
    QCOMPARE(shownChildren<QWidget>(f.editor, "confirmAdd").size(), 1);
    auto* op = edit(f.editor, "opField");
    op->setFocus();
    op->selectAll();
    QTest::keyClick(op, Qt::Key_Backspace);
    QVERIFY(shownChildren<QWidget>(f.editor, "confirmAdd").isEmpty());
    // The line edit stays the same widget while the button comes and goes, so typing keeps its
    // focus.
    QCOMPARE(edit(f.editor, "opField"), op);  // the field stays while typing
    typeText(op, "z");
    QCOMPARE(shownChildren<QWidget>(f.editor, "confirmAdd").size(), 1);
    // A second toggleAdd closes the form without adding the option.
    click(f.editor, "toggleAdd");  // cancel
    QVERIFY(shownChildren<QWidget>(f.editor, "opField").isEmpty());
    QCOMPARE(f.item().opts.size(), 1);
  }

  void deleteRemovesTheOptionFromTheLiveItem() {
    Fixture f(AweTp::choice);
    // Options written straight into the model show up after a rebuild, one delete button each.
    f.c.tops[0].awes[0].opts << AweOptx{.id = "2", .op = "否", .ex = std::nullopt}
                             << AweOptx{.id = "3", .op = "不知道", .ex = QStringLiteral("2")};
    f.build();
    const auto dels = shownChildren<detail::RaisedButton>(f.editor, "delOpt");
    QCOMPARE(dels.size(), 3);
    // Deleting the middle option removes it from the live item at once, without a confirm.
    dels[1]->click();
    QCOMPARE(f.item().opts.size(), 2);
    QCOMPARE(f.item().opts[1].op, QStringLiteral("不知道"));
    QCOMPARE(optionLabels(f.editor), (QStringList{"是", "不知道"}));
  }

  void atMostSevenOptions() {
    Fixture f(AweTp::choice);
    // Options 2..7 are added one at a time. After the seventh the add button is gone, even after a
    // rebuild, and deleting one option brings it back.
    for (int n = 2; n <= 7; ++n) {
      click(f.editor, "toggleAdd");
      typeText(edit(f.editor, "opField"), QString::number(n));
      click(f.editor, "confirmAdd");
      QCOMPARE(f.item().opts.size(), n);
    }
    QVERIFY(shownChildren<QWidget>(f.editor, "toggleAdd").isEmpty());
    f.build();
    QVERIFY(shownChildren<QWidget>(f.editor, "toggleAdd").isEmpty());
    shownChildren<detail::RaisedButton>(f.editor, "delOpt").first()->click();
    QCOMPARE(f.item().opts.size(), 6);
    QCOMPARE(shownChildren<QWidget>(f.editor, "toggleAdd").size(), 1);
  }

  // The warning shows whenever the field text after a keystroke is "0" or "1". So "10" warns once,
  // at its first digit, while "2" and "21" never do. Letters are dropped, so "a1" arrives as "1".
  void jumpWarning_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("warnings");
    QTest::newRow("0") << "0" << 1;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("10, warned at its first digit") << "10" << 1;
    QTest::newRow("2") << "2" << 0;
    QTest::newRow("21") << "21" << 0;
    QTest::newRow("letters dropped, then 1") << "a1" << 1;
  }
  void jumpWarning() {
    QFETCH(QString, typed);
    QFETCH(int, warnings);
    Fixture f(AweTp::choice);
    click(f.editor, "toggleAdd");
    typeText(edit(f.editor, "exField"), typed);
    QCOMPARE(toasts.shown.count(AweEditOptsWidget::kJumpWarning), warnings);
    // Only the jump warning is shown, and exactly as often as the row expects.
    QCOMPARE(toasts.shown.size(), warnings);
    // The text stays in the field.
    QCOMPARE(edit(f.editor, "exField")->text(),
             QString(typed).remove(QRegularExpression("[^0-9.]")));
  }

  // The form's state lives in optsDraft, so it survives a rebuild and a change of item. The option
  // then goes into the item shown now, not the one the form was opened on.
  void addFormSurvivesTheHostsRebuild() {
    Fixture f(AweTp::choice);
    f.c.onAddAwe(AweTp::choice);  // a second choice item, selected
    f.build();
    click(f.editor, "toggleAdd");
    typeText(edit(f.editor, "opField"), "!");
    f.c.onTapAwe(0);  // the host selects another choice item and rebuilds
    f.build();
    // The default text with the typed "!" appended.
    QCOMPARE(edit(f.editor, "opField")->text(), QStringLiteral("否!"));
    click(f.editor, "confirmAdd");
    QCOMPARE(f.c.tops[0].awes[0].opts.size(), 2);  // into the item now shown
    QCOMPARE(f.c.tops[0].awes[1].opts.size(), 1);
  }

  void editorOfAGoneItemDoesNothing() {
    Fixture f(AweTp::choice);
    // Once the item is gone, confirm and toggleAdd do nothing, and done stays 0.
    f.c.setTops({});
    click(f.editor, "confirm");
    click(f.editor, "toggleAdd");
    QCOMPARE(f.done, 0);
    // An editor given an empty source builds no input fields.
    AweEditWidget none(AweSource{}, {});
    QVERIFY(none.findChildren<TitleInputWidget*>().isEmpty());
  }
};

// The tests show widgets, so they need a full QApplication.
QTEST_MAIN(TstAweEditWidget)
#include "tst_awe_edit_widget.moc"
