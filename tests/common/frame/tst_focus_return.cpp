// Where focus goes back to after the blocking overlay of a save, and Escape on
// a screen whose controller holds unsaved edits.
#include "common/extension/ex_focus.h"
#include "common/extension/ex_widget.h"
#include "common/frame/controller.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/frame/router.h"
#include "common/frame/view_binding.h"
#include "common/utils/loading.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/overlay_widget.h"
#include "common/widgets/paged_list.h"
#include "support/testing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

using namespace qor;

namespace {

class EditController : public Controller {
 public:
  bool edited = false;
  bool hasUnsavedEdits() const override { return edited; }
};

ButtonWidget* button(const QString& name, std::function<void()> fn) {
  auto* b = new ButtonWidget(ButtonWidgetType::primary,
                             {.onPressed = std::move(fn), .text = name, .width = 80, .height = 30});
  b->setObjectName(name);
  return b;
}

QLineEdit* field(const QString& name) {
  auto* e = new QLineEdit;
  e->setObjectName(name);
  return e;
}

QString focusName() {
  QWidget* f = QApplication::focusWidget();
  return f ? f->objectName() : QStringLiteral("<none>");
}

// The controllers of the screens below, made anew by each test.
EditController* screenCtl = nullptr;
EditController* tabCtl = nullptr;
int backs = 0;
// The form part's controls: "Save" and "Other", or only "Other" once saved.
bool saveGoes = false;
// The list of "/rows", to be reloaded while a screen covers it.
QPointer<PagedList> rowsList;
// "Save" is made disabled (its action runs).
bool saveOff = false;

QList<AppRoute> routes() {
  return {
      // A back arrow marked for Escape, a field, and a part (rebuilt by its
      // controller) holding the save button.
      {"/edit",
       [] {
         auto* page = new QWidget;
         auto* lay = new QVBoxLayout(page);
         lay->addWidget(ex::markEscape(button("Back", [] { ++backs; })));
         lay->addWidget(field("Name"));
         auto* parts = new PartSet(page, screenCtl);
         lay->addWidget(parts->box("form", [] {
           auto* form = new QWidget;
           form->setObjectName("Form");
           auto* row = new QVBoxLayout(form);
           if (!saveGoes) {
             auto* save = button("Save", [] {});
             save->setEnabled(!saveOff);
             row->addWidget(save);
           }
           row->addWidget(button("Other", [] {}));
           return form;
         }));
         // A tab of the screen with its own controller.
         auto* tab = new QWidget;
         tab->setObjectName("Tab");
         auto* tl = new QVBoxLayout(tab);
         tl->addWidget(field("TabField"));
         new PartSet(tab, tabCtl);
         lay->addWidget(tab);
         lay->addStretch(1);
         return page;
       }},
      // Three tiles that open "/detail"; a field above them.
      {"/list",
       [] {
         auto* page = new QWidget;
         auto* lay = new QVBoxLayout(page);
         lay->addWidget(field("Search"));
         for (int i = 0; i < 3; ++i) {
           auto* label = new QLabel(QString("row %1").arg(i));
           label->setMinimumSize(80, 30);
           QWidget* t = ex::onTap(label, [] { (void)Nav::to("/detail"); });
           t->setObjectName(QString("Row%1").arg(i));
           lay->addWidget(t);
         }
         lay->addStretch(1);
         return page;
       }},
      // The same list as rows of one name, each opening "/detail".
      {"/rows",
       [] {
         auto* page = new QWidget;
         auto* lay = new QVBoxLayout(page);
         lay->addWidget(field("Search"));
         rowsList = new PagedList([](int i) {
           auto* label = new QLabel(QString("row %1").arg(i));
           label->setMinimumSize(80, 30);
           QWidget* t = ex::onTap(label, [] { (void)Nav::to("/detail"); });
           t->setObjectName("Row");
           return t;
         });
         rowsList->setCount(3);
         lay->addWidget(rowsList, 1);
         return page;
       }},
      {"/detail",
       [] {
         auto* page = new QWidget;
         auto* lay = new QVBoxLayout(page);
         lay->addWidget(ex::markEscape(button("DetailBack", [] { Nav::back(); })));
         lay->addWidget(field("DetailField"));
         return page;
       }},
  };
}

// A list of built rows, each with a name and an action button.
QWidget* actionRow(int i) {
  auto* row = new QWidget;
  row->setObjectName("Row");
  auto* lay = new QHBoxLayout(row);
  lay->addWidget(new QLabel(QString("row %1").arg(i)));
  lay->addWidget(button("Act", [] {}));
  return row;
}

}  // namespace

