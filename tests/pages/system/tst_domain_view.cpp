// The chooser's grid geometry and the argument it hands to the organisation editor.
#include "common/models/shop_argument.h"
#include "pages/system/domain/view.h"

#include <QtTest>

using namespace qor;

// Checks AspectGridLayout and the shop argument helpers. The layout puts widgets in fixed columns
// inside margins and gaps, and sizes each cell from the width left over and a width-to-height
// ratio. shopArgument packs a ShopInfo into a QVariant, and shopFromArgument unpacks it, giving an
// empty record for anything else.
class TstDomainView : public QObject {
  Q_OBJECT

 private slots:
  // Five columns, 10 around, 8 across, 10 down, cells 0.8 wide for 1 high.
  void twelveOrganisationsFillThreeRows() {
    QWidget host;
    auto* grid = new AspectGridLayout(5, 0.8, 8, 10, 10, &host);
    QList<QWidget*> cells;
    for (int i = 0; i < 12; ++i) {
      cells << new QWidget;
      grid->addWidget(cells.last());
    }
    grid->setGeometry(QRect(0, 0, 1000, grid->heightForWidth(1000)));
    // The width left is 1000 minus two margins of 10 minus four gaps of 8, so 948; split five ways
    // that is 189.6. The height is 189.6 / 0.8 = 237, and the total is 20 + 711 + 20 = 751.
    const double w = (1000 - 20 - 4 * 8) / 5.0;  // 189.6
    const double h = w / 0.8;                      // 237
    QCOMPARE(grid->heightForWidth(1000), int(std::ceil(20 + 3 * h + 2 * 10)));
    QCOMPARE(cells[0]->geometry().topLeft(), QPoint(10, 10));
    QSet<int> rowTops;
    for (auto* c : cells) rowTops << c->y();
    QCOMPARE(rowTops.size(), 3);
    // The third row holds two.
    QCOMPARE(cells[10]->y(), cells[11]->y());
    QVERIFY(cells[10]->y() > cells[9]->y());
    QCOMPARE(cells[10]->x(), 10);
    for (auto* c : cells) {
      // A tolerance of one pixel, since 189.6 cannot be placed whole.
      QVERIFY(qAbs(c->width() - w) <= 1);
      QVERIFY(qAbs(c->height() - h) <= 1);
    }
    // right() is left + width - 1, hence the extra 1.
    QCOMPARE(cells[1]->x() - cells[0]->geometry().right() - 1, 8);
    QCOMPARE(cells[5]->y() - cells[0]->geometry().bottom() - 1, 10);
    QCOMPARE(1000 - cells[4]->geometry().right() - 1, 10);
  }

  void emptyGridIsItsMargins() {
    AspectGridLayout grid(5, 0.8, 8, 10, 10);
    // With no rows, only the top and bottom margins, 10 + 10, are left.
    QCOMPARE(grid.heightForWidth(1000), 20);
  }

  void shopArgumentRoundTrip() {
    qshop::ShopInfo s;
    s.set_id(-1);
    const auto back = shopFromArgument(shopArgument(s));
    // has_id checks that the field's presence survives as well as its value.
    QVERIFY(back.has_id());
    QCOMPARE(back.id(), qint64(-1));
    QVERIFY(!back.has_alias());
  }

  void otherArgumentsGiveAnEmptyRecord_data() {
    QTest::addColumn<QVariant>("value");
    QTest::newRow("none") << QVariant();
    QTest::newRow("a number") << QVariant(-1);
    QTest::newRow("garbage bytes") << QVariant(QByteArray("\xff\xff\xff", 3));
  }
  void otherArgumentsGiveAnEmptyRecord() {
    QFETCH(QVariant, value);
    const auto s = shopFromArgument(value);
    QVERIFY(!s.has_id());
  }
};

QTEST_MAIN(TstDomainView)
#include "tst_domain_view.moc"
