// ButtonWidget types and constructors, inert buttons, and ButtonAweWidget.
#include "common/style/colors.h"
#include "common/widgets/button_awe_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/text_widget.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QtTest>

using namespace qor;

// Registers the enum so it can serve as a test data column.
Q_DECLARE_METATYPE(qor::ButtonWidgetType)

namespace {

// Counts the clicks that reach it (what is under an inert button).
class ClickCounter : public QWidget {
 public:
  int clicks = 0;

 protected:
  // Counts releases, so one click landing on this widget adds exactly one.
  void mouseReleaseEvent(QMouseEvent*) override { ++clicks; }
};

}  // namespace

class TstButtonWidget : public QObject {
  Q_OBJECT

 private slots:
  void typeLook_data();
  void typeLook();
  void pressCallsOnce();
  void inertButtonLetsTapsThrough();
  void primaryShowsTextInOnPrimary();
  void namedConstructors_data();
  void namedConstructors();
  void aweButtons_data();
  void aweButtons();
  void aweSelectedFill();
};

void TstButtonWidget::typeLook_data() {
  QTest::addColumn<ButtonWidgetType>("type");
  // -1 leaves the radius option unset, so the type's default applies.
  QTest::addColumn<int>("radius");  // -1: none given
  QTest::addColumn<qreal>("corner");
  QTest::addColumn<QMargins>("padding");
  QTest::addColumn<bool>("border");

  using T = ButtonWidgetType;
  QTest::newRow("primary default") << T::primary << -1 << 6.0 << QMargins() << false;
  QTest::newRow("primary radius") << T::primary << 10 << 10.0 << QMargins() << false;
  // Flat buttons pad 5 on the left and right only.
  QTest::newRow("flat default") << T::flat << -1 << 3.0 << QMargins(5, 0, 5, 0) << false;
  QTest::newRow("flat radius rounds") << T::flat << 10 << 10.0 << QMargins(5, 0, 5, 0) << false;
  QTest::newRow("textIcon") << T::textIcon << -1 << 3.0 << QMargins(5, 5, 5, 5) << false;
  QTest::newRow("textFilled") << T::textFilled << -1 << 3.0 << QMargins() << false;
  // The only type with a border, drawn in the outline colour, and with corner 0 by default.
  QTest::newRow("textRoundFilled") << T::textRoundFilled << -1 << 0.0 << QMargins() << true;
  QTest::newRow("iconText") << T::iconText << -1 << 3.0 << QMargins(5, 5, 5, 5) << false;
  // The toolkit's shape (a stadium: round on a 30 x 30 box) whatever the radius.
  QTest::newRow("icon default") << T::icon << -1 << 15.0 << QMargins() << false;
  // 15 is half of the 30-pixel box, whatever radius is given.
  QTest::newRow("icon ignores radius") << T::icon << 10 << 15.0 << QMargins() << false;
}

void TstButtonWidget::typeLook() {
  QFETCH(ButtonWidgetType, type);
  QFETCH(int, radius);
  QFETCH(qreal, corner);
  QFETCH(QMargins, padding);
  QFETCH(bool, border);

  // Fixed at 30 x 30 so the icon type's stadium radius works out to 15.
  ButtonWidgetOptions o{.onPressed = [] {}, .text = "x", .width = 30, .height = 30};
  if (radius >= 0) o.radius = radius;
  ButtonWidget b(type, o);
  QCOMPARE(b.type(), type);
  QCOMPARE(b.size(), QSize(30, 30));
  QCOMPARE(b.cornerRadius(), corner);
  QCOMPARE(b.layout()->contentsMargins(), padding);
  QCOMPARE(b.look().borderColor.has_value(), border);
  if (border) QCOMPARE(*b.look().borderColor, AppColors::outline());
  // Primary fills with the primary colour; every other type is transparent here because no colour
  // is given.
  if (type == ButtonWidgetType::primary) QCOMPARE(b.background(), AppColors::primary());
  else QCOMPARE(b.background().alpha(), 0);  // transparent unless a colour is given
}

void TstButtonWidget::pressCallsOnce() {
  int presses = 0;
  ButtonWidget b(ButtonWidgetType::primary,
                 {.onPressed = [&] { ++presses; }, .text = "登录", .width = 120, .height = 40});
  b.show();
  QVERIFY(!b.isInert());
  // A mouse click and a Space key press each call onPressed exactly once.
  QTest::mouseClick(&b, Qt::LeftButton);
  QCOMPARE(presses, 1);
  QTest::keyClick(&b, Qt::Key_Space);
  QCOMPARE(presses, 2);
}

