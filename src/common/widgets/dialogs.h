// Dialogs that a screen awaits. One lifetime rule for all of them: the helper
// owns a dialog from the moment it is handed over; it opens it window-modal
// (no nested event loop), reads the result as the dialog finishes, while the
// dialog still exists, and only then lets the dialog go. A dialog destroyed
// without finishing (its window went) counts as cancelled. The awaiting
// coroutine resumes from the event loop, never inside the dialog's signals.
//
// Views and this helper build dialogs; a controller that needs an answer asks
// its view through a callback the view provides.
#pragma once

#include "common/frame/task.h"

#include <QDate>
#include <QDialog>
#include <QTime>

#include <functional>
#include <optional>
#include <type_traits>

class QBoxLayout;
class QCalendarWidget;
class QPushButton;
class QTimeEdit;

namespace qor::dialogs {

// Opens `dialog` and waits until it has finished or gone. `read` runs as it
// finishes, with the dialog intact, and gets the result code. Yields that
// code (QDialog::Rejected when the dialog went without finishing). A dialog
// without a parent is shown over the main window.
Task<int> run(QDialog* dialog, std::function<void(int)> read = {});

// Yields `read(*dialog)` when the dialog is accepted, none otherwise.
template <class D, class F>
Task<std::optional<std::invoke_result_t<F&, D&>>> pick(D* dialog, F read) {
  std::optional<std::invoke_result_t<F&, D&>> out;
  co_await run(dialog, [&out, &read, dialog](int code) {
    if (code == QDialog::Accepted) out = read(*dialog);
  });
  co_return out;
}

// A dialog with rounded corners: frameless, its surface painted by itself
// with corners of `radius` pixels, transparent outside them.
class RoundedDialog : public QDialog {
  Q_OBJECT
 public:
  explicit RoundedDialog(int radius, QWidget* parent = nullptr);
  int radius() const { return _radius; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  int _radius;
};

// The calendar date picker in single-date mode, corners of radius 15:
// "PubDatePicker" with its calendar "PubDateCalendar". Yields the chosen day
// (a double click, or a click and "OK"), none when cancelled.
QDialog* makeDatePicker(QDate value, QWidget* parent = nullptr);
Task<std::optional<QDate>> pickDate(QDate value, QWidget* parent = nullptr);

// The time picker, hours and minutes: "PubTimePicker" with its editor
// "PubTimeEdit". Yields the chosen time, none when cancelled.
QDialog* makeTimePicker(QTime value, QWidget* parent = nullptr);
Task<std::optional<QTime>> pickTime(QTime value, QWidget* parent = nullptr);

// The row at the foot of a dialog the screens build: "取消", which rejects
// `dialog`, and at its right the button `okText`, which the caller connects.
// Added to `lay`; yields that second button.
QPushButton* addCancelOkRow(QDialog* dialog, QBoxLayout* lay, const QString& cancelName,
                            const QString& okName, const QString& okText = QStringLiteral("确定"));

}  // namespace qor::dialogs
