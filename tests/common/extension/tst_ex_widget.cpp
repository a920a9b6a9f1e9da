// The layout helpers on one widget: padding, sizes, alignment, painting and
// gestures, checked on laid-out widgets.
#include "common/extension/ex_datetime.h"
#include "common/extension/ex_focus.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/style/colors.h"
#include "common/style/theme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

#include <memory>

using namespace qor;

// Registers Pad with Qt's meta-type system so that QTest::addColumn<Pad> and QFETCH can carry it
// through the data rows.
Q_DECLARE_METATYPE(qor::Pad)

namespace {

// A window of `size` whose whole area is given to `content`.
std::unique_ptr<QWidget> host(QWidget* content, QSize size) {
  // The window owns the content through its layout. The window is shown before the layout is
  // activated, so every geometry the tests read afterwards is already final.
  auto w = std::make_unique<QWidget>();
  w->setObjectName("host");
  auto* lay = new QVBoxLayout(w.get());
  // Zero margins make the content's geometry start at the window's origin, so the expected
  // coordinates need no offset.
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(content);
  w->resize(size);
  w->show();
  // Runs the layout now instead of waiting for a posted event, so a test can compare geometries
  // right after host returns.
  lay->activate();
  return w;
}

// A widget the layout can neither stretch nor shrink, which gives the alignment and stack checks
// known sizes to work with.
QWidget* fixedBox(const char* name, int w, int h) {
  auto* b = new QWidget;
  b->setObjectName(name);
  b->setFixedSize(w, h);
  return b;
}

QLabel* label(const char* name, const QString& text) {
  auto* l = new QLabel(text);
  l->setObjectName(name);
  return l;
}

}  // namespace

class TestExWidget : public QObject {
  Q_OBJECT

 private slots:
  // The rows fix the precedence of the fields. Value overrides every side, and a single side
  // overrides horizontal or vertical. In "mixed", horizontal 2 gives left and right 2, top 1
  // replaces vertical 6 on the top, and bottom keeps 6, which gives (2, 1, 2, 6). A negative value
  // counts as 0.
  void padding_data() {
    QTest::addColumn<Pad>("pad");
    QTest::addColumn<QMargins>("margins");  // left, top, right, bottom
    QTest::newRow("left over horizontal") << Pad{.horizontal = 10, .left = 3} << QMargins(3, 0, 10, 0);
    QTest::newRow("value wins") << Pad{.value = 5, .left = 3} << QMargins(5, 5, 5, 5);
    QTest::newRow("vertical") << Pad{.vertical = 4} << QMargins(0, 4, 0, 4);
    QTest::newRow("mixed") << Pad{.horizontal = 2, .vertical = 6, .top = 1} << QMargins(2, 1, 2, 6);
    QTest::newRow("sides") << Pad{.left = 1, .top = 2, .right = 3, .bottom = 4} << QMargins(1, 2, 3, 4);
    QTest::newRow("none") << Pad{} << QMargins(0, 0, 0, 0);
    QTest::newRow("negative is 0") << Pad{.horizontal = -4} << QMargins(0, 0, 0, 0);
  }
  void padding() {
    QFETCH(Pad, pad);
    QFETCH(QMargins, margins);
    // The margins are first checked as pure arithmetic, then on a laid-out widget.
    QCOMPARE(pad.margins(), margins);
    auto* child = label("child", "text");
    QWidget* box = ex::padding(child, pad);
    auto win = host(ex::alignLeft(box), QSize(400, 200));
    QCOMPARE(child->geometry().left(), margins.left());
    QCOMPARE(child->geometry().top(), margins.top());
    // QRect::right() is left + width - 1, hence the extra -1. For example, a box 100 wide with the
    // child ending at x 89 leaves 100 - 89 - 1 = 10 on the right.
    QCOMPARE(box->width() - child->geometry().right() - 1, margins.right());
    QCOMPARE(box->height() - child->geometry().bottom() - 1, margins.bottom());
  }

