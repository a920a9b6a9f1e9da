/*
 * A modal calendar that picks a date range by clicks and shades it. Each click goes through pick,
 * which starts or closes the range, and _paint marks the calendar again from _first and _last.
 * pickRequRange opens the dialog over the main window and yields picked() when it is accepted.
 * installRequRangeDialog registers that as the controller's range dialog.
 */
#include "pages/requ/index/date_range_dialog.h"

#include "common/style/colors.h"
#include "common/utils/window_util.h"
#include "common/widgets/dialogs.h"
#include "pages/requ/index/controller.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace qor {

RequRangeDialog::RequRangeDialog(QDate first, QDate last, QWidget* parent)
    : QDialog(parent), _first(first), _last(last) {
  setObjectName(QStringLiteral("RequRangeDialog"));
  setWindowTitle(QStringLiteral("选择时段"));
  auto* lay = new QVBoxLayout(this);
  _calendar = new QCalendarWidget;
  _calendar->setObjectName(QStringLiteral("RequRangeCalendar"));
  _calendar->setGridVisible(true);
  // Only the first date is selected. _last keeps the value passed in, so the first click starts a
  // new range.
  if (first.isValid()) _calendar->setSelectedDate(first);
  connect(_calendar, &QCalendarWidget::clicked, this, [this](QDate d) { pick(d); });
  lay->addWidget(_calendar);
  auto* ok = dialogs::addCancelOkRow(this, lay, QStringLiteral("RequRangeCancel"),
                                     QStringLiteral("RequRangeOk"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  _paint();
}

void RequRangeDialog::pick(QDate d) {
  // A first click starts a new range; the second closes it.
  if (!_first.isValid() || _last.isValid()) {
    _first = d;
    _last = QDate();
  } else {
    _last = d;
  }
  _paint();
}

QList<QDate> RequRangeDialog::picked() const {
  QList<QDate> out;
  if (_first.isValid()) out << _first;
  if (_last.isValid()) out << _last;
  return out;
}

void RequRangeDialog::_paint() {
  // A null date clears the format of every date, so shading from an earlier range does not stay.
  _calendar->setDateTextFormat(QDate(), QTextCharFormat());
  if (!_first.isValid()) return;
  QTextCharFormat in;
  in.setBackground(AppColors::primaryContainer());
  QTextCharFormat end;
  end.setBackground(AppColors::primary());
  end.setForeground(AppColors::onPrimary());
  // Either click order works: the 20th and then the 10th shade the 10th through the 20th.
  const QDate lo = _last.isValid() ? std::min(_first, _last) : _first;
  const QDate hi = _last.isValid() ? std::max(_first, _last) : _first;
  // A range longer than 3660 days shades only its two ends, which keeps the loop bounded.
  if (lo.daysTo(hi) <= 3660)
    for (QDate d = lo; d <= hi; d = d.addDays(1)) _calendar->setDateTextFormat(d, in);
  // The ends are painted last, so their format overrides the inner shading.
  _calendar->setDateTextFormat(lo, end);
  _calendar->setDateTextFormat(hi, end);
}

Task<std::optional<QList<QDate>>> pickRequRange(QDate first, QDate last) {
  auto* d = new RequRangeDialog(first, last, WindowUtil::window());
  co_return co_await dialogs::pick(d, [](RequRangeDialog& dlg) { return dlg.picked(); });
}

void installRequRangeDialog() {
  // A dialog already set, such as a test's, is kept.
  if (RequIndexController::hasRangeDialog()) return;
  RequIndexController::setRangeDialog([](QDate first, QDate last) { return pickRequRange(first, last); });
}

}  // namespace qor
