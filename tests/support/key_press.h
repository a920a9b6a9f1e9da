// Pressing a control by its key, as a person at the keyboard does.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace qor::test {

// `control`'s window made active, focus moved to it, then Enter: false when
// the window or the focus never came.
[[nodiscard]] inline bool pressByKey(QWidget* control) {
  if (!control) return false;
  QApplication::setActiveWindow(control->window());
  if (!QTest::qWaitForWindowActive(control->window())) return false;
  control->setFocus(Qt::TabFocusReason);
  if (!QTest::qWaitFor([control] { return QApplication::focusWidget() == control; })) return false;
  QTest::keyClick(control, Qt::Key_Return);
  return true;
}

}  // namespace qor::test