  void constrained_data() {
    // A -1 in width or maxWidth leaves that Box field unset.
    QTest::addColumn<int>("width");      // -1: not given
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<int>("expected");   // -1: at most maxWidth
    QTest::newRow("exact") << 160 << -1 << 160;
    QTest::newRow("exact within limit") << 160 << 300 << 160;
    // The exact width 300 is above the limit 200, so the limit wins and the box is 200.
    QTest::newRow("exact held to limit") << 300 << 200 << 200;
    // With no exact width only the upper bound is checked, because the box takes whatever width it
    // likes below 100.
    QTest::newRow("limit only") << -1 << 100 << -1;
  }
  void constrained() {
    QFETCH(int, width);
    QFETCH(int, maxWidth);
    QFETCH(int, expected);
    Box b;
    if (width >= 0) b.width = width;
    if (maxWidth >= 0) b.maxWidth = maxWidth;
    // Two hundred 'W' characters ask for far more room than any width in the rows, so the Box, not
    // the text, decides the width.
    auto* text = label("long", QString(200, QLatin1Char('W')));
    QWidget* box = ex::constrained(text, b);
    // The 800-wide column must not stretch the box, otherwise the exact widths could not survive.
    // The test relies on start alignment for that.
    auto win = host(ex::toColumn({box}, {.crossAxisAlignment = CrossAxis::start}), QSize(800, 100));
    if (expected >= 0) {
      QCOMPARE(box->width(), expected);
    } else {
      QVERIFY(box->width() <= maxWidth);
    }
    // However wide its text, the label stays inside the box.
    QVERIFY(text->width() <= box->width());
  }

  void exactBoxes_data() {
    // kind selects the helper: 0 is tight, 1 is tightSize, 2 is width 70, 3 is height 44. A -1 on
    // an axis of size means that axis is not checked.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("tight") << 0 << QSize(100, 35);
    QTest::newRow("tightSize") << 1 << QSize(30, 30);
    QTest::newRow("width") << 2 << QSize(70, -1);
    QTest::newRow("height") << 3 << QSize(-1, 44);
  }
  void exactBoxes() {
    QFETCH(int, kind);
    QFETCH(QSize, size);
    auto* button = new QPushButton("保存");
    button->setObjectName("button");
    QWidget* box = kind == 0 ? ex::tight(button)
                 : kind == 1 ? ex::tightSize(button)
                 : kind == 2 ? ex::width(button, 70)
                             : ex::height(button, 44);
    auto win = host(ex::toColumn({box}), QSize(400, 300));
    if (size.width() >= 0) {
      QCOMPARE(box->width(), size.width());
      QCOMPARE(button->width(), size.width());  // the content fills it
    }
    if (size.height() >= 0) {
      QCOMPARE(box->height(), size.height());
      QCOMPARE(button->height(), size.height());
    }
  }

  void align_data() {
    QTest::addColumn<int>("kind");
    // For a 20 x 10 box in 200 x 100, vertical centring gives y = (100 - 10) / 2 = 45, right
    // alignment gives x = 200 - 20 = 180, and centring gives x = (200 - 20) / 2 = 90.
    QTest::addColumn<QPoint>("topLeft");  // of a 20 x 10 box in 200 x 100
    QTest::newRow("left") << 0 << QPoint(0, 45);
    QTest::newRow("right") << 1 << QPoint(180, 45);
    QTest::newRow("center") << 2 << QPoint(90, 45);
    QTest::newRow("top right") << 3 << QPoint(180, 0);
  }
  void align() {
    QFETCH(int, kind);
    QFETCH(QPoint, topLeft);
    QWidget* child = fixedBox("child", 20, 10);
    QWidget* box = kind == 0 ? ex::alignLeft(child)
                 : kind == 1 ? ex::alignRight(child)
                 : kind == 2 ? ex::center(child)
                             : ex::align(child, Qt::AlignTop | Qt::AlignRight);
    auto win = host(box, QSize(200, 100));
    // The alignment wrapper takes the whole window; only the child keeps its fixed size.
    QCOMPARE(box->size(), QSize(200, 100));
    QCOMPARE(child->geometry().topLeft(), topLeft);
  }

  // Its own size, left and vertically centred, cut off where it does not fit.
  void fittedBox() {
    auto* text = label("wide", QString(100, QLatin1Char('W')));
    QWidget* box = ex::fittedBox(text);
    // The 50-pixel width is far narrower than the 100-character text, which forces the overflow
    // case.
    QWidget* narrow = ex::width(box, 50);
    auto win = host(ex::toColumn({narrow}, {.crossAxisAlignment = CrossAxis::start}), QSize(400, 100));
    QCOMPARE(box->width(), 50);
    // The label keeps its own size hint instead of being squeezed to 50, so it sticks out past the
    // box, which cuts it off.
    QCOMPARE(text->size(), text->sizeHint());
    QCOMPARE(text->x(), 0);
    QVERIFY(text->width() > box->width());
  }

  void clipOval() {
    QWidget* box = ex::clipOval(fixedBox("pic", 40, 40));
    auto win = host(ex::toColumn({box}), QSize(100, 100));
    // The mask is a circle of radius 20 centred on (20, 20). The corner (1, 1) lies about 26.9
    // from the centre, so it falls outside.
    QVERIFY(!box->mask().isEmpty());
    QVERIFY(box->mask().contains(QPoint(20, 20)));
    QVERIFY(!box->mask().contains(QPoint(1, 1)));
  }

