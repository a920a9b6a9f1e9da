// The calendar in range mode: a first and a last date, picked by two clicks.
#pragma once

#include "common/frame/task.h"

#include <QDate>
#include <QDialog>
#include <QList>

#include <optional>

class QCalendarWidget;

namespace qor {

class RequRangeDialog : public QDialog {
  Q_OBJECT
 public:
  RequRangeDialog(QDate first, QDate last, QWidget* parent = nullptr);
  // The dates picked: one after a single click, two after the second.
  QList<QDate> picked() const;
  QCalendarWidget* calendar() const { return _calendar; }
  void pick(QDate d);

 private:
  void _paint();
  QCalendarWidget* _calendar = nullptr;
  QDate _first, _last;
};

// Opens the dialog and yields the dates picked, or none when cancelled.
Task<std::optional<QList<QDate>>> pickRequRange(QDate first, QDate last);

// Makes the list's range picking use this dialog (unless a test set another).
void installRequRangeDialog();

}  // namespace qor