void TstButtonWidget::inertButtonLetsTapsThrough() {
  ClickCounter under;
  under.resize(200, 100);
  // The named constructor takes no callback, so the button is inert; the checks below show the
  // order radius 4, height 30, width 80.
  auto* tab = ButtonWidget::textFilled("服务", Qt::yellow, Qt::black, 4, 30, 80);
  tab->setParent(&under);
  tab->move(10, 10);
  under.show();
  QVERIFY(tab->isInert());
  // Mouse events pass through to the parent, and the button takes no focus.
  QVERIFY(tab->testAttribute(Qt::WA_TransparentForMouseEvents));
  QCOMPARE(tab->focusPolicy(), Qt::NoFocus);
  QCOMPARE(tab->background(), QColor(Qt::yellow));  // keeps its background
  QCOMPARE(tab->size(), QSize(80, 30));
  QCOMPARE(tab->cornerRadius(), 4.0);
  // A click at the tab's centre reaches the widget underneath.
  QTest::mouseClick(&under, Qt::LeftButton, {}, tab->geometry().center());
  QCOMPARE(under.clicks, 1);

  // The general constructor without onPressed is inert too; giving one later wakes it.
  ButtonWidget b(ButtonWidgetType::flat, {.child = new QWidget, .width = 40, .height = 30});
  QVERIFY(b.isInert());
  int presses = 0;
  // Giving a callback clears the inert state and makes the button clickable.
  b.setOnPressed([&] { ++presses; });
  QVERIFY(!b.isInert());
  b.show();
  QTest::mouseClick(&b, Qt::LeftButton);
  QCOMPARE(presses, 1);
}

void TstButtonWidget::primaryShowsTextInOnPrimary() {
  ButtonWidget b(ButtonWidgetType::primary, {.onPressed = [] {}, .text = "登录", .color = Qt::red});
  QCOMPARE(b.texts(), QStringList{QStringLiteral("登录")});
  auto* label = b.findChild<TextWidget*>(QStringLiteral("label"));
  QVERIFY(label);
  // The label uses onPrimary even though a colour is given; that colour becomes the background
  // instead.
  QCOMPARE(label->color(), AppColors::onPrimary());
  QCOMPARE(label->font().pixelSize(), 15);
  QCOMPARE(label->font().weight(), QFont::Medium);
  QCOMPARE(b.background(), QColor(Qt::red));
  // Without width and height the button takes its content's size.
  QCOMPARE(b.sizeHint(), label->sizeHint());
}

void TstButtonWidget::namedConstructors_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<ButtonWidgetType>("type");
  // A width of -1 means only the height is fixed and checked.
  QTest::addColumn<QSize>("fixed");  // -1: not fixed
  QTest::addColumn<QColor>("textColor");

  using T = ButtonWidgetType;
  const ColorScheme& s = AppColors::scheme();
  // Without a colour, a flat button's text uses the scheme's primary.
  QTest::newRow("flat default colour") << "flat" << T::flat << QSize(-1, 30) << s.primary;
  QTest::newRow("flat green, 90 wide") << "flatGreen" << T::flat << QSize(90, 30) << QColor(Qt::green);
  QTest::newRow("iconText") << "iconText" << T::iconText << QSize(-1, 30) << s.onPrimaryContainer;
  QTest::newRow("textIcon") << "textIcon" << T::textIcon << QSize(-1, 30) << QColor(Qt::blue);
  // The round kind is fixed at 60 x 36.
  QTest::newRow("textRoundFilled") << "round" << T::textRoundFilled << QSize(60, 36)
                                   << s.onPrimaryContainer;
}

