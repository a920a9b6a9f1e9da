// The member table's row: the labels and colours of each state, the
// certification step, the buttons offered and what they report.
#include "common/utils/time.h"
#include "common/widgets/button_widget.h"
#include "pages/user/index/user_item_widget.h"

#include <QtTest>

using namespace qor;

// Builds single member rows from a quser::UserItem and checks their cell texts, colours, buttons
// and callbacks.
class TstUserItemWidget : public QObject {
  Q_OBJECT
 private slots:
  void states_data() {
    QTest::addColumn<qint64>("stat");
    QTest::addColumn<QString>("cert");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("state");
    QTest::addColumn<qint64>("certValue");  // 0: no certification button
    QTest::addColumn<QString>("button");
    // Row -1 offers 激活 and reports through onEnable; every other stat offers 禁用 and reports
    // through onBan. Only stats 1 and 3 get a certification button, which asks for the next stat:
    // 1 gives 2, 3 gives 4.
    QTest::newRow("-1") << qint64(-1) << "冻结" << QColor(0xFF5722) << "被封" << qint64(0) << "激活";
    QTest::newRow("0") << qint64(0) << "注册" << QColor(0x9E9E9E) << "新建" << qint64(0) << "禁用";
    QTest::newRow("1") << qint64(1) << "激活" << QColor(0xCDDC39) << "正常" << qint64(2) << "禁用";
    QTest::newRow("2") << qint64(2) << "可信" << QColor(0x4CAF50) << "正常" << qint64(0) << "禁用";
    QTest::newRow("3") << qint64(3) << "待认证" << QColor(0x009688) << "正常" << qint64(4) << "禁用";
    QTest::newRow("4") << qint64(4) << "认证医生" << QColor(0x2196F3) << "正常" << qint64(0) << "禁用";
    // A stat the row has no label for shows its own number, grey like 0.
    QTest::newRow("unknown") << qint64(9) << "9" << QColor(0x9E9E9E) << "正常" << qint64(0) << "禁用";
  }
  void states() {
    QFETCH(qint64, stat);
    QFETCH(QString, cert);
    QFETCH(QColor, color);
    QFETCH(QString, state);
    QFETCH(qint64, certValue);
    QFETCH(QString, button);
    // Gender 2 must show as 女 in cell 2.
    quser::UserItem m;
    m.set_id(42);
    m.set_nick("张三");
    m.set_acct("13900000042");
    m.set_gender(2);
    m.set_stat(stat);
    QList<std::pair<qint64, qint64>> certs;
    QList<qint64> bans, enables;
    // Each callback appends what it is given, so each click's report can be compared afterwards.
    UserItemWidget row(&m, {.onCert = [&](qint64 id, qint64 v) { certs << std::pair{id, v}; },
                            .onBan = [&](qint64 id) { bans << id; },
                            .onEnable = [&](qint64 id) { enables << id; }});
    const QStringList cells = row.cellTexts();
    QCOMPARE(cells.size(), UserItemWidget::headers().size());
    QCOMPARE(cells.at(1), QString("张三"));
    QCOMPARE(cells.at(2), QString("女"));
    QCOMPARE(cells.at(4), cert);
    QCOMPARE(UserItemWidget::certColor(stat), color);
    QCOMPARE(cells.at(9), state);
    // The certification button exists exactly when the row expects a non-zero value.
    QCOMPARE(row.certButton() != nullptr, certValue != 0);
    if (row.certButton()) {
      row.show();
      QTest::mouseClick(row.certButton(), Qt::LeftButton);
      QCOMPARE(certs, (QList<std::pair<qint64, qint64>>{{42, certValue}}));
    }
    QCOMPARE(row.stateButton()->texts(), QStringList{button});
    row.show();
    QTest::mouseClick(row.stateButton(), Qt::LeftButton);
    // One click reports to exactly one of the two lists: enables for -1, bans otherwise.
    QCOMPARE(bans, stat == -1 ? QList<qint64>{} : QList<qint64>{42});
    QCOMPARE(enables, stat == -1 ? QList<qint64>{42} : QList<qint64>{});
  }

  void inviterAndGender() {
    QCOMPARE(UserItemWidget::inviterLabel(0), QString("自注册"));
    QCOMPARE(UserItemWidget::inviterLabel(2), QString("代维"));
    quser::UserItem m;
    m.set_gender(7);
    // Gender 7 has no label, so cell 2 shows "-".
    QCOMPARE(UserItemWidget(&m).cellTexts().at(2), QString("-"));
  }

  // "注册时间" and "最后登录" as "yyyy-MM-dd HH:mm:ss"; a member who never
  // logged in (Last 0) has an empty "最后登录", not a login in 1970.
  void times_data() {
    QTest::addColumn<qint64>("createAt");
    QTest::addColumn<qint64>("last");
    // The second time is one hour (3600 s) after the first.
    QTest::newRow("both set") << qint64(1700000000) << qint64(1700003600);
    QTest::newRow("never logged in") << qint64(1700000000) << qint64(0);
    // Last 1 is not 0, so it is formatted; being one second past the epoch it cannot start with
    // "1970-01-01 00:00:00", so the check below still holds.
    QTest::newRow("one second after the epoch") << qint64(1700000000) << qint64(1);
  }
  void times() {
    QFETCH(qint64, createAt);
    QFETCH(qint64, last);
    quser::UserItem m;
    m.set_createat(createAt);
    m.set_last(last);
    const QStringList cells = UserItemWidget(&m).cellTexts();
    QCOMPARE(cells.at(7), TimeUtil::getTime(createAt));
    // Cell 8 stays empty only for Last 0.
    QCOMPARE(cells.at(8), last == 0 ? QString() : TimeUtil::getTime(last));
    QVERIFY(!cells.at(8).startsWith("1970-01-01 00:00:00"));
  }

  // A tap on the row away from its buttons reports the member's id; the header reports nothing.
  void tapReportsTheId() {
    quser::UserItem m;
    m.set_id(7);
    m.set_stat(1);
    QList<qint64> taps;
    // Only onTap is given; the other callbacks are left unset.
    UserItemWidget row(&m, {.onTap = [&](qint64 id) { taps << id; }});
    row.resize(row.sizeHint());
    row.show();
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(300, 20));
    QCOMPARE(taps, QList<qint64>{7});
    // A null item builds the header row, whose cells are exactly headers().
    UserItemWidget header(nullptr);
    QVERIFY(header.isHeader());
    QCOMPARE(header.cellTexts(), UserItemWidget::headers());
  }
};

// Creates the application and runs each private slot in order, feeding every test its _data rows
// one at a time.
QTEST_MAIN(TstUserItemWidget)
#include "tst_user_item_widget.moc"
