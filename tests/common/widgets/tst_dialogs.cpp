// Awaited dialogs: however a dialog ends, the awaiting code resumes with its
// result, read while the dialog still existed, and the dialog goes after.
// The date, time and range pickers are driven by clicks in them.
#include "common/widgets/dialogs.h"
#include "pages/requ/index/date_range_dialog.h"
#include "support/dialog_clicks.h"
#include "support/testing.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

using namespace qor;

namespace {

// A small dialog with a field and its two buttons.
struct Fixture {
  QPointer<QWidget> owner = new QWidget;
  QPointer<QDialog> dialog = new QDialog(owner);
  QLineEdit* field = new QLineEdit(QStringLiteral("typed"), dialog);
  QPushButton* ok = new QPushButton(QStringLiteral("确定"), dialog);
  QPushButton* cancel = new QPushButton(QStringLiteral("取消"), dialog);
  Fixture() {
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    owner->show();
  }
  ~Fixture() { delete owner.data(); }
};

template <class T>
bool ready(const Task<T>& t, int ms = 3000) {
  return QTest::qWaitFor([&t] { return t.isReady(); }, ms);
}

QPushButton* button(QDialog* d, QDialogButtonBox::StandardButton which) {
  auto* box = d ? d->findChild<QDialogButtonBox*>() : nullptr;
  return box ? box->button(which) : nullptr;
}

}  // namespace

