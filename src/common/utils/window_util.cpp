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
    // No screen listening yet (one still waiting for the backend, say): the
    // close button still ends the process at once.
    if (st().listeners.empty()) {
      WindowUtil::onWindowClose();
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

namespace {

// The frame and title bar around the window's content, once it is known.
QMargins frameOf(const QWidget* w) {
  const QRect g = w->geometry(), f = w->frameGeometry();
  return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                  f.bottom() - g.bottom());
}

// Centred in the available area; on a screen smaller than the size asked for,
// the window, frame and title bar included, takes the available area (the
// screen's content scrolls where it needs more room).
void place(QMainWindow* w, const QSize& wanted) {
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) {
    w->setGeometry(QRect(QPoint(0, 0), wanted));
    return;
  }
  const QRect room = screen->availableGeometry().marginsRemoved(frameOf(w));
  const QSize size = wanted.boundedTo(room.size()).expandedTo(QSize(1, 1));
  w->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, room));
}

}  // namespace

void WindowUtil::setWindow(double width, double height) {
  QMainWindow* w = window();
  if (!w) return;
  const QSize wanted(std::max(1, qRound(width)), std::max(1, qRound(height)));
  w->setMinimumSize(0, 0);
  place(w, wanted);
  if (w->isMinimized())
    w->showNormal();
  else
    w->show();
  // The frame is known once the window shows: place it again if it sticks out.
  if (QScreen* screen = w->screen();
      screen && !screen->availableGeometry().contains(w->frameGeometry()))
    place(w, wanted);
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
