// What the text, title, list-row and divider widgets show.
#include "common/style/colors.h"
#include "common/widgets/divider_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/list_tile_widget.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_widget.h"

#include <QHBoxLayout>
#include <QtTest>

using namespace qor;

Q_DECLARE_METATYPE(qor::TextOverflow)

class TstTextWidgets : public QObject {
  Q_OBJECT

 private slots:
  void emptyTextTakesNoSpace_data();
  void emptyTextTakesNoSpace();
  void styleOverrides();
  void lineLimitAndOverflow_data();
  void lineLimitAndOverflow();
  void shrinksByClipping();
  void hugeTextShowsItsStart_data();
  void hugeTextShowsItsStart();
  void layoutFollowsTextAndFont();
  void titleWidget();
  void titleTextWidget();
  void iconTextDefaults();
  void listTileTrailing_data();
  void listTileTrailing();
  void divider();
};

// Both rows give the empty text a real font size, and the second also turns on wrapping, so
// neither the style nor wrapping may give an empty string any size.
void TstTextWidgets::emptyTextTakesNoSpace_data() {
  QTest::addColumn<int>("px");
  QTest::addColumn<bool>("wrap");
  QTest::newRow("label style") << 15 << false;
  QTest::newRow("large figure, wrapping") << 24 << true;
}

void TstTextWidgets::emptyTextTakesNoSpace() {
  QFETCH(int, px);
  QFETCH(bool, wrap);
  // A line limit of 3 and optional wrapping are set on purpose, to show that neither reserves
  // height when there is no text.
  TextWidget t("", TextStyle::of(px, 700), {.maxLines = 3, .softWrap = wrap});
  QCOMPARE(t.sizeHint(), QSize(0, 0));
  QCOMPARE(t.minimumSizeHint(), QSize(0, 0));
  // Even with wrapping on, asking for the height at width 100 gives 0, so a layout never keeps a
  // blank line for it.
  QCOMPARE(t.heightForWidth(100), 0);
  QVERIFY(t.visibleLines().isEmpty());
  // In a row it adds nothing beside its neighbour.
  QWidget row;
  // Zero margins and zero spacing make the row's width hint exactly the sum of its children, so a
  // width of 40 means the empty text adds 0 beside the 40-pixel neighbour.
  auto* h = new QHBoxLayout(&row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  auto* other = new QWidget;
  other->setFixedSize(40, 10);
  h->addWidget(other);
  h->addWidget(new TextWidget("", TextStyle::of(px)));
  QCOMPARE(row.sizeHint().width(), 40);
}

void TstTextWidgets::styleOverrides() {
  // labelStyle alone gives 15 px Medium text in one line, with no wrapping and clipped overflow.
  // These are the defaults the next block overrides.
  TextWidget plain("abc", TextWidget::labelStyle(Qt::blue));
  QCOMPARE(plain.font().pixelSize(), 15);
  QCOMPARE(plain.font().weight(), QFont::Medium);
  QCOMPARE(plain.color(), QColor(Qt::blue));
  QCOMPARE(plain.maxLines(), 1);
  QVERIFY(!plain.softWrap());
  QCOMPARE(plain.overflow(), TextOverflow::clip);

  // Values in the third argument take precedence over the style: the colour turns red, the size 24
  // px, and weight 700 is compared as QFont::Bold.
  TextWidget over("abc", TextWidget::labelStyle(Qt::blue),
                  {.color = Qt::red, .fontSize = 24, .fontWeight = 700});
  QCOMPARE(over.color(), QColor(Qt::red));
  QCOMPARE(over.font().pixelSize(), 24);
  QCOMPARE(over.font().weight(), QFont::Bold);

  // button hands back a heap widget that the test deletes itself after its checks.
  auto* b = TextWidget::button(Qt::white, "保存");
  QCOMPARE(b->text(), QStringLiteral("保存"));
  QCOMPARE(b->color(), QColor(Qt::white));
  QCOMPARE(b->font().pixelSize(), 15);
  delete b;
}

void TstTextWidgets::lineLimitAndOverflow_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("maxLines");
  QTest::addColumn<bool>("wrap");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("lines");

  // Rows: at width 40, unwrapped text stays one line; newlines beyond a limit of 2 are dropped;
  // wrapping at width 50 stops at 3 lines; and a limit of 0 means no limit, so all 4 lines show.
  QTest::newRow("one line, no wrap") << "a long text that does not fit" << 1 << false << 40 << 1;
  QTest::newRow("line breaks beyond the limit") << "a\nb\nc" << 2 << false << 200 << 2;
  QTest::newRow("wraps up to the limit") << "word word word word word word" << 3 << true << 50 << 3;
  QTest::newRow("no limit") << "a\nb\nc\nd" << 0 << false << 200 << 4;
}