class TstFocusReturn : public QObject {
  Q_OBJECT
  std::unique_ptr<QWidget> window;
  Router* router = nullptr;
  OverlayWidget* overlay = nullptr;

  QWidget* find(const QString& name) const { return window->findChild<QWidget*>(name); }

 private slots:
  void initTestCase() { Loading::setTimeScaleForTest(0.1); }
  void init() {
    Loading::resetForTest();
    backs = 0;
    saveGoes = false;
    saveOff = false;
    screenCtl = new EditController;
    tabCtl = new EditController;
    window = std::make_unique<QWidget>();
    auto* lay = new QVBoxLayout(window.get());
    router = new Router(routes());
    lay->addWidget(router);
    overlay = new OverlayWidget(window.get());
    window->resize(600, 400);
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    Nav::offAll("/edit");
    QTRY_COMPARE(focusName(), QString("Name"));
  }
  void cleanup() {
    Nav::reset();
    window.reset();
    delete screenCtl;
    delete tabCtl;
    Registry::reset();
    test::flushDeletes();
  }

  // ---- after the overlay ----

  // A save runs with the overlay blocking; meanwhile the control that saved
  // stays, its part is made anew, or it goes altogether. Afterwards focus is
  // on a shown control of the screen, and keys reach it.
  void focusComesBackAfterTheOverlay_data() {
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("focused");
    QTest::newRow("nothing changes") << "none" << "Save";
    QTest::newRow("its part is made anew") << "rebuild" << "Save";
    QTest::newRow("its part is made anew without it") << "rebuildWithout" << "Other";
    QTest::newRow("it is deleted") << "delete" << "Name";
  }
  void focusComesBackAfterTheOverlay() {
    QFETCH(QString, meanwhile);
    QFETCH(QString, focused);
    QPointer<QWidget> save = find("Save");
    save->setFocus();
    QCOMPARE(focusName(), QString("Save"));

    Loading::show();
    QVERIFY(overlay->isBlockingInput());
    if (meanwhile == "rebuild" || meanwhile == "rebuildWithout") {
      saveGoes = meanwhile == "rebuildWithout";
      screenCtl->update({"form"});
      QTRY_VERIFY(!save);  // the old copy is gone
      test::drainEvents();
    } else if (meanwhile == "delete") {
      delete save.data();
    }
    Loading::success();
    test::await(Loading::dismiss());
    QVERIFY(!overlay->isVisible());

    QWidget* f = QApplication::focusWidget();
    QVERIFY(f);
    QCOMPARE(f->objectName(), focused);
    QVERIFY(f->isVisible());
    if (meanwhile == "none") QCOMPARE(f, save.data());
    // Keys reach the screen again: Tab moves on from there.
    QTest::keyClick(f, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != f);
    QVERIFY(QApplication::focusWidget() != overlay);
  }

