// Category records into tree nodes: grouped by parent in record order, the
// level in the data, the icons, records whose parents loop or repeat; and
// the QR image the publish tab saves.
#include "common/widgets/qr_widget.h"
#include "pages/hall/cata/controller.h"

#include <QtTest>

using namespace qor;

namespace {

qcata::CataInfo rec(qint64 id, qint64 parent, const char* alias, qint64 hat = 0) {
  qcata::CataInfo c;
  c.set_id(id);
  c.set_parentid(parent);
  c.set_alias(alias);
  c.set_hat(hat);
  return c;
}

QStringList keys(const QList<Node>& nodes) {
  QStringList out;
  for (const Node& n : nodes) out << n.key + "@" + n.data.toString();
  return out;
}

}  // namespace

class TstCataTree : public QObject {
  Q_OBJECT
 private slots:
  void groupsByParentInRecordOrder() {
    // Children listed before their parents, and in mixed order.
    const QList<qcata::CataInfo> recs{rec(21, 2, "b1"), rec(1, 0, "a"), rec(11, 1, "a1"),
                                      rec(2, 0, "b", 5), rec(111, 11, "a11", 9), rec(12, 1, "a2")};
    QHash<qint64, qcata::CataInfo> map;
    const QList<Node> top = CataController::_makeTree(recs, 0, 1, &map);
    QCOMPARE(keys(top), (QStringList{"1@1", "2@1"}));
    QCOMPARE(keys(top[0].children), (QStringList{"11@2", "12@2"}));
    QCOMPARE(keys(top[0].children[0].children), QStringList{"111@3"});
    QCOMPARE(map.size(), 6);
    QCOMPARE(top[0].icon, icons::glyph("folder_open"));            // has children
    QCOMPARE(top[0].children[1].icon, icons::glyph("folder"));      // a plain leaf
    QCOMPARE(top[0].children[0].children[0].icon, icons::glyph("folder_special"));  // quick entry
    QVERIFY(top[0].isParent());
    QVERIFY(!top[0].children[1].isParent());
    QVERIFY(!top[0].expanded);
    // A subtree from another parent and level.
    QCOMPARE(keys(CataController::_makeTree(recs, 1, 2)), (QStringList{"11@2", "12@2"}));
  }

  // Bad replies: a record that is its own parent, two records that are each
  // other's parents, the same id twice. Nothing loops and no node repeats.
  void loopsAndRepeatsEnd() {
    const QList<qcata::CataInfo> recs{rec(1, 0, "a"), rec(1, 0, "again"), rec(2, 1, "b"),
                                      rec(1, 2, "loop"), rec(5, 5, "self"), rec(6, 7, "x"),
                                      rec(7, 6, "y")};
    const QList<Node> top = CataController::_makeTree(recs);
    QCOMPARE(keys(top), QStringList{"1@1"});
    QCOMPARE(keys(top[0].children), QStringList{"2@2"});
    QVERIFY(top[0].children[0].children.isEmpty());
    QCOMPARE(top[0].label, QString("a"));
  }

  // 180 x 180 at one pixel per logical pixel: white corners (the quiet zone),
  // dark modules inside, no transparency.
  void qrImage() {
    const QImage img = QrWidget::render(QStringLiteral("https://localhost:18443/prod?id=2003"), 180);
    QCOMPARE(img.size(), QSize(180, 180));
    QVERIFY(!img.hasAlphaChannel());
    for (int i = 0; i < 12; ++i) {
      QCOMPARE(img.pixelColor(i, i), QColor(Qt::white));
      QCOMPARE(img.pixelColor(179 - i, i), QColor(Qt::white));
    }
    int dark = 0;
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < 180; ++x)
        if (img.pixelColor(x, y) == QColor(Qt::black)) ++dark;
    QVERIFY(dark > 180 * 180 / 10);
    QVERIFY(QrWidget::png(QStringLiteral("x"), 180).startsWith("\x89PNG"));
  }

  // A square too small for a pixel a module: Exact keeps the size asked for,
  // WholeModules grows to one pixel a module, the finder pattern's corner just
  // inside the four-module quiet zone.
  void qrImageFit_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("fit");
    QTest::addColumn<int>("side");  // 0: grown to the modules' count
    QTest::newRow("exact, room") << 120 << int(QrWidget::Exact) << 120;
    QTest::newRow("exact, too small") << 20 << int(QrWidget::Exact) << 20;
    QTest::newRow("whole, room") << 120 << int(QrWidget::WholeModules) << 120;
    QTest::newRow("whole, too small") << 20 << int(QrWidget::WholeModules) << 0;
    QTest::newRow("whole, no size") << 0 << int(QrWidget::WholeModules) << 0;
  }
  void qrImageFit() {
    QFETCH(int, size);
    QFETCH(int, fit);
    QFETCH(int, side);
    const QString text = QStringLiteral("app:qordoc/me/my_qrcode/myqrcode?id=42");
    const QImage img = QrWidget::render(text, size, QrWidget::Fit(fit));
    QVERIFY(!img.isNull());
    QCOMPARE(img.width(), img.height());
    if (side > 0) {
      QCOMPARE(img.width(), side);
      return;
    }
    // Versions grow by four modules from 21; the quiet zone adds eight.
    const int modules = img.width() - 8;
    QVERIFY(img.width() > size);
    QVERIFY(modules >= 21 && (modules - 21) % 4 == 0);
    QCOMPARE(img.pixelColor(3, 3), QColor(Qt::white));
    QCOMPARE(img.pixelColor(4, 4), QColor(Qt::black));
    QCOMPARE(img.pixelColor(4 + modules - 1, 4), QColor(Qt::black));
    QCOMPARE(img.pixelColor(4 + modules, 4), QColor(Qt::white));
  }
  void qrImageNone() { QVERIFY(QrWidget::render(QStringLiteral("x"), 0).isNull()); }
};

QTEST_MAIN(TstCataTree)
#include "tst_cata_tree.moc"
