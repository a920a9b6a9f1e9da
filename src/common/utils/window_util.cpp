#include "common/utils/window_util.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <utility>
#include <vector>

namespace qor {
namespace {

struct Listener {
  QPointer<QObject> owner;
  std::function<void()> onClose;
};

struct State {
  QPointer<QMainWindow> window;
  bool preventClose = false;
  bool everListened = false;
  std::vector<Listener> listeners;
};

State& st() {
  static State s;
  return s;
}

void dropDead() {
  auto& ls = st().listeners;
  ls.erase(std::remove_if(ls.begin(), ls.end(), [](const Listener& l) { return !l.owner; }),
           ls.end());
}

// The one close handler on the window.
class CloseGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close || !st().preventClose) return false;
    event->ignore();
    dropDead();
    if (st().listeners.empty()) {
      if (st().everListened) WindowUtil::onWindowClose();
      return true;
    }
    // A copy: a listener may add or remove listeners.
    const auto ls = st().listeners;
    for (const auto& l : ls)
      if (l.owner && l.onClose) l.onClose();
    return true;
  }
};

}  // namespace

Task<> WindowUtil::ensureInitialized() {
  auto& s = st();
  if (!s.window) {
    auto* w = new QMainWindow;
    w->setObjectName(QStringLiteral("AppWindow"));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->installEventFilter(new CloseGuard(w));
    s.window = w;
  }
  co_return;
}

QMainWindow* WindowUtil::window() { return st().window.data(); }

void WindowUtil::setWindow(double width, double height) {
  QMainWindow* w = window();
  if (!w) return;
  const QSize size(std::max(1, qRound(width)), std::max(1, qRound(height)));
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  QRect rect(QPoint(0, 0), size);
  if (screen) {
    const QRect avail = screen->availableGeometry();
    rect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, avail);
    // A window larger than the screen keeps its title bar on the screen.
    rect.moveTopLeft(QPoint(std::max(rect.left(), avail.left()), std::max(rect.top(), avail.top())));
  }
  w->setGeometry(rect);
  if (w->isMinimized())
    w->showNormal();
  else
    w->show();
  w->raise();
  w->activateWindow();
  st().preventClose = true;
}

bool WindowUtil::isPreventClose() { return st().preventClose; }
void WindowUtil::setPreventClose(bool prevent) { st().preventClose = prevent; }

void WindowUtil::onWindowClose() {
  if (!isPreventClose()) return;
  QMainWindow* w = window();
  if (!w) return;
  st().window.clear();
  // The request may come from inside the window's own close event.
  w->hide();
  w->deleteLater();
  QCoreApplication::quit();
}

void WindowUtil::addListener(QObject* owner, std::function<void()> onClose) {
  if (!owner || !onClose) return;
  dropDead();
  st().listeners.push_back(Listener{owner, std::move(onClose)});
  st().everListened = true;
}

void WindowUtil::removeListener(QObject* owner) {
  auto& ls = st().listeners;
  ls.erase(std::remove_if(ls.begin(), ls.end(),
                          [owner](const Listener& l) { return !l.owner || l.owner == owner; }),
           ls.end());
}

int WindowUtil::listenerCount() {
  dropDead();
  return int(st().listeners.size());
}

void WindowUtil::resetForTest() {
  auto& s = st();
  delete s.window.data();
  s = State{};
}

}  // namespace qor