  // The focused control is disabled while its action runs (a row's buttons
  // while its record is written): focus waits on the screen, not on the
  // first control of the window ("Back" here, the app bar's "登出" in the
  // console), and comes back to the control, or to the copy a rebuild made
  // of it, once that is enabled; Tab meanwhile goes on from its place.
  void disabledControlGetsFocusBack_data() {
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("expected");
    QTest::newRow("enabled again") << "none" << "Save";
    QTest::newRow("made anew, then enabled") << "rebuild" << "Save";
    QTest::newRow("Tab meanwhile") << "tab" << "Other";
  }
  void disabledControlGetsFocusBack() {
    QFETCH(QString, meanwhile);
    QFETCH(QString, expected);
    QPointer<QWidget> save = find("Save");
    save->setFocus();
    QCOMPARE(focusName(), QString("Save"));
    save->setEnabled(false);
    QWidget* f = QApplication::focusWidget();
    QVERIFY(f);
    QVERIFY2(f != find("Back") && f != find("Name") && f->isVisible(), qPrintable(focusName()));
    QCOMPARE(ex::focusOwner(), save.data());
    test::drainEvents();
    QCOMPARE(ex::focusOwner(), save.data());
    if (meanwhile == "tab") {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(focusName(), expected);
      return;
    }
    if (meanwhile == "rebuild") {
      saveOff = true;
      screenCtl->update({"form"});
      QTRY_VERIFY(!save);
      test::drainEvents();
      QVERIFY(QApplication::focusWidget() != find("Back"));
      saveOff = false;
      screenCtl->update({"form"});
    } else {
      save->setEnabled(true);
    }
    QTRY_COMPARE(focusName(), expected);
    QVERIFY(QApplication::focusWidget()->isEnabled());
  }

  // A field typed in before the save keeps focus and takes the next keys.
  void fieldKeepsTypingAfterTheOverlay() {
    auto* name = qobject_cast<QLineEdit*>(find("Name"));
    QTest::keyClicks(name, "ab");
    Loading::show();
    screenCtl->update({"form"});
    test::await(Loading::dismiss());
    QCOMPARE(focusName(), QString("Name"));
    QTest::keyClicks(QApplication::focusWidget(), "c");
    QCOMPARE(name->text(), QString("abc"));
  }

  // ---- rows made anew, and coming back ----

  // A list that rebuilds its rows while a row's button has focus (the row
  // was acted on and the list reloaded): focus goes to the same button of
  // the row now in its place, or of the row above when the list got
  // shorter, never out of the list.
  void rebuiltRowsKeepFocus_data() {
    QTest::addColumn<int>("focusedRow");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<int>("expectedRow");
    QTest::newRow("same count") << 1 << 3 << 1;
    QTest::newRow("its row went") << 2 << 2 << 1;
    QTest::newRow("one row left") << 2 << 1 << 0;
  }
  void rebuiltRowsKeepFocus() {
    QFETCH(int, focusedRow);
    QFETCH(int, rowsAfter);
    QFETCH(int, expectedRow);
    auto* list = new PagedList([](int i) { return actionRow(i); });
    list->setObjectName("List");
    auto* box = new QWidget;
    auto* lay = new QVBoxLayout(box);
    lay->addWidget(field("Above"));
    lay->addWidget(list, 1);
    QWidget win;
    auto* wl = new QVBoxLayout(&win);
    wl->addWidget(button("Logout", [] {}));  // the window's frame, first in Tab order
    wl->addWidget(box, 1);
    win.resize(400, 400);
    win.show();
    QApplication::setActiveWindow(&win);
    QVERIFY(QTest::qWaitForWindowActive(&win));
    list->setCount(3);
    QTRY_COMPARE(list->count(), 3);
    QWidget* act = list->itemAt(focusedRow)->findChild<QWidget*>("Act");
    act->setFocus();
    QVERIFY(act->hasFocus());

    list->setCount(rowsAfter);
    QWidget* f = QApplication::focusWidget();
    QVERIFY(f);
    QCOMPARE(f->objectName(), QString("Act"));
    QCOMPARE(f->parentWidget(), list->itemAt(expectedRow));
    QVERIFY(f != act);
  }

