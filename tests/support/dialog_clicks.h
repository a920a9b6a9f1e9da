// Finding the dialog a screen opened and clicking in it as a person would.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QTableView>
#include <QtTest>

namespace qor::test {

// The visible dialog named `name`, waited for up to `ms`; null when none.
template <class D = QDialog>
D* shownDialog(const QString& name, int ms = 3000) {
  D* found = nullptr;
  auto look = [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<D*>(top);
      if (!d || top->objectName() != name || !top->isVisible()) continue;
      found = d;
      return true;
    }
    return false;
  };
  (void)QTest::qWaitFor(look, ms);
  return found;
}

// Whether a dialog of that name is still on screen.
inline bool dialogShown(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == name && top->isVisible()) return true;
  return false;
}

// Clicks (or double-clicks) the cell of `day` in the calendar's grid, after
// turning the calendar to that month. False when no cell shows that day.
inline bool clickDay(QCalendarWidget* cal, QDate day, bool twice = false) {
  if (!cal || !day.isValid()) return false;
  cal->setCurrentPage(day.year(), day.month());
  auto* view = cal->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
  if (!view) return false;
  QAbstractItemModel* m = view->model();
  // The cells in reading order; the month starts at the first "1", the days of
  // the month before come ahead of it.
  QList<QModelIndex> cells;
  for (int r = 0; r < m->rowCount(); ++r)
    for (int c = 0; c < m->columnCount(); ++c) {
      const QModelIndex i = m->index(r, c);
      bool number = false;
      const int n = m->data(i).toInt(&number);
      if (number && n >= 1 && n <= 31 && r > 0 &&
          (!(cal->verticalHeaderFormat() == QCalendarWidget::ISOWeekNumbers) || c > 0))
        cells << i;
    }
  int first = -1;
  for (int k = 0; k < cells.size(); ++k)
    if (m->data(cells[k]).toInt() == 1) {
      first = k;
      break;
    }
  const int at = first + day.day() - 1;
  if (first < 0 || at >= cells.size()) return false;
  const QPoint centre = view->visualRect(cells[at]).center();
  if (twice) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
  } else {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
  }
  return true;
}

}  // namespace qor::test