void TstButtonWidget::namedConstructors() {
  QFETCH(QString, kind);
  QFETCH(ButtonWidgetType, type);
  QFETCH(QSize, fixed);
  QFETCH(QColor, textColor);

  int presses = 0;
  auto fn = [&] { ++presses; };
  // Owns the parentless button that each kind's named constructor returns.
  std::unique_ptr<ButtonWidget> b;
  if (kind == "flat") b.reset(ButtonWidget::flat("refresh", "刷新", fn));
  else if (kind == "flatGreen") b.reset(ButtonWidget::flat("add", "刷新", fn, {.color = Qt::green, .width = 90}));
  else if (kind == "iconText") b.reset(ButtonWidget::iconText(IconWidget::glyph("face", 20), "刷新", fn));
  else if (kind == "textIcon") b.reset(ButtonWidget::textIcon("刷新", IconWidget::glyph("expand_more", 20), fn, Qt::blue));
  else b.reset(ButtonWidget::textRoundFilled("刷新", Qt::white, fn));

  QCOMPARE(b->type(), type);
  QCOMPARE(b->texts(), QStringList{QStringLiteral("刷新")});
  // The height is always fixed, and the minimum height matches it; the width is checked only when
  // the row gives one.
  if (fixed.width() >= 0) QCOMPARE(b->width(), fixed.width());
  QCOMPARE(b->height(), fixed.height());
  QCOMPARE(b->minimumHeight(), fixed.height());
  auto* label = b->findChild<TextWidget*>(QStringLiteral("label"));
  QVERIFY(label);
  QCOMPARE(label->color(), textColor);
  // Flat buttons carry a 20-pixel icon tinted like the label and keep a transparent background.
  if (kind.startsWith("flat")) {
    auto* icon = b->findChild<IconWidget*>(QStringLiteral("icon"));
    QVERIFY(icon);
    QCOMPARE(icon->iconSize(), 20);
    QCOMPARE(icon->color(), textColor);  // glyph and text share the colour
    QCOMPARE(b->background().alpha(), 0);
  }
  if (kind == "round") {
    // The round kind has corner 5 and fills with the colour argument, white here.
    QCOMPARE(b->cornerRadius(), 5.0);
    QCOMPARE(b->background(), QColor(Qt::white));
  }
  b->show();
  QTest::mouseClick(b.get(), Qt::LeftButton);
  QCOMPARE(presses, 1);
}

void TstButtonWidget::aweButtons_data() {
  QTest::addColumn<bool>("showMove");
  QTest::addColumn<QString>("press");
  QTest::addColumn<QString>("called");
  // Each row presses one button and expects only its own callback to be recorded.
  QTest::newRow("main") << true << "main" << "pressed";
  QTest::newRow("delete") << true << "delete" << "delete";
  QTest::newRow("up") << true << "up" << "up";
  QTest::newRow("down") << true << "down" << "down";
  QTest::newRow("delete without move") << false << "delete" << "delete";
}

void TstButtonWidget::aweButtons() {
  QFETCH(bool, showMove);
  QFETCH(QString, press);
  QFETCH(QString, called);

  QStringList calls;
  ButtonAweWidget w(icons::glyph(u"note"), "模板一", Qt::blue,
                    {.showMove = showMove,
                     .onPressed = [&] { calls << "pressed"; },
                     .onDelete = [&] { calls << "delete"; },
                     .onUp = [&] { calls << "up"; },
                     .onDown = [&] { calls << "down"; }});
  w.resize(300, 40);
  w.show();
  // The up and down buttons exist only when showMove is set.
  QCOMPARE(w.upButton() != nullptr, showMove);
  QCOMPARE(w.downButton() != nullptr, showMove);
  QCOMPARE(w.deleteButton()->size(), QSize(30, 30));
  QCOMPARE(w.deleteButton()->findChild<IconWidget*>()->color(),
           QColor::fromRgba(ButtonAweWidget::kDeleteColor));
  if (showMove) {
    // Down comes before up.
    QVERIFY(w.downButton()->x() < w.upButton()->x());
    // Delete sits to the right of the move buttons.
    QVERIFY(w.upButton()->x() < w.deleteButton()->x());
  }
  // Picks the button named by the row.
  QWidget* target = press == "main"     ? static_cast<QWidget*>(w.mainButton())
                    : press == "delete" ? static_cast<QWidget*>(w.deleteButton())
                    : press == "up"     ? static_cast<QWidget*>(w.upButton())
                                        : static_cast<QWidget*>(w.downButton());
  QTest::mouseClick(target, Qt::LeftButton);
  // Exactly one callback fires, and it is the matching one.
  QCOMPARE(calls, QStringList{called});
}

void TstButtonWidget::aweSelectedFill() {
  // The selected flag switches the fill; the selected button also gets a 1.6 border in the given
  // colour and corner 3.
  ButtonAweWidget on(icons::glyph(u"note"), "a", Qt::green, {.selected = true});
  ButtonAweWidget off(icons::glyph(u"note"), "a", Qt::green, {.selected = false});
  QCOMPARE(on.mainButton()->background(), QColor::fromRgba(ButtonAweWidget::kSelectedFill));
  // An unselected main button stays transparent.
  QCOMPARE(off.mainButton()->background().alpha(), 0);
  QCOMPARE(on.mainButton()->look().borderWidth, 1.6);
  QCOMPARE(*on.mainButton()->look().borderColor, QColor(Qt::green));
  QCOMPARE(on.mainButton()->cornerRadius(), 3.0);
}

QTEST_MAIN(TstButtonWidget)
#include "tst_button_widget.moc"