  // Back from a screen opened from a row: focus is on that row again, not
  // on the screen's first field.
  void backReturnsToTheRowOpened() {
    Nav::offAll("/list");
    QTRY_COMPARE(focusName(), QString("Search"));
    QWidget* row = find("Row2");
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, Qt::Key_Return);
    QTRY_COMPARE(focusName(), QString("DetailField"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(Nav::stack(), QStringList{"/list"});
    QTRY_COMPARE(focusName(), QString("Row2"));
    test::drainEvents();
    QCOMPARE(focusName(), QString("Row2"));
  }

  // The list reloaded while the screen opened from it showed (a save there
  // sends the list its rows anew): back, focus is on the row at the place
  // of the one opened, not on the list's first row of the same name.
  void backReturnsToTheRowOpenedInAReloadedList() {
    Nav::offAll("/rows");
    QTRY_VERIFY(rowsList && rowsList->builtCount() == 3);
    QWidget* row = rowsList->itemAt(2);
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, Qt::Key_Return);
    QTRY_COMPARE(focusName(), QString("DetailField"));
    rowsList->setCount(3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(Nav::stack(), QStringList{"/rows"});
    QTRY_COMPARE(focusName(), QString("Row"));
    test::drainEvents();
    QWidget* f = QApplication::focusWidget();
    QVERIFY(f != row);
    QCOMPARE(f, rowsList->itemAt(2));
  }

  // A save that opens the list anew in place of the screen (the stack keeps
  // the old list below): the new list starts on the row that was opened.
  void listOpenedAnewStartsOnTheRowOpened() {
    Nav::offAll("/rows");
    QTRY_VERIFY(rowsList && rowsList->builtCount() == 3);
    QPointer<PagedList> first = rowsList;
    first->itemAt(2)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first->itemAt(2), Qt::Key_Return);
    QTRY_COMPARE(focusName(), QString("DetailField"));
    Nav::off("/rows");
    QTRY_COMPARE(Nav::stack(), (QStringList{"/rows", "/rows"}));
    QTRY_VERIFY(rowsList != first && rowsList->builtCount() == 3);
    QTRY_COMPARE(focusName(), QString("Row"));
    test::drainEvents();
    QCOMPARE(QApplication::focusWidget(), rowsList->itemAt(2));
  }

  // ---- Escape ----

  void escapeNeverLeavesUnsavedEdits_data() {
    QTest::addColumn<bool>("screenEdited");
    QTest::addColumn<bool>("tabEdited");
    QTest::addColumn<bool>("tabHidden");
    QTest::addColumn<int>("backsByEscape");
    QTest::newRow("nothing edited") << false << false << false << 1;
    QTest::newRow("the screen edited") << true << false << false << 0;
    QTest::newRow("a tab of it edited") << false << true << false << 0;
    QTest::newRow("a hidden tab edited") << false << true << true << 1;
  }
  void escapeNeverLeavesUnsavedEdits() {
    QFETCH(bool, screenEdited);
    QFETCH(bool, tabEdited);
    QFETCH(bool, tabHidden);
    QFETCH(int, backsByEscape);
    auto* name = qobject_cast<QLineEdit*>(find("Name"));
    QTest::keyClicks(name, "typed");
    name->selectAll();
    screenCtl->edited = screenEdited;
    tabCtl->edited = tabEdited;
    if (tabHidden) find("Tab")->hide();

    QTest::keyClick(name, Qt::Key_Escape);
    QCOMPARE(backs, backsByEscape);
    if (backsByEscape == 0) {
      // The screen and what was typed stay; the selection goes.
      QCOMPARE(name->text(), QString("typed"));
      QVERIFY(!name->hasSelectedText());
      QCOMPARE(focusName(), QString("Name"));
      // The back arrow still leaves.
      static_cast<ButtonWidget*>(find("Back"))->click();
      QCOMPARE(backs, 1);
    }
  }
};

QTEST_MAIN(TstFocusReturn)
#include "tst_focus_return.moc"
