// The product area's route generation, the editor's tab set and the grid
// tile's badges, without a backend.
#include "pages/prod/index/prod_logo_widget.h"
#include "pages/prod/info/controller.h"
#include "pages/prod/info/view.h"
#include "pages/prod/prod_nav_page.h"
#include "pages/prod/pub/controller.h"

#include <QtTest>

using namespace qor;

// A Qt Test case whose private slots run as test functions. Each slot named x_data feeds rows to
// the slot named x, and QFETCH reads those rows column by column.
class TstProdRoutes : public QObject {
  Q_OBJECT
 private slots:
  // Only "/info/<id>" and "/info/<id>/<tp>" give an editor route. A bare "/info", a fourth segment
  // or another first segment all expect an empty route with both texts blank.
  void routes_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("editor");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("tp");
    QTest::newRow("grid") << "/index" << false << "" << "";
    QTest::newRow("list after a delete") << "/list" << false << "" << "";
    QTest::newRow("editor without a kind") << "/info/12" << true << "12" << "";
    QTest::newRow("editor with a kind") << "/info/12/3" << true << "12" << "3";
    QTest::newRow("new product") << "/info/0/1" << true << "0" << "1";
    QTest::newRow("info alone") << "/info" << false << "" << "";
    QTest::newRow("four segments") << "/info/1/2/3" << false << "" << "";
    QTest::newRow("other first segment") << "/prod/12" << false << "" << "";
    // The query text after "?" is expected to be left out of the id, so "12?x=1" still yields id
    // "12" with no kind.
    QTest::newRow("query is not a segment") << "/info/12?x=1" << true << "12" << "";
  }
  void routes() {
    QFETCH(QString, route);
    QFETCH(bool, editor);
    QFETCH(QString, id);
    QFETCH(QString, tp);
    // The parentheses keep the brace initializer's commas from splitting the QCOMPARE macro's
    // arguments.
    QCOMPARE(parseProdRoute(route), (ProdRoute{editor, id, tp}));
  }

  // The tabs follow the route's id and kind text, never the loaded record.
  void tabs_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("tp");
    QTest::addColumn<QStringList>("tabs");
    // An id of "0" expects only the first tab whatever the kind. With id "12", kind "1" drops the
    // second tab, and an empty kind gets the same four tabs as kind "2".
    QTest::newRow("new article") << "0" << "1" << QStringList{"基本资料"};
    QTest::newRow("new goods") << "0" << "3" << QStringList{"基本资料"};
    QTest::newRow("article") << "12" << "1" << QStringList{"基本资料", "发布", "反馈"};
    QTest::newRow("service") << "12" << "2" << QStringList{"基本资料", "申请填报", "发布", "反馈"};
    QTest::newRow("no kind in the route") << "12" << "" << QStringList{"基本资料", "申请填报", "发布", "反馈"};
  }
  void tabs() {
    QFETCH(QString, id);
    QFETCH(QString, tp);
    QFETCH(QStringList, tabs);
    QCOMPARE(ProdInfoPage::tabsFor(id, tp), tabs);
  }

  void captions() {
    QCOMPARE(ProdInfoController::caption(0), QString("鹭禾型，系统保留"));
    QCOMPARE(ProdInfoController::caption(1), QString("知识型，无物流无签收，比如：文章"));
    QCOMPARE(ProdInfoController::caption(2), QString("服务型，无物流有签收，用户须到指定地址自提"));
    QCOMPARE(ProdInfoController::caption(3), QString("实物型，有物流有签收，由用户指定快递地址"));
    // Kind 7 lies outside 0..3 and expects the short fallback caption.
    QCOMPARE(ProdInfoController::caption(7), QString("鹭禾"));
  }

  // One text per state on the grid tile and on the publish tab, also for a
  // state outside -1..1; the colours stay each screen's.
  void stateTextsAgree_data() {
    QTest::addColumn<qint64>("stat");
    QTest::addColumn<QString>("text");
    QTest::newRow("-1") << qint64(-1) << "被禁";
    QTest::newRow("0") << qint64(0) << "下架";
    QTest::newRow("1") << qint64(1) << "上架";
    // Out-of-range states expect their number inside the fallback text, so both functions must
    // format unknown states the same way.
    QTest::newRow("2") << qint64(2) << "未知(2)";
    QTest::newRow("-2") << qint64(-2) << "未知(-2)";
  }
  void stateTextsAgree() {
    QFETCH(qint64, stat);
    QFETCH(QString, text);
    QCOMPARE(ProdLogoWidget::badgeText(stat), text);
    QCOMPARE(ProdPubController::stateLabel(stat), text);
    // Both colour checks use -1 whatever the row's state, and they expect different colours from
    // the two screens.
    QCOMPARE(ProdLogoWidget::badgeColor(-1), QColor(0xF4, 0x43, 0x36));
    QCOMPARE(ProdPubController::stateColor(-1), QColor(0xFF, 0x98, 0x00));
  }

  void badges() {
    QCOMPARE(ProdLogoWidget::badgeText(1), QString("上架"));
    QCOMPARE(ProdLogoWidget::badgeText(0), QString("下架"));
    QCOMPARE(ProdLogoWidget::badgeText(-1), QString("被禁"));
    QCOMPARE(ProdLogoWidget::badgeColor(1), QColor(0x21, 0x96, 0xF3));
    QCOMPARE(ProdLogoWidget::badgeColor(-1), QColor(0xF4, 0x43, 0x36));
    QCOMPARE(ProdLogoWidget::badgeColor(0), QColor(0x4C, 0xAF, 0x50));
    // A state of 5 expects the same colour as state 1.
    QCOMPARE(ProdLogoWidget::badgeColor(5), QColor(0x21, 0x96, 0xF3));
    qshop::ProdItem item;
    item.set_sale(3);
    item.set_stock(40);
    // countsText puts the item's sale first and its stock second.
    QCOMPARE(ProdLogoWidget(item, {}).countsText(), QString("发放: 3 / 库存: 40"));
  }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TstProdRoutes)
#include "tst_prod_routes.moc"