  void card() {
    // A theme is applied first, so the colours read from AppColors below are the same ones the
    // card uses.
    AppTheme::apply(false);
    QWidget* box = ex::card(label("inside", "x"));
    auto* fx = qobject_cast<QGraphicsDropShadowEffect*>(box->graphicsEffect());
    QVERIFY(fx);
    QCOMPARE(fx->offset(), QPointF(0, 3));
    QCOMPARE(fx->blurRadius(), 8.0);
    QColor expected = AppColors::outline();
    // Only the RGB part is compared; the shadow's alpha is checked on its own next.
    QCOMPARE(fx->color().rgb(), expected.rgb());
    // The tolerance absorbs rounding in the stored alpha, so an expected 0.15 may come back as,
    // for example, 0.149.
    QVERIFY(qAbs(fx->color().alphaF() - 0.15) < 0.01);
    // The background is painted: surface by default, else the given colour.
    for (const QColor& c : {QColor(), QColor(Qt::red)}) {
      QWidget* painted = ex::card(nullptr, c);
      painted->resize(20, 20);
      // grab() renders the widget off-screen, so the card is painted without ever being shown.
      const QImage img = painted->grab().toImage();
      QCOMPARE(img.pixelColor(10, 10).rgb(), (c.isValid() ? c : AppColors::background()).rgb());
      // These cards have no parent and no window, so the loop itself deletes each one.
      delete painted;
    }
    delete box;
  }

  void backgroundColor() {
    QWidget* box = ex::backgroundColor(nullptr, QColor(0, 128, 0));
    box->resize(10, 10);
    // Pixel (0, 0) shows that the fill reaches the very edge, not just the middle.
    QCOMPARE(box->grab().toImage().pixelColor(0, 0).rgb(), QColor(0, 128, 0).rgb());
    delete box;
  }