class TstDialogs : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { test::flushDeletes(); }

  // Every way a dialog can end resumes the awaiting code once, with the code
  // and (when it finished) what was read from it while it was there.
  void endings_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("read");
    QTest::newRow("OK") << "ok" << int(QDialog::Accepted) << true;
    QTest::newRow("cancel") << "cancel" << int(QDialog::Rejected) << true;
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected) << true;
    QTest::newRow("deletes itself on close") << "delete-on-close" << int(QDialog::Accepted) << true;
    QTest::newRow("its window goes") << "owner" << int(QDialog::Rejected) << false;
    QTest::newRow("deleted unanswered") << "delete" << int(QDialog::Rejected) << false;
  }
  void endings() {
    QFETCH(QString, how);
    QFETCH(int, code);
    QFETCH(bool, read);
    Fixture f;
    if (how == "delete-on-close") f.dialog->setAttribute(Qt::WA_DeleteOnClose);
    int calls = 0;
    QString seen;
    QLineEdit* field = f.field;
    Task<int> t = dialogs::run(f.dialog, [&](int) {
      ++calls;
      seen = field->text();
    });
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.dialog->windowModality(), Qt::WindowModal);
    if (how == "ok" || how == "delete-on-close") QTest::mouseClick(f.ok, Qt::LeftButton);
    else if (how == "cancel") QTest::mouseClick(f.cancel, Qt::LeftButton);
    else if (how == "escape") QTest::keyClick(f.field, Qt::Key_Escape);
    else if (how == "owner") delete f.owner.data();
    else delete f.dialog.data();
    QVERIFY2(ready(t), "the awaiting code never resumed");
    QCOMPARE(test::await(std::move(t)), code);
    QCOMPARE(calls, read ? 1 : 0);
    if (read) QCOMPARE(seen, QString("typed"));
    QTRY_VERIFY(!f.dialog);  // let go once answered
  }

  // The value is read only when the dialog is accepted.
  void pickReadsOnlyAccepted_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
  }
  void pickReadsOnlyAccepted() {
    QFETCH(bool, accept);
    Fixture f;
    auto t = dialogs::pick(f.dialog.data(), [](QDialog& d) {
      return d.findChild<QLineEdit*>()->text();
    });
    f.field->setText(QStringLiteral("新的"));
    QTest::mouseClick(accept ? f.ok : f.cancel, Qt::LeftButton);
    QVERIFY(ready(t));
    const std::optional<QString> got = test::await(std::move(t));
    QCOMPARE(got.has_value(), accept);
    if (accept) QCOMPARE(*got, QString("新的"));
  }

  // The date picker: a click on a day and OK, or a double click, yields
  // that day; cancel yields none.
  void datePicker_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("click and OK") << "ok" << QDate(2031, 5, 6);
    QTest::newRow("double click") << "double" << QDate(2031, 5, 6);
    QTest::newRow("cancel") << "cancel" << QDate();
  }
  void datePicker() {
    QFETCH(QString, how);
    QFETCH(QDate, expected);
    auto t = dialogs::pickDate(QDate(2030, 1, 15));
    QDialog* d = test::shownDialog("PubDatePicker");
    QVERIFY(d);
    auto* cal = d->findChild<QCalendarWidget*>("PubDateCalendar");
    QCOMPARE(cal->selectedDate(), QDate(2030, 1, 15));
    QVERIFY(test::clickDay(cal, QDate(2031, 5, 6), how == "double"));
    if (how == "ok") QTest::mouseClick(button(d, QDialogButtonBox::Ok), Qt::LeftButton);
    if (how == "cancel") QTest::mouseClick(button(d, QDialogButtonBox::Cancel), Qt::LeftButton);
    QVERIFY(ready(t));
    const auto got = test::await(std::move(t));
    QCOMPARE(got.value_or(QDate()), expected);
    QTRY_VERIFY(!test::dialogShown("PubDatePicker"));
  }

  // The date picker's corners are round: transparent outside the radius,
  // its surface inside.
  void datePickerCornersAreRound() {
    QDialog* d = dialogs::makeDatePicker(QDate(2030, 1, 15));
    auto* rounded = qobject_cast<dialogs::RoundedDialog*>(d);
    QVERIFY(rounded);
    QCOMPARE(rounded->radius(), 15);
    d->resize(320, 300);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    const QImage shot = d->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    auto alpha = [&](int x, int y) { return qAlpha(shot.pixel(int(x * dpr), int(y * dpr))); };
    QCOMPARE(alpha(1, 1), 0);
    QCOMPARE(alpha(d->width() - 2, d->height() - 2), 0);
    QCOMPARE(alpha(8, d->height() / 2), 255);
    QCOMPARE(alpha(d->width() / 2, 2), 255);
    delete d;
  }

  // The time picker yields the hour and minute typed into it.
  void timePicker() {
    auto t = dialogs::pickTime(QTime(9, 30));
    QDialog* d = test::shownDialog("PubTimePicker");
    QVERIFY(d);
    auto* edit = d->findChild<QTimeEdit*>("PubTimeEdit");
    QCOMPARE(edit->time(), QTime(9, 30));
    edit->setCurrentSection(QDateTimeEdit::HourSection);
    for (int i = 0; i < 5; ++i) QTest::keyClick(edit, Qt::Key_Up);
    edit->setCurrentSection(QDateTimeEdit::MinuteSection);
    for (int i = 0; i < 5; ++i) QTest::keyClick(edit, Qt::Key_Up);
    QTest::mouseClick(button(d, QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(ready(t));
    QCOMPARE(test::await(std::move(t)), std::optional<QTime>(QTime(14, 35)));
  }

  // The range picker: two clicks give the two days, one click the one day
  // (the list then refuses it), cancel none.
  void rangePicker_data() {
    QTest::addColumn<QList<QDate>>("clicks");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<QDate>>("expected");
    const QDate a(2026, 12, 4), b(2026, 12, 14);
    QTest::newRow("two days") << QList<QDate>{a, b} << true << QList<QDate>{a, b};
    QTest::newRow("later day first") << QList<QDate>{b, a} << true << QList<QDate>{b, a};
    QTest::newRow("one day") << QList<QDate>{a} << true << QList<QDate>{a};
    QTest::newRow("cancelled") << QList<QDate>{a, b} << false << QList<QDate>{};
  }
  void rangePicker() {
    QFETCH(QList<QDate>, clicks);
    QFETCH(bool, ok);
    QFETCH(QList<QDate>, expected);
    auto t = pickRequRange(QDate(2026, 11, 1), QDate(2026, 11, 10));
    auto* d = test::shownDialog<RequRangeDialog>("RequRangeDialog");
    QVERIFY(d);
    for (const QDate& day : clicks) QVERIFY(test::clickDay(d->calendar(), day));
    QTest::mouseClick(d->findChild<QPushButton*>(ok ? "RequRangeOk" : "RequRangeCancel"),
                      Qt::LeftButton);
    QVERIFY2(ready(t), "the picked dates never came back");
    const auto got = test::await(std::move(t));
    QCOMPARE(got.has_value(), ok);
    if (ok) QCOMPARE(*got, expected);
    QTRY_VERIFY(!test::dialogShown("RequRangeDialog"));
  }
};

QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
