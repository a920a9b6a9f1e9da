// CheckWidget and RadioWidget: what a tap reports, and that the marks follow
// the owner only.
#include "common/widgets/check_widget.h"
#include "common/widgets/radio_widget.h"
#include "common/widgets/text_widget.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QtTest>

#include <optional>

using namespace qor;

// Qt Test runs each private slot as a case; a slot ending in _data fills rows for the slot of the
// same name without that suffix, which then runs once per row.
class TstChoiceWidgets : public QObject {
  Q_OBJECT

 private slots:
  void checkTapsReportOnce_data();
  void checkTapsReportOnce();
  void checkShowsOwnersValueOnly();
  void radioReports_data();
  void radioReports();
  void radioWithoutGroupValue();
  void radioOwnerMayRebuildInCallback();
};

void TstChoiceWidgets::checkTapsReportOnce_data() {
  QTest::addColumn<QString>("where");
  QTest::newRow("label") << "label";
  QTest::newRow("box") << "box";
  QTest::newRow("space key on box") << "key";
}

void TstChoiceWidgets::checkTapsReportOnce() {
  QFETCH(QString, where);
  int taps = 0;
  // The callback only counts. The widget starts unchecked.
  CheckWidget w("待认证", false, [&] { ++taps; });
  w.show();
  QCOMPARE(w.labelText()->text(), QStringLiteral("待认证"));
  // Each row reaches the tap a different way: a click on the label, a click on the box, or Space
  // sent to the box. Every way must call back exactly once.
  if (where == "label") QTest::mouseClick(w.labelText(), Qt::LeftButton);
  else if (where == "box") QTest::mouseClick(w.box(), Qt::LeftButton);
  else QTest::keyClick(w.box(), Qt::Key_Space);
  QCOMPARE(taps, 1);
  // The widget does not flip its own mark on a tap, so the value is still false after the
  // callback.
  QVERIFY(!w.value());  // unchanged until the owner rebuilds
}

void TstChoiceWidgets::checkShowsOwnersValueOnly() {
  bool flag = true;
  CheckWidget w("会员", flag, {});
  // This replaces the empty callback given at construction. The owner flips its own flag and
  // pushes it back with setValue, as a rebuild would.
  w.setOnTap([&] {
    flag = !flag;
    w.setValue(flag);
  });
  QVERIFY(w.value());
  QTest::mouseClick(w.labelText(), Qt::LeftButton);
  QVERIFY(!flag);
  QVERIFY(!w.value());
  // Without a callback a tap changes nothing.
  CheckWidget inert("x", true, {});
  // An empty callback turns the tap into a no-op, so the mark stays set.
  QTest::mouseClick(inert.box(), Qt::LeftButton);
  QVERIFY(inert.value());
}

void TstChoiceWidgets::radioReports_data() {
  QTest::addColumn<int>("groupValue");
  QTest::addColumn<QString>("where");
  QTest::addColumn<QList<int>>("reported");

  // Value 2 throughout.
  QTest::newRow("label of a selected radio") << 2 << "label" << QList<int>{2};
  QTest::newRow("label of another radio") << 1 << "label" << QList<int>{2};
  QTest::newRow("button of another radio") << 1 << "button" << QList<int>{2};
  // A click on the button of the radio that is already selected reports nothing, unlike a click on
  // its label.
  QTest::newRow("button of the selected radio") << 2 << "button" << QList<int>{};
  QTest::newRow("row beside the label") << 2 << "row" << QList<int>{2};
}

void TstChoiceWidgets::radioReports() {
  QFETCH(int, groupValue);
  QFETCH(QString, where);
  QFETCH(QList<int>, reported);

  QList<int> seen;
  RadioWidget<int> w("女", 2, groupValue, [&](const int& v) { seen << v; });
  // At 200 wide, the point (198, 15) clicked in the "row" case lies on the row to the right of the
  // label. The click there still reports 2.
  w.resize(200, 30);
  w.show();
  QCOMPARE(w.isSelected(), groupValue == 2);
  if (where == "label") QTest::mouseClick(w.labelText(), Qt::LeftButton);
  else if (where == "button") QTest::mouseClick(w.button(), Qt::LeftButton);
  else QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(w.width() - 2, w.height() / 2));
  QCOMPARE(seen, reported);
  QCOMPARE(w.isSelected(), groupValue == 2);  // the mark follows the owner only
}

void TstChoiceWidgets::radioWithoutGroupValue() {
  QList<QString> seen;
  // With no group value (std::nullopt), no value matches, so the radio starts unselected. The
  // button still reports its value.
  RadioWidget<QString> w("好友", QStringLiteral("friend"), std::nullopt,
                         [&](const QString& v) { seen << v; });
  QVERIFY(!w.isSelected());
  QTest::mouseClick(w.button(), Qt::LeftButton);
  QCOMPARE(seen, QList<QString>{QStringLiteral("friend")});
  w.setGroupValue(QStringLiteral("friend"));
  QVERIFY(w.isSelected());
}

void TstChoiceWidgets::radioOwnerMayRebuildInCallback() {
  // The owner deletes the radio from its callback, as a rebuild does.
  auto* w = new RadioWidget<int>("客户", 3, 1, {});
  QPointer<QWidget> guard(w);
  int calls = 0;
  w->setOnChanged([&](const int&) {
    ++calls;
    // deleteLater defers the deletion until control returns to the event loop, so the click
    // handler finishes on a live widget. QTRY_VERIFY below spins the loop until the deletion has
    // happened.
    w->deleteLater();
  });
  w->show();
  QTest::mouseClick(w->labelText(), Qt::LeftButton);
  QCOMPARE(calls, 1);
  QTRY_VERIFY(guard.isNull());
}

QTEST_MAIN(TstChoiceWidgets)
#include "tst_choice_widgets.moc"
