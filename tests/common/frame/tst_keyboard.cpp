// The keyboard on the kit's widgets and the screens of a route stack: tap
// targets and buttons on Space and Enter, the focus ring, what a screen
// focuses when shown, the order Tab follows, and Escape.
#include "common/extension/ex_focus.h"
#include "common/extension/ex_widget.h"
#include "common/frame/nav.h"
#include "common/frame/navigator.h"
#include "common/frame/registry.h"
#include "common/frame/router.h"
#include "common/style/colors.h"
#include "common/widgets/button_widget.h"
#include "support/testing.h"

#include <QChartView>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace qor;

namespace {

// A shown, active window holding `content`.
struct Window {
  QWidget w;
  explicit Window(QWidget* content) {
    auto* lay = new QVBoxLayout(&w);
    lay->addWidget(content);
    w.resize(600, 400);
    w.show();
    QApplication::setActiveWindow(&w);
  }
  bool ready() { return QTest::qWaitForWindowActive(&w); }
};

ButtonWidget* button(const QString& name, std::function<void()> fn) {
  auto* b = new ButtonWidget(ButtonWidgetType::primary, {.onPressed = std::move(fn), .text = name,
                                                         .width = 80, .height = 30});
  b->setObjectName(name);
  return b;
}

QWidget* tile(const QString& name, std::function<void()> fn) {
  auto* label = new QLabel(name);
  label->setMinimumSize(60, 30);
  QWidget* t = ex::onTap(label, std::move(fn));
  t->setObjectName(name);
  return t;
}

QLineEdit* field(const QString& name) {
  auto* e = new QLineEdit;
  e->setObjectName(name);
  return e;
}

QWidget* column(const QList<QWidget*>& ws) {
  auto* page = new QWidget;
  auto* lay = new QVBoxLayout(page);
  for (QWidget* w : ws) lay->addWidget(w);
  lay->addStretch(1);
  return page;
}

QString focusName() {
  QWidget* f = QApplication::focusWidget();
  return f ? f->objectName() : QStringLiteral("<none>");
}

// What the screens of the route tests counted.
struct Counts {
  int back = 0;
  int tapped = 0;
};
Counts counts;
QPointer<QWidget> laterPage;  // the screen whose tile comes later

QList<AppRoute> routes() {
  auto tap = [] { ++counts.tapped; };
  auto back = [] { ++counts.back; };
  return {
      // A field below a button and a tile: the field.
      {"/field", [=] { return column({button("B", back), tile("T", tap), field("F")}); }},
      // A button and a tile: the tile.
      {"/tile", [=] { return column({button("B", back), tile("T", tap)}); }},
      // A button only.
      {"/button", [=] { return column({button("B", back)}); }},
      // A button; a tile arrives once loaded (tests add it).
      {"/later",
       [=] {
         QWidget* page = column({button("B", back)});
         laterPage = page;
         return page;
       }},
      // A back arrow marked for Escape, a field.
      {"/back",
       [=] {
         QWidget* b = ex::markEscape(button("Back", back));
         return column({b, field("F")});
       }},
      // A back arrow that is not marked.
      {"/plain", [=] { return column({button("Back", back), field("F")}); }},
      // Made in the reverse of the order seen: C below, B right of A; then a
      // hidden button, a scroll area around D, a chart and a button without
      // an action.
      {"/order",
       [=] {
         auto* page = new QWidget;
         QWidget* c = button("C", tap);
         QWidget* b = button("B", tap);
         QWidget* a = button("A", tap);
         QWidget* hidden = button("Hidden", tap);
         hidden->hide();
         auto* area = new QScrollArea;
         area->setObjectName("Area");
         area->setWidgetResizable(true);
         area->setWidget(column({button("D", tap)}));
         auto* chart = new QChartView;
         chart->setObjectName("Chart");
         auto* inert = new ButtonWidget(ButtonWidgetType::primary, {.text = "Inert"});
         inert->setObjectName("Inert");
         auto* grid = new QGridLayout(page);
         grid->addWidget(a, 0, 0);
         grid->addWidget(b, 0, 1);
         grid->addWidget(hidden, 0, 2);
         grid->addWidget(c, 1, 0);
         grid->addWidget(inert, 1, 1);
         grid->addWidget(area, 2, 0);
         grid->addWidget(chart, 2, 1);
         return page;
       }},
  };
}

}  // namespace

class TstKeyboard : public QObject {
  Q_OBJECT
  Router* router = nullptr;
  std::unique_ptr<Window> window;

  void openRoute(const QString& route) {
    Nav::offAll(route);
    QCoreApplication::processEvents();
  }

