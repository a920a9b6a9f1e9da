// What the member area's tests share: the shell, a session in the platform
// organisation, the area page shown in a window of its own, and finding the
// widgets of the screen on top of navigator 7.
#pragma once

#include "common/frame/navigator.h"
#include "pages/user/user_nav_page.h"
#include "../system/shell_fixture.h"

#include <QJsonArray>
#include <QStackedWidget>

namespace usertest {

inline const QString kRoot = QStringLiteral("13366472024");

using shelltest::lastRequest;

// Types `text` into a field one key press per character, as a person does
// (QTest::keyClicks takes Latin-1 only).
inline void typeText(QWidget* field, const QString& text) {
  field->setFocus();
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(field, &press);
  }
}

struct Area {
  explicit Area(shelltest::Shell& s) : shell(s) {}
  shelltest::Shell& shell;
  std::unique_ptr<qor::UserNavPage> page;

  // A fresh session of `acct` in the platform, and the area page shown.
  bool open(const QString& acct = kRoot) {
    page.reset();
    shelltest::Shell::settle();
    auto& s = shell.fresh();
    if (!shelltest::enter(s, acct, 0, QStringLiteral("平台"))) return false;
    page = std::make_unique<qor::UserNavPage>();
    page->resize(1600, 800);
    page->show();
    return page->granted();
  }
  void close() {
    page.reset();
    shelltest::Shell::settle();
  }
  // The screen on top of navigator 7.
  QWidget* screen() const { return shelltest::areaTop(page.get()); }
  template <class W = QWidget>
  W* find(const QString& name) const {
    QWidget* s = screen();
    return s ? s->findChild<W*>(name) : nullptr;
  }
  QString screenName() const { return screen() ? screen()->objectName() : QString(); }
};

}  // namespace usertest