void TstTextWidgets::lineLimitAndOverflow() {
  QFETCH(QString, text);
  QFETCH(int, maxLines);
  QFETCH(bool, wrap);
  QFETCH(int, width);
  QFETCH(int, lines);
  TextWidget t(text, TextStyle::of(15), {.maxLines = maxLines, .softWrap = wrap});
  t.resize(width, 200);
  QCOMPARE(t.visibleLines().size(), lines);
  const int lh = t.fontMetrics().height();
  // Each line is allowed one pixel beyond the font height. With a font height of 18, three lines
  // must fit in 57 pixels.
  if (wrap) QVERIFY(t.heightForWidth(width) <= lines * (lh + 1));
  else QVERIFY(t.sizeHint().height() <= lines * (lh + 1));
}

void TstTextWidgets::shrinksByClipping() {
  TextWidget t("一段很长很长的文字", TextStyle::of(15), {.overflow = TextOverflow::ellipsis});
  QVERIFY(t.sizeHint().width() > 60);
  // A minimum width of 0 lets a layout squeeze the widget below its text width; the remainder is
  // elided.
  QCOMPARE(t.minimumSizeHint().width(), 0);  // can be squeezed; the rest is cut
  // Resizing to 60 pixels, below the hint, forces elision, and repaint runs the paint at once
  // instead of queuing it.
  t.resize(60, t.sizeHint().height());
  t.show();
  t.repaint();  // eliding paints without trouble
}

// A text of any size (a hostile name from a reply) lays out its first
// kMaxShownChars characters and an ellipsis; the text itself stays whole.
void TstTextWidgets::hugeTextShowsItsStart_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("wrap");
  QTest::addColumn<int>("shownChars");  // without the ellipsis
  QTest::addColumn<bool>("cut");
  // The 350,000-character rows and the 1,000,000-character line-break row all exceed the limit and
  // must be cut. A text exactly at the limit must not be cut.
  const qsizetype max = TextWidget::kMaxShownChars;
  QTest::newRow("1 MB name, wrapping") << QString(350000, QChar(0x540D)) << true << int(max) << true;
  QTest::newRow("1 MB name, one line") << QString(350000, QChar(0x540D)) << false << int(max) << true;
  QTest::newRow("line breaks") << QString("a\n").repeated(500000) << false << int(max) << true;
  QTest::newRow("exactly the limit") << QString(max, QChar('x')) << true << int(max) << false;
  // A character of two code units at the cut is left out whole.
  QTest::newRow("pair at the cut") << QString(max - 1, QChar('x')) + QString::fromUtf8("\U0001F600").repeated(10)
                                   << true << int(max - 1) << true;
}

void TstTextWidgets::hugeTextShowsItsStart() {
  QFETCH(QString, text);
  QFETCH(bool, wrap);
  QFETCH(int, shownChars);
  QFETCH(bool, cut);
  TextWidget t(text, TextStyle::of(15), {.maxLines = 0, .softWrap = wrap});
  QCOMPARE(t.text(), text);
  const QString shown = t.shownText();
  // A cut adds one character, the ellipsis. In the pair row, max-1 x's are kept, the surrogate
  // pair that would straddle the cut is dropped, and the ellipsis brings the size to max.
  QCOMPARE(shown.size(), shownChars + (cut ? 1 : 0));
  QCOMPARE(shown.endsWith(QChar(0x2026)), cut);
  // Whatever is shown before the ellipsis must be a prefix of the full text.
  QVERIFY(text.startsWith(shown.left(shownChars)));
  t.resize(300, 200);
  // What is laid out is the shown text, line by line.
  const QStringList lines = t.visibleLines();
  QVERIFY(!lines.isEmpty());
  // Wrapped lines join with nothing and unwrapped ones with newlines, so either way the laid-out
  // lines rebuild exactly the shown text.
  QCOMPARE(lines.join(wrap ? "" : "\n"), shown);
  // The shown text can produce at most one line per character plus the ellipsis, each allowed one
  // extra pixel.
  QVERIFY(t.sizeHint().height() <= (shownChars + 1) * (t.fontMetrics().height() + 1));
  t.show();
  t.repaint();
  // A short text again is shown whole.
  t.setText("短");
  QCOMPARE(t.shownText(), QString("短"));
  QCOMPARE(t.visibleLines(), QStringList{"短"});
}

// The lines follow a new text and a new font at the same width.
void TstTextWidgets::layoutFollowsTextAndFont() {
  // A limit of 0 with wrapping at width 60 lets the four words spread over several lines.
  TextWidget t("word word word word", TextStyle::of(15), {.maxLines = 0, .softWrap = true});
  t.resize(60, 200);
  const int before = t.heightForWidth(60);
  QVERIFY(t.visibleLines().size() > 1);
  t.setText("word");
  QCOMPARE(t.visibleLines(), QStringList{"word"});
  QVERIFY(t.heightForWidth(60) < before);
  t.setText("word word word word");
  // Restoring the text must restore the same height, so heights follow the current text and are
  // not kept from before.
  QCOMPARE(t.heightForWidth(60), before);
  QFont big = t.font();
  big.setPixelSize(30);
  // Doubling the pixel size at the same width has to raise the height.
  t.setFont(big);
  QVERIFY(t.heightForWidth(60) > before);
  QVERIFY(t.sizeHint().width() > 0);
}