  // A window whose only screen holds a button (`side`) beside an area's own
  // navigator `id` made by `generate`; shown and opened.
  void openArea(const QString& side, int id, Navigator::Generate generate) {
    QList<AppRoute> rs{{"/", [=] {
                          auto* page = new QWidget;
                          auto* lay = new QHBoxLayout(page);
                          lay->addWidget(button(side, [] {}));
                          lay->addWidget(new Navigator(id, generate));
                          return page;
                        }}};
    Nav::reset();
    window.reset();
    router = new Router(rs);
    window = std::make_unique<Window>(router);
    QVERIFY(window->ready());
    openRoute("/");
  }

 private slots:
  void init() {
    counts = {};
    router = new Router(routes());
    window = std::make_unique<Window>(router);
    QVERIFY(window->ready());
  }
  void cleanup() {
    Nav::reset();
    window.reset();
    Registry::reset();
    test::flushDeletes();
  }

  // ---- tap targets ----

  void tapTargetTakesTabAndTapsOnSpaceAndEnter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("taps");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
  }
  void tapTargetTakesTabAndTapsOnSpaceAndEnter() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, taps);
    int tapped = 0;
    QLineEdit* f = field("F");
    QWidget* t = tile("T", [&] { ++tapped; });
    Window win(column({f, t}));
    QVERIFY(win.ready());
    f->setFocus();
    QTest::keyClick(f, Qt::Key_Tab);
    QCOMPARE(focusName(), QString("T"));
    QTest::keyClick(t, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(tapped, taps);
  }

  // The ring shows over the content while the target has focus, and only then.
  void focusRingShowsWhileFocused() {
    QLineEdit* f = field("F");
    auto* content = new QLabel("content");
    content->setAutoFillBackground(true);  // an opaque content must not hide the ring
    QWidget* t = ex::inkWell(content, [] {});
    Window win(column({f, t}));
    QVERIFY(win.ready());
    f->setFocus();
    QTest::keyClick(f, Qt::Key_Tab);
    QVERIFY(t->hasFocus());
    auto* ring = t->findChild<QWidget*>("FocusRing");
    QVERIFY(ring);
    QVERIFY(ring->isVisible());
    QCOMPARE(ring->geometry(), t->rect());
    QCOMPARE(t->children().last(), ring);  // above the content
    // It is drawn: the ring's edge shows the primary colour in a grab of the target.
    const QImage img = t->grab().toImage();
    QCOMPARE(img.pixelColor(t->width() / 2, 0).rgb(), AppColors::primary().rgb());
    QTest::keyClick(t, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(f->hasFocus());
    QVERIFY(!ring->isVisible());
  }

  // Enter typed in a field inside a tap target is the field's, not a tap.
  void enterInAFieldInsideATapTargetIsNoTap() {
    int tapped = 0;
    QLineEdit* f = field("F");
    QWidget* t = ex::onTap(column({f}), [&] { ++tapped; });
    Window win(t);
    QVERIFY(win.ready());
    f->setFocus();
    QTest::keyClick(f, Qt::Key_Return);
    QTest::keyClick(f, Qt::Key_Space);
    QCOMPARE(tapped, 0);
    QCOMPARE(f->text(), QString(" "));
  }

  // What has no tap takes no focus.
  void onlyTapsTakeFocus() {
    QCOMPARE(ex::onLongPress(new QLabel, [] {})->focusPolicy(), Qt::NoFocus);
    QCOMPARE(ex::padding(new QLabel, Pad::all(3))->focusPolicy(), Qt::NoFocus);
    QVERIFY(ex::onTap(new QLabel, [] {})->focusPolicy() & Qt::TabFocus);
  }

  // ---- buttons ----

  void focusedButtonPressesOnEnterAndSpace_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
  }
  void focusedButtonPressesOnEnterAndSpace() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    int pressed = 0;
    QLineEdit* f = field("F");
    ButtonWidget* b = button("B", [&] { ++pressed; });
    Window win(column({f, b}));
    QVERIFY(win.ready());
    f->setFocus();
    QTest::keyClick(f, Qt::Key_Tab);
    QVERIFY(b->hasFocus());
    QTest::keyClick(b, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(pressed, 1);
    // A button without an action is no stop.
    auto* inert = new ButtonWidget(ButtonWidgetType::primary, {.text = "x"});
    QVERIFY(!(inert->focusPolicy() & Qt::TabFocus));
    delete inert;
  }

  // ---- what a shown screen focuses ----

  void shownScreenFocusesFieldElseTileElseControl_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("focused");
    QTest::newRow("a field") << "/field" << "F";
    QTest::newRow("a tile, no field") << "/tile" << "T";
    QTest::newRow("a button only") << "/button" << "B";
  }
  void shownScreenFocusesFieldElseTileElseControl() {
    QFETCH(QString, route);
    QFETCH(QString, focused);
    openRoute("/button");
    QTRY_COMPARE(focusName(), QString("B"));
    // After a screen change, too.
    (void)Nav::to(route);
    QTRY_COMPARE(focusName(), focused);
    QVERIFY(router->currentWidget()->isAncestorOf(QApplication::focusWidget()));
  }

  // A tile that appears once the screen has loaded takes focus from the
  // control that held it meanwhile.
  void tileArrivingLaterTakesFocus() {
    openRoute("/later");
    QTRY_COMPARE(focusName(), QString("B"));
    QVERIFY(laterPage);
    laterPage->layout()->addWidget(tile("T", [] {}));
    QTRY_COMPARE(focusName(), QString("T"));
  }

  // Focus the person moved meanwhile stays where they put it.
  void tileArrivingLaterLeavesMovedFocus() {
    openRoute("/later");
    QTRY_COMPARE(focusName(), QString("B"));
    laterPage->layout()->addWidget(button("B2", [] {}));
    QCoreApplication::processEvents();
    QCOMPARE(focusName(), QString("B"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusName(), QString("B2"));
    laterPage->layout()->addWidget(tile("T", [] {}));
    QTest::qWait(50);
    QCOMPARE(focusName(), QString("B2"));
  }

  // Inside an area's navigator: the tile pressed opens a screen whose field
  // comes once it has loaded. Hiding the tile hands focus out of the area
  // (to the bar beside it); the field, when it comes, still takes it.
  void fieldArrivingLaterInANestedScreenTakesFocus() {
    QPointer<QWidget> info;
    openArea("Bar", 78, [&](const QString& route) -> QWidget* {
      if (route == "/info") return info = column({});
      return column({tile("T", [] {})});
    });
    QTRY_COMPARE(focusName(), QString("T"));
    (void)Nav::to(78, "/info");
    QTRY_VERIFY(info && info->isVisible());
    QTRY_VERIFY(focusName() != QString("T"));
    info->layout()->addWidget(field("F"));
    QTRY_COMPARE(focusName(), QString("F"));
  }

  // ---- Tab ----

  // Tab goes as the eye reads, skipping what does not show or does nothing,
  // and into a scroll area's content; Shift+Tab goes back; both wrap round.
  void tabFollowsTheVisualOrder() {
    openRoute("/order");
    QTRY_COMPARE(focusName(), QString("A"));
    QStringList forward;
    for (int i = 0; i < 4; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      forward << focusName();
    }
    QCOMPARE(forward, (QStringList{"B", "C", "D", "A"}));
    QStringList backward;
    for (int i = 0; i < 4; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      backward << focusName();
    }
    QCOMPARE(backward, (QStringList{"D", "C", "B", "A"}));
  }

  // Inside an area's own navigator, Tab still runs over the whole screen.
  void tabLeavesANestedNavigator() {
    openArea("Rail", 77, [](const QString&) -> QWidget* {
      return column({field("Inner1"), field("Inner2")});
    });
    QTRY_COMPARE(focusName(), QString("Inner1"));
    QStringList order;
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << focusName();
    }
    QCOMPARE(order, (QStringList{"Inner2", "Rail", "Inner1"}));
  }

  // ---- Escape ----

  void escapeDoesWhatTheBackControlDoes_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("backs");
    QTest::newRow("marked back arrow") << "/back" << 1;
    QTest::newRow("no marked control") << "/plain" << 0;
  }
  void escapeDoesWhatTheBackControlDoes() {
    QFETCH(QString, route);
    QFETCH(int, backs);
    openRoute(route);
    QTRY_COMPARE(focusName(), QString("F"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(counts.back, backs);
  }

  // A dialog over the screen: Escape cancels the dialog, not the screen.
  void escapeInADialogCancelsTheDialog() {
    openRoute("/back");
    QTRY_COMPARE(focusName(), QString("F"));
    QDialog dlg(&window->w);
    auto* ok = new QLineEdit(&dlg);
    ok->setObjectName("DialogField");
    int result = -1;
    QTimer::singleShot(0, &dlg, [&] {
      QTRY_VERIFY(dlg.isVisible());
      ok->setFocus();
      QTest::keyClick(ok, Qt::Key_Escape);
    });
    result = dlg.exec();
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(counts.back, 0);
  }
};

QTEST_MAIN(TstKeyboard)
#include "tst_keyboard.moc"