  void tapAnywhere() {
    int taps = 0;
    auto* text = label("text", "点我");
    // A 20-pixel padding on each side leaves a transparent ring around the text, and (2, 2) on the
    // box lands inside that ring.
    QWidget* box = ex::onTap(ex::padding(text, Pad::all(20)), [&] { ++taps; });
    auto win = host(ex::toColumn({box}), QSize(300, 200));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, 2));  // transparent padding
    QCOMPARE(taps, 1);
    // A click on the child label also reaches the handler of the wrapper around it.
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(2, 2));  // on the text itself
    QCOMPARE(taps, 2);
    // Only the left button taps.
    QTest::mouseClick(box, Qt::RightButton, {}, QPoint(2, 2));
    QCOMPARE(taps, 2);
    // Pressed inside, released outside: no tap.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(2, 2));
    // The release happens 30 pixels past the box's right edge, so the press is abandoned rather
    // than tapped.
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(box->width() + 30, 2));
    QCOMPARE(taps, 2);
  }

  void buttonsInsideKeepTheirClicks() {
    int taps = 0, clicks = 0;
    auto* button = new QPushButton("go");
    button->setObjectName("go");
    connect(button, &QPushButton::clicked, this, [&] { ++clicks; });
    QWidget* box = ex::onTap(ex::padding(button, Pad::all(10)), [&] { ++taps; });
    auto win = host(ex::toColumn({box}), QSize(300, 200));
    // The click lands on the button's centre, which lies inside the tappable padding box.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    // The button takes the click alone, and the surrounding tap does not fire as well.
    QCOMPARE(taps, 0);
  }

  void tapMayDeleteTheTappedWidget() {
    // A window is built by hand here so that box can be a QPointer, which the handler needs.
    auto win = std::make_unique<QWidget>();
    auto* lay = new QVBoxLayout(win.get());
    // The QPointer turns null once the widget is destroyed, which lets both the handler and the
    // final check notice the deletion.
    QPointer<QWidget> box;
    int taps = 0;
    box = ex::inkWell(label("gone", "x"), [&] {
      ++taps;
      // The tapped widget is deleted from inside its own tap handler, while its mouse event is
      // still being handled.
      delete box.data();
    });
    lay->addWidget(box);
    win->resize(100, 100);
    win->show();
    lay->activate();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(taps, 1);
    QVERIFY(box.isNull());
  }

  void longPress() {
    int taps = 0, holds = 0;
    // Long press and tap are stacked on the same content, so the test can check that one gesture
    // does not also count as the other.
    QWidget* box = ex::onTap(ex::onLongPress(label("hold", "hold"), [&] { ++holds; }),
                             [&] { ++taps; });
    auto win = host(ex::toColumn({box}), QSize(200, 100));
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(2, 2));
    // Holding the button for up to 2 seconds must fire the long press exactly once before release.
    QTRY_COMPARE_WITH_TIMEOUT(holds, 1, 2000);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(taps, 0);  // a long press is no tap
    // After a long press, a later short click taps as normal and does not hold again.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(taps, 1);
    QCOMPARE(holds, 1);
  }

  void inkWellTapsAndPoints() {
    int taps = 0;
    QWidget* box = ex::inkWell(label("ink", "ink"), [&] { ++taps; });
    auto win = host(ex::toColumn({box}), QSize(200, 100));
    // The ink well shows a pointing hand over its whole area.
    QCOMPARE(box->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(taps, 1);
  }

  // tapOn makes the widget itself the target: it keeps its class and name,
  // only the left button taps, its own buttons keep their clicks, and it
  // takes Tab and taps on Space.
  void tapOnTheWidgetItself_data() {
    // Each gesture name selects one branch in tapOnTheWidgetItself; taps and clicks are the counts
    // expected afterwards.
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("taps");
    QTest::addColumn<int>("clicks");
    QTest::newRow("left click") << "left" << 1 << 0;
    QTest::newRow("left click on a child label") << "child" << 1 << 0;
    QTest::newRow("right click") << "right" << 0 << 0;
    QTest::newRow("pressed inside, released outside") << "outside" << 0 << 0;
    QTest::newRow("a click on its own button") << "button" << 0 << 1;
    QTest::newRow("Space while focused") << "space" << 1 << 0;
  }
  void tapOnTheWidgetItself() {
    QFETCH(QString, gesture);
    QFETCH(int, taps);
    QFETCH(int, clicks);
    int tapped = 0, clicked = 0;
    auto* row = new QWidget;
    row->setObjectName("row");
    auto* lay = new QHBoxLayout(row);
    auto* text = label("text", "row");
    auto* button = new QPushButton("go");
    connect(button, &QPushButton::clicked, this, [&] { ++clicked; });
    lay->addWidget(text);
    lay->addWidget(button);
    // tapOn returns the very widget it was given, not a wrapper around it.
    QCOMPARE(ex::tapOn(row, [&] { ++tapped; }), row);
    auto win = host(row, QSize(300, 60));
    QVERIFY(ex::isTapTarget(row));
    // Qt::TabFocus lets Tab reach the row without a mouse click giving it focus.
    QCOMPARE(row->focusPolicy(), Qt::TabFocus);
    if (gesture == "left") QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(1, 1));
    if (gesture == "child") QTest::mouseClick(text, Qt::LeftButton);
    if (gesture == "right") QTest::mouseClick(row, Qt::RightButton, {}, QPoint(1, 1));
    if (gesture == "outside") {
      QTest::mousePress(row, Qt::LeftButton, {}, QPoint(1, 1));
      // The release happens 20 pixels below the row, outside it, so no tap is counted.
      QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(1, row->height() + 20));
    }
    if (gesture == "button") QTest::mouseClick(button, Qt::LeftButton);
    if (gesture == "space") {
      // Key events only reach a focused widget in the active window, so the test waits for
      // activation before setting focus.
      win->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(win.get()));
      row->setFocus();
      QVERIFY(row->hasFocus());
      QTest::keyClick(row, Qt::Key_Space);
    }
    QCOMPARE(tapped, taps);
    QCOMPARE(clicked, clicks);
    QCOMPARE(row->objectName(), QString("row"));
  }

  // A double tap: the left button's double click, not a single click nor the
  // right button's.
  void doubleTapOn_data() {
    // The button is stored as an int and cast back to Qt::MouseButton when the click is sent.
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("twice");
    QTest::addColumn<int>("doubles");
    QTest::newRow("left double click") << int(Qt::LeftButton) << true << 1;
    QTest::newRow("left single click") << int(Qt::LeftButton) << false << 0;
    QTest::newRow("right double click") << int(Qt::RightButton) << true << 0;
  }
  void doubleTapOn() {
    QFETCH(int, button);
    QFETCH(bool, twice);
    QFETCH(int, doubles);
    int got = 0;
    QWidget* pic = fixedBox("pic", 80, 80);
    QCOMPARE(ex::doubleTapOn(pic, [&] { ++got; }), pic);
    auto win = host(ex::toColumn({pic}), QSize(200, 200));
    if (twice) QTest::mouseDClick(pic, Qt::MouseButton(button));
    else QTest::mouseClick(pic, Qt::MouseButton(button));
    QCOMPARE(got, doubles);
    QVERIFY(!ex::isTapTarget(pic));  // a double tap alone takes no focus
  }

  void positionedInStack() {
    QWidget* base = fixedBox("base", 100, 100);
    QWidget* badge = fixedBox("badge", 20, 10);
    // positioned() is given no offsets, so the badge takes its default corner.
    QWidget* stack = ex::toStack({base, ex::positioned(badge)});
    auto win = host(ex::toColumn({stack}, {.crossAxisAlignment = CrossAxis::start}), QSize(300, 300));
    // The stack takes the base's 100 x 100, so the positioned badge does not enlarge it.
    QCOMPARE(stack->size(), QSize(100, 100));
    QCOMPARE(base->geometry(), QRect(0, 0, 100, 100));
    // The expected corner works out as x = 100 - 0 - 20 = 80 and y = 100 - 8 - 10 = 82.
    QCOMPARE(badge->geometry(), QRect(80, 82, 20, 10));  // 0 from the right, 8 from the bottom
    // Later children are drawn above earlier ones.
    QCOMPARE(stack->childAt(85, 85), badge);
  }

  void expandedTakesTheRest() {
    QWidget* fixed = fixedBox("fixed", 50, 20);
    auto* text = label("rest", "a rather long text that would ask for more room than it gets");
    QWidget* row = ex::toRow({fixed, ex::expanded(text)});
    auto win = host(row, QSize(300, 40));
    QCOMPARE(fixed->width(), 50);
    // The expanded label takes all that is left: 300 - 50 = 250 wide, starting at x 50. Its y and
    // height are not checked.
    QCOMPARE(text->geometry(), QRect(50, text->y(), 250, text->height()));
    QCOMPARE(ex::flexOf(text), 1);
    QCOMPARE(ex::flexOf(fixed), 0);
  }

  // What goes is hidden at once and deleted once the event loop turns (it may
  // be the widget whose tap led here); what comes before `from` stays.
  void clearLayoutFrom_data() {
    // from is the first layout item removed; kept is how many of the three boxes are still visible
    // and alive afterwards.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("kept");
    QTest::newRow("all") << 0 << 0;
    QTest::newRow("after the first") << 1 << 1;
    // From 5 lies past the four items (three boxes and a stretch), so nothing is removed.
    QTest::newRow("past the end") << 5 << 3;
  }
  void clearLayoutFrom() {
    QFETCH(int, from);
    QFETCH(int, kept);
    auto* box = new QWidget;
    auto* lay = new QHBoxLayout(box);
    QList<QPointer<QWidget>> ws;
    for (const char* n : {"a", "b", "c"}) {
      ws << fixedBox(n, 10, 10);
      lay->addWidget(ws.last());
    }
    // The stretch adds a fourth item that is not a widget, so clearing it is covered too.
    lay->addStretch(1);
    auto win = host(box, QSize(100, 20));
    ex::clearLayout(lay, from);
    // The items left are from, capped at the 4 there are: from 0 leaves 0, from 1 leaves 1, and
    // from 5 leaves 4.
    QCOMPARE(lay->count(), std::min(from, 4));
    for (int i = 0; i < 3; ++i) {
      QVERIFY(ws[i]);  // not deleted under the caller's feet
      QCOMPARE(ws[i]->isVisible(), i < kept);
    }
    // Delivering the pending DeferredDelete events runs the deferred deletions, after which the
    // QPointers of the removed boxes are null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < 3; ++i) QCOMPARE(bool(ws[i]), i < kept);
  }

  void dateString_data() {
    QTest::addColumn<QDateTime>("dt");
    QTest::addColumn<QString>("expected");
    // Only the date part is kept, formatted as yyyy-MM-dd; the time of day is dropped.
    QTest::newRow("plain") << QDateTime(QDate(2024, 5, 7), QTime(13, 45)) << "2024-05-07";
    QTest::newRow("new year") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)) << "2023-12-31";
    QTest::newRow("utc") << QDateTime(QDate(2020, 2, 29), QTime(0, 0), QTimeZone::utc())
                         << "2020-02-29";
    // An invalid QDateTime gives an empty string, not a placeholder.
    QTest::newRow("invalid") << QDateTime() << "";
  }
  void dateString() {
    QFETCH(QDateTime, dt);
    QFETCH(QString, expected);
    QCOMPARE(ExDateTime::toDateString(dt), expected);
  }
};

// QTEST_MAIN creates the QApplication that the widgets, mouse clicks and grabs need.
QTEST_MAIN(TestExWidget)
#include "tst_ex_widget.moc"