void TstTextWidgets::titleWidget() {
  // titleWidth fixes the title label's width, and the optional text gets a second label at 15 px.
  TitleWidget withText("封面", {.titleWidth = 100, .text = QStringLiteral("说明")});
  QCOMPARE(withText.titleText()->text(), QStringLiteral("封面"));
  QCOMPARE(withText.titleText()->width(), 100);
  QCOMPARE(withText.titleText()->alignment() & Qt::AlignRight, Qt::AlignRight);
  QVERIFY(withText.text());
  QCOMPARE(withText.text()->text(), QStringLiteral("说明"));
  QCOMPARE(withText.text()->font().pixelSize(), 15);

  TitleWidget plain("封面", {.fontSize = 12});
  // When no titleWidth is given, the title label is 72 pixels wide.
  QCOMPARE(plain.titleText()->width(), 72);
  QCOMPARE(plain.titleText()->font().pixelSize(), 12);
  QVERIFY(!plain.text());
  // A fitted row: squeezing it clips instead of forcing its width.
  QCOMPARE(plain.minimumSizeHint().width(), 0);
}

void TstTextWidgets::titleTextWidget() {
  // The third argument sets the value label's width; the title label is 80 pixels wide.
  TitleTextWidget w("库存", "120", 90);
  QCOMPARE(w.titleText()->text(), QStringLiteral("库存"));
  QCOMPARE(w.valueText()->text(), QStringLiteral("120"));
  QCOMPARE(w.titleText()->width(), 80);
  QCOMPARE(w.valueText()->width(), 90);
  w.resize(400, 40);
  w.show();
  // The value stands `gap` (10) after the title.
  const int titleRight = w.titleText()->mapTo(&w, QPoint(w.titleText()->width(), 0)).x();
  const int valueLeft = w.valueText()->mapTo(&w, QPoint(0, 0)).x();
  QCOMPARE(valueLeft - titleRight, 10);
}

void TstTextWidgets::iconTextDefaults() {
  // The number sets the text size. With no icon given, a 12-pixel star glyph in the primary colour
  // is used.
  IconTextWidget w(14, {.text = QStringLiteral("5")});
  auto* icon = qobject_cast<IconWidget*>(w.leading());
  QVERIFY(icon);
  QCOMPARE(icon->icon(), icons::glyph("star"));
  QCOMPARE(icon->iconSize(), 12);
  QCOMPARE(icon->color(), AppColors::primary());
  QCOMPARE(w.textWidget()->text(), QStringLiteral("5"));
  QCOMPARE(w.textWidget()->font().pixelSize(), 14);

  auto* own = new QWidget;
  // A supplied widget becomes the leading widget itself, and the text stays empty.
  IconTextWidget given(12, {.icon = own});
  QCOMPARE(given.leading(), own);
  QCOMPARE(given.textWidget()->text(), QString());
}

void TstTextWidgets::listTileTrailing_data() {
  QTest::addColumn<int>("trailing");
  QTest::newRow("none") << 0;
  QTest::newRow("one, centred") << 1;
  QTest::newRow("two, spread") << 2;
}

void TstTextWidgets::listTileTrailing() {
  QFETCH(int, trailing);
  QList<QWidget*> tr;
  for (int i = 0; i < trailing; ++i) {
    auto* b = new QWidget;
    b->setFixedSize(20, 20);
    tr << b;
  }
  auto* lead = new QWidget;
  // The row is 96 high, and with margins of 8 above and below it leaves exactly the 80 pixels this
  // leading widget takes.
  lead->setFixedSize(40, 80);
  ListTileWidget row(lead, new TextWidget("第二行", TextStyle::of(12)),
                     new TextWidget("第一行", TextStyle::of(15)),
                     {.trailing = trailing ? std::optional(tr) : std::nullopt});
  row.resize(300, 96);
  row.show();
  QCOMPARE(row.trailingColumn() != nullptr, trailing > 0);
  QCOMPARE(row.layout()->contentsMargins(), QMargins(15, 8, 15, 8));
  // The title line comes first.
  QVERIFY(row.title()->mapTo(&row, QPoint()).y() < row.subtitle()->mapTo(&row, QPoint()).y());
  if (trailing == 1) {
    // A single trailing widget is centred: its middle must lie within one pixel of 48, half the
    // row height.
    const int mid = tr[0]->mapTo(&row, QPoint(0, tr[0]->height() / 2)).y();
    QVERIFY(qAbs(mid - row.height() / 2) <= 1);
  } else if (trailing == 2) {
    // Two trailing widgets are spread out: the first starts at the top margin (8) and the second
    // ends at 96 - 8 = 88.
    QCOMPARE(tr[0]->mapTo(&row, QPoint()).y(), 8);
    QCOMPARE(tr[1]->mapTo(&row, QPoint(0, 20)).y(), row.height() - 8);
  }
}

void TstTextWidgets::divider() {
  DividerWidget d(3);
  QCOMPARE(d.height(), 3);
  QColor expected = AppColors::outline();
  expected.setAlphaF(0.25f);
  // The divider's colour is the outline colour at an alpha of 0.25.
  QCOMPARE(d.color(), expected);
}

// QTEST_MAIN supplies main and the application object, and the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstTextWidgets)
#include "tst_text_widgets.moc"
