// The steps a person takes in the console's window, for the tests that walk
// several areas: what shows by name (in the window or a dialog over it), a
// tap on it, an area opened by its rail entry, a list whose rows came.
//
//   class ItstX : public QObject, shelltest::WindowSteps {
//     QWidget* window() const override { return shell.window(); }
//     ...
//     QVERIFY(area("申请管理") && tap("RequSearchButton"));
#pragma once

#include "common/extension/ex_focus.h"
#include "common/frame/nav.h"
#include "common/widgets/text_field.h"
#include "common/widgets/title_input_widget.h"
#include "common/widgets/paged_list.h"
#include "pages/system/main/nav.h"
#include "pages/system/shell_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest>

#include <functional>

namespace shelltest {

class WindowSteps {
 public:
  virtual ~WindowSteps() = default;
  // The window the steps are taken in.
  virtual QWidget* window() const = 0;

  // The shown widget named `name`, in the window or in a dialog over it.
  QWidget* shownNamed(const QString& name) const {
    if (QWidget* w = shelltest::shown<QWidget>(window(), name)) return w;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != window() && top->isVisible())
        if (QWidget* w = shelltest::shown<QWidget>(top, name)) return w;
    return nullptr;
  }
  bool enabledNamed(const QString& name) const {
    QWidget* w = shownNamed(name);
    return w && w->isEnabled();
  }
  // What `find` gives once it gives something (up to 5 s), clicked.
  static bool clickOnce(const std::function<QWidget*()>& find) {
    QWidget* w = nullptr;
    if (!QTest::qWaitFor([&] { return (w = find()) != nullptr; }, 5000)) return false;
    QTest::mouseClick(w, Qt::LeftButton);
    return true;
  }
  bool tap(const QString& name) const {
    return clickOnce([&] { return shownNamed(name); });
  }
  // The rail entry of `label` (the main window's, or an area's own rail).
  bool tapDestination(const QString& label) const {
    return clickOnce([&]() -> QWidget* {
      for (auto* x : window()->findChildren<qor::NaviDestination*>())
        if (x->isVisible() && x->label() == label) return x;
      return nullptr;
    });
  }
  // The main window, then the area of `label`.
  bool area(const QString& label) const {
    qor::Nav::offAll("/");
    window()->show();
    return tapDestination(label);
  }
  // Types `text` into the field `field` key by key, as a person does.
  void type(const QString& field, const QString& text) const {
    auto* f = shelltest::shown<qor::TitleInputWidget>(window(), field);
    QVERIFY2(f, qPrintable(field));
    QWidget* edit = f->field()->lineEdit();
    QVERIFY(edit);
    edit->setFocus();
    for (const QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(edit, &press);
    }
  }
  // The first control of `page` the keyboard reaches that is neither
  // `retry` nor in `alsoPressable` (nor inside one of them); none when the
  // page offers nothing else, as a failed load's page must.
  static QWidget* offeredBesides(QWidget* page, const QString& retry, const QStringList& alsoPressable) {
    for (QWidget* stop : qor::ex::tabStops(page)) {
      QWidget* w = stop;
      while (w && w != page && w->objectName() != retry && !alsoPressable.contains(w->objectName()))
        w = w->parentWidget();
      if (!w || w == page) return stop;
    }
    return nullptr;
  }
  // A list in view whose first rows have arrived.
  bool listShown() const {
    for (auto* l : window()->findChildren<qor::PagedList*>())
      if (l->isVisible() && !l->isLoading() && l->count() > 0) return true;
    return false;
  }
};

}  // namespace shelltest
