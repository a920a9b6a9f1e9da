// A health-record card entry: kind icon and label by BTP, share icon by Share,
// the time of day it was made, and a tap anywhere handing on its id.
#include <QRegularExpression>
#include <QtTest>

#include "common/components/hd/hd_card_widget.h"
#include "common/utils/time.h"
#include "common/widgets/widgets.h"

using namespace qor;

namespace {

// Every card has id 42, the same title and author, and a creation time of 14:07:09 local time;
// only the kind (btp) and share vary.
quser::CardInfo card(qint64 btp, qint64 share) {
  quser::CardInfo c;
  c.set_id(42);
  c.set_tp(0);
  c.set_btp(btp);
  c.set_share(share);
  c.set_title("体检报告");
  c.set_author("张医生");
  c.set_createat(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)).toSecsSinceEpoch());
  return c;
}

// Returns empty both when no icon has that name and when its path is empty, so an expected ""
// covers both cases.
QString iconPath(QWidget* w, const QString& name) {
  auto* i = w->findChild<IconWidget*>(name);
  return i ? i->path() : QString();
}

}  // namespace

class TstHdCardWidget : public QObject {
  Q_OBJECT

 private slots:
  // btp 0 to 4 each pick a kind icon and label, and share 0 to 3 a share icon and tooltip; share 4
  // and -1 and btp 7 expect empty text.
  void kindAndShare_data() {
    QTest::addColumn<qint64>("btp");
    QTest::addColumn<qint64>("share");
    QTest::addColumn<QString>("kindIcon");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shareIcon");
    QTest::addColumn<QString>("shareTip");
    QTest::newRow("self report, private") << qint64(0) << qint64(0) << "assets/svgs/card_ai.svg"
                                          << "自述卡"
                                          << "assets/svgs/hd_lock.svg" << "私有";
    QTest::newRow("follow-up, visible") << qint64(1) << qint64(1) << "assets/svgs/card_cale.svg"
                                        << "随访单"
                                        << "assets/svgs/hd_read.svg" << "可见";
    QTest::newRow("doctor, may order") << qint64(2) << qint64(2) << "assets/svgs/card_idea.svg"
                                       << "医生单"
                                       << "assets/svgs/hd_sign.svg" << "可开单";
    QTest::newRow("wearable, proxy") << qint64(3) << qint64(3) << "assets/svgs/card_plug.svg"
                                     << "可穿戴设备"
                                     << "assets/svgs/hd_vice.svg" << "代维";
    QTest::newRow("institution, unknown share")
        << qint64(4) << qint64(4) << "assets/svgs/card_hosp.svg"
        << "医疗机构"
        << "" << "";
    QTest::newRow("unknown kind") << qint64(7) << qint64(-1) << ""
                                  << ""
                                  << "" << "";
  }
  void kindAndShare() {
    QFETCH(qint64, btp);
    QFETCH(qint64, share);
    QFETCH(QString, kindIcon);
    QFETCH(QString, kind);
    QFETCH(QString, shareIcon);
    QFETCH(QString, shareTip);
    HDCardWidget w(card(btp, share), {});
    QCOMPARE(iconPath(&w, "kindIcon"), kindIcon);
    QCOMPARE(iconPath(&w, "shareIcon"), shareIcon);
    QCOMPARE(w.findChild<TextWidget*>("kind")->text(), kind);
    QCOMPARE(w.findChild<TextWidget*>("title")->text(), QStringLiteral("体检报告"));
    // Icon size and file are checked only for icons that exist. `mid(7)` drops the leading
    // "assets/" so the rest is resolved under QOR_ASSETS_DIR.
    if (auto* k = w.findChild<IconWidget*>("kindIcon")) {
      QCOMPARE(k->iconSize(), 24);
      QVERIFY(QFile::exists(QStringLiteral(QOR_ASSETS_DIR "/") + kindIcon.mid(7)));
    }
    if (auto* s = w.findChild<IconWidget*>("shareIcon")) {
      QCOMPARE(s->iconSize(), 20);
      QCOMPARE(s->toolTip(), shareTip);
      QVERIFY(QFile::exists(QStringLiteral(QOR_ASSETS_DIR "/") + shareIcon.mid(7)));
    }
  }

  // The time row shows only the time of day, as HH:mm:ss, with no date.
  void authorAndTimeOfDay() {
    HDCardWidget w(card(2, 3), {});
    QCOMPARE(w.findChild<TextWidget*>("author")->text(), QStringLiteral("张医生"));
    QCOMPARE(w.findChild<TextWidget*>("time")->text(), QStringLiteral("14:07:09"));
  }

  // The click lands on whatever child lies under the title's centre, not on the card itself, so
  // the tap must reach the card from its children; QTRY_COMPARE waits in case the id is handed on
  // later.
  void tapHandsOnTheId() {
    QList<qint64> taps;
    // The callback records each id it receives; the other tests pass an empty callback, {}.
    HDCardWidget w(card(0, 0), [&](qint64 id) { taps << id; });
    w.resize(300, 120);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* title = w.findChild<TextWidget*>("title");
    const QPoint at = title->mapTo(&w, title->rect().center());
    QWidget* under = w.childAt(at);
    QVERIFY(under);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&w, at));
    QTRY_COMPARE(taps, QList<qint64>{42});
  }
};

QTEST_MAIN(TstHdCardWidget)
#include "tst_hd_card_widget.moc"
