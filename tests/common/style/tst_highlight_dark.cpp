// highlight() chosen while the dark theme is active stays yellow.
#include "common/style/colors.h"
#include "common/style/theme.h"

#include <QTest>

using namespace qor;

class TestHighlightDark : public QObject {
  Q_OBJECT

 private slots:
  void yellowWhenDarkFirst() {
    AppTheme::apply(true);
    QCOMPARE(AppColors::highlight(), QColor(0xFF, 0xEB, 0x3B));
    AppTheme::apply(false);
    QCOMPARE(AppColors::highlight(), QColor(0xFF, 0xEB, 0x3B));
  }
};

QTEST_MAIN(TestHighlightDark)
#include "tst_highlight_dark.moc"
