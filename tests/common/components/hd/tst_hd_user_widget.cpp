// The person block: its rows in order, and the texts of missing values (no
// age counted from 1970 for a person without a birth date).
#include <QtTest>

#include "common/components/hd/hd_user_widget.h"
#include "common/widgets/widgets.h"

using namespace qor;

namespace {

// Seconds since the epoch at local midnight of the given date.
qint64 born(int y, int m, int d) { return QDate(y, m, d).startOfDay().toSecsSinceEpoch(); }

QStringList values(const QList<QPair<QString, QString>>& rows) {
  QStringList out;
  for (const auto& r : rows) out << r.second;
  return out;
}

}  // namespace

class TstHdUserWidget : public QObject {
  Q_OBJECT

 private slots:
  // Seven rows in a fixed order; gender 1 reads 男 and idtp 1 reads 护照. The age is 23 because the
  // reference date 2024-06-14 falls one day before the 24th birthday.
  void rowsInOrder() {
    HDUserModel u;
    u.ship = "本人";
    u.nick = "小王";
    u.gender = 1;
    u.birth = born(2000, 6, 15);
    u.acct = "13800000000";
    u.name = "王五";
    u.idtp = 1;
    u.idno = "E1234567";
    u.addr = "北京市";
    const auto rows = HDUserWidget::rows(u, QDate(2024, 6, 14));
    QStringList titles;
    for (const auto& r : rows) titles << r.first;
    QCOMPARE(titles,
             (QStringList{"本人关系", "用户", "手机号", "实名", "证件类型", "证件号码", "地址"}));
    QCOMPARE(values(rows), (QStringList{"本人", "小王 男 23", "13800000000", "王五", "护照",
                                        "E1234567", "北京市"}));

    // The widget builds one TitleTextWidget per row, in the same order, so the fifth is the id
    // type.
    HDUserWidget w(u);
    const auto shown = w.findChildren<TitleTextWidget*>();
    QCOMPARE(shown.size(), 7);
    QCOMPARE(shown[4]->titleText()->text(), QStringLiteral("证件类型"));
    QCOMPARE(shown[4]->valueText()->text(), QStringLiteral("护照"));
  }

  // The user line is nick, gender text and age joined by single spaces; a missing part becomes
  // empty text but its spaces stay, so "nothing" gives two spaces.
  void userLine_data() {
    QTest::addColumn<QString>("nick");  // "-" for none
    QTest::addColumn<int>("gender");    // -1 for none
    QTest::addColumn<qint64>("birth");  // -1 for none
    QTest::addColumn<QString>("line");
    const qint64 b = born(2000, 6, 15);
    QTest::newRow("all") << "小王" << 2 << b << "小王 女 24";
    QTest::newRow("no nick") << "-" << 1 << b << " 男 24";
    // Gender 0 reads "-", while an unknown value such as 7 reads as empty text.
    QTest::newRow("gender 0") << "小王" << 0 << b << "小王 - 24";
    QTest::newRow("unknown gender") << "小王" << 7 << b << "小王  24";
    QTest::newRow("no birth: no age") << "小王" << 1 << qint64(-1) << "小王 男 ";
    // A birth of 0 counts as no birth date, so no age is counted from 1970.
    QTest::newRow("birth never set (0): no age") << "小王" << 1 << qint64(0) << "小王 男 ";
    // A birth before 1970 has negative seconds and still gives an age: from 1950-01-01 to
    // 2024-06-15 is 74 years.
    QTest::newRow("born before 1970") << "老李" << 1 << born(1950, 1, 1) << "老李 男 74";
    QTest::newRow("nothing") << "-" << -1 << qint64(-1) << "  ";
  }
  void userLine() {
    QFETCH(QString, nick);
    QFETCH(int, gender);
    QFETCH(qint64, birth);
    QFETCH(QString, line);
    HDUserModel u;
    if (nick != "-") u.nick = nick;
    if (gender >= 0) u.gender = gender;
    if (birth != -1) u.birth = birth;
    QCOMPARE(HDUserWidget::rows(u, QDate(2024, 6, 15)).at(1).second, line);
  }

  void missingValuesShowEmptyText() {
    // Called without a reference date. Every row of an empty person is empty text, apart from the
    // user line's two spaces.
    const auto rows = HDUserWidget::rows(HDUserModel{});
    QCOMPARE(values(rows), (QStringList{"", "  ", "", "", "", "", ""}));
    QCOMPARE(HDUserWidget::idTypeLabel(0), QStringLiteral("身份证"));
    QCOMPARE(HDUserWidget::idTypeLabel(2), QStringLiteral("其他"));
    // Id types 0 to 2 have labels; 3 gives empty text.
    QCOMPARE(HDUserWidget::idTypeLabel(3), QString());
    HDUserWidget w(HDUserModel{});
    QCOMPARE(w.findChildren<TitleTextWidget*>().size(), 7);
  }
};

QTEST_MAIN(TstHdUserWidget)
#include "tst_hd_user_widget.moc"
