// The themes, what apply() puts on the application, and the colours and text
// styles read from the active theme.
#include "common/style/colors.h"
#include "common/style/text.h"
#include "common/style/theme.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTest>

using namespace qor;

class TestTheme : public QObject {
  Q_OBJECT

 private slots:
  // Runs first: highlight() is fixed by the theme active at its first call.
  void highlightIsFixedAtFirstUse() {
    AppTheme::apply(false);
    QCOMPARE(AppColors::highlight(), QColor(0xFF, 0x98, 0x00));
    AppTheme::apply(true);
    // Once picked under the light theme, the colour stays the same after switching to dark.
    QCOMPARE(AppColors::highlight(), QColor(0xFF, 0x98, 0x00));
    // Each test leaves the light theme active, so the next one starts from the same state.
    AppTheme::apply(false);
  }

  void applyPutsThePaletteAndStyle_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void applyPutsThePaletteAndStyle() {
    QFETCH(bool, dark);
    AppTheme::apply(dark);
    const ColorScheme& s = dark ? darkColorScheme() : lightColorScheme();
    QCOMPARE(AppTheme::isDark(), dark);
    QCOMPARE(&AppTheme::active(), dark ? &AppTheme::dark() : &AppTheme::light());
    // Under the sheet, the application's own style shows once the sheet is off.
    const QString sheet = qApp->styleSheet();
    qApp->setStyleSheet(QString());
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    // The sheet is restored before the palette and sheet checks below.
    qApp->setStyleSheet(sheet);
    const QPalette p = QApplication::palette();
    // apply() maps the scheme into the palette: Window from surface, WindowText from onSurface,
    // and Highlight and HighlightedText from primary and onPrimary.
    QCOMPARE(p.color(QPalette::Window), s.surface);
    QCOMPARE(p.color(QPalette::WindowText), s.onSurface);
    QCOMPARE(p.color(QPalette::Highlight), s.primary);
    QCOMPARE(p.color(QPalette::HighlightedText), s.onPrimary);
    // The installed sheet is exactly the one held by the active theme.
    QCOMPARE(qApp->styleSheet(), AppTheme::active().styleSheet);
    QVERIFY(!qApp->styleSheet().isEmpty());
    // A widget created now draws on the theme.
    QLabel label;
    // A widget made after apply() inherits the application palette.
    QCOMPARE(label.palette().color(QPalette::WindowText), s.onSurface);
    AppTheme::apply(false);
  }

  void colorsFollowTheActiveTheme_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void colorsFollowTheActiveTheme() {
    QFETCH(bool, dark);
    AppTheme::apply(dark);
    const ColorScheme& s = dark ? darkColorScheme() : lightColorScheme();
    QCOMPARE(AppColors::primary(), s.primary);
    QCOMPARE(AppColors::onPrimary(), s.onPrimary);
    QCOMPARE(AppColors::secondary(), s.secondary);
    QCOMPARE(AppColors::onSecondary(), s.onSecondary);
    QCOMPARE(AppColors::onSurface(), s.onSurface);
    // background() maps to surface and surfaceVariant() to surfaceContainerHighest, not to the
    // scheme roles of the same name.
    QCOMPARE(AppColors::background(), s.surface);
    QCOMPARE(AppColors::surfaceVariant(), s.surfaceContainerHighest);
    QCOMPARE(AppColors::outline(), s.outline);
    QCOMPARE(AppColors::primaryContainer(), s.primaryContainer);
    AppTheme::apply(false);
  }

  void appBarStyle() {
    for (const AppTheme* t : {&AppTheme::light(), &AppTheme::dark()}) {
      // Both themes share the icon size and title font; only the colours come from each theme's
      // scheme.
      QCOMPARE(t->appBar.iconSize, 22);
      QCOMPARE(t->appBar.iconColor, t->scheme.primary);
      QCOMPARE(t->appBar.titleColor, t->scheme.primary);
      QCOMPARE(t->appBar.titleFont().pixelSize(), 15);
      QCOMPARE(t->appBar.titleFont().weight(), QFont::Medium);
    }
  }

  void bodyStyles() {
    AppTheme::apply(false);
    const TextStyle large = AppTextStyles::bodyLarge();
    const TextStyle medium = AppTextStyles::bodyMedium();
    QCOMPARE(large.font.pixelSize(), 16);
    QCOMPARE(large.lineHeight, 24);
    QCOMPARE(medium.font.pixelSize(), 14);
    QCOMPARE(medium.lineHeight, 20);
    QCOMPARE(medium.font.weight(), QFont::Normal);
    QCOMPARE(medium.color, lightColorScheme().onSurface);
    // Derived styles change one thing each.
    const TextStyle light = medium.withWeight(300).withColor(Qt::red).withSize(28);
    QCOMPARE(light.font.weight(), QFont::Light);
    QCOMPARE(light.color, QColor(Qt::red));
    QCOMPARE(light.font.pixelSize(), 28);
    QCOMPARE(light.lineHeight, 40);
    // The original style is left unchanged by the derived ones.
    QCOMPARE(medium.font.pixelSize(), 14);

    QLabel label;
    label.setObjectName("styled");
    light.applyTo(&label);
    QCOMPARE(label.font().pixelSize(), 28);
    // applyTo() sets both the font and the palette's text colour on the widget.
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::red));
  }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
