#include "common/utils/loading.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace qor {
namespace {

struct Core {
  LoadingStyle style;
  LoadingState state;
  LoadingView* view = nullptr;
  double scale = 1.0;
  quint64 display = 0;  // counts displays, so that a toast's hiding spares its successor
  quint64 epoch = 0;    // changed by resetForTest: voids the delays still running
  quint64 shows = 0;    // counts shows and what ends them: a hold ends only its own show
  int holdMs = 0;       // 0: Loading::kHoldMs
  int pending = 0;      // delays asked for that have not run yet (this epoch)
};

Core& core() {
  static Core c;
  return c;
}

int scaled(int ms) { return std::max(0, int(std::lround(ms * core().scale))); }

void render() {
  if (auto* v = core().view) v->render(core().state);
}

void afterExactly(int ms, std::function<void()> fn) {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  const quint64 epoch = core().epoch;
  ++core().pending;
  QTimer::singleShot(ms, Qt::PreciseTimer, app, [epoch, fn = std::move(fn)] {
    if (core().epoch != epoch) return;
    --core().pending;
    fn();
  });
}

void after(int ms, std::function<void()> fn) { afterExactly(scaled(ms), std::move(fn)); }

void display(LoadingState::Kind kind, const QString& text) {
  auto& c = core();
  c.state.kind = kind;
  c.state.text = text;
  const quint64 mine = ++c.display;
  render();
  if (kind == LoadingState::Kind::progress) return;
  after(c.style.displayMs, [mine] {
    auto& c = core();
    if (c.display != mine) return;  // something else shows by now
    c.state.kind = LoadingState::Kind::none;
    c.state.text.clear();
    ++c.display;
    render();
  });
}

}  // namespace

void Loading::setStyle(const LoadingStyle& style) { core().style = style; }
const LoadingStyle& Loading::style() { return core().style; }

QString Loading::stillWaitingText() { return QStringLiteral("服务器尚未回复，结果稍后告知"); }

void Loading::show(const QString& status) {
  auto& c = core();
  c.state.blocking = true;
  const quint64 mine = ++c.shows;
  display(LoadingState::Kind::progress,
          status.isEmpty() ? QStringLiteral("Loading...") : status);
  // However long the answer takes, the window is the user's again in time.
  afterExactly(c.holdMs > 0 ? c.holdMs : kHoldMs, [mine] {
    auto& c = core();
    if (c.shows != mine || !c.state.blocking) return;
    c.state.blocking = false;
    if (c.state.kind == LoadingState::Kind::progress)
      display(LoadingState::Kind::toast, stillWaitingText());
    else
      render();
  });
}

Task<> Loading::dismiss() {
  const quint64 epoch = core().epoch;
  // A progress shown after this dismissal was asked for is another
  // action's: it is not taken away with this one's.
  const quint64 shown = core().shows;
  if (QCoreApplication::instance()) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(scaled(kDismissDelayMs));
    co_await timer;
  }
  auto& c = core();
  if (c.epoch != epoch || c.shows != shown) co_return;
  c.state = LoadingState{};
  ++c.display;
  ++c.shows;
  render();
}

void Loading::hideProgress() {
  auto& c = core();
  if (c.state.kind != LoadingState::Kind::progress) return;
  c.state = LoadingState{};
  ++c.display;
  ++c.shows;
  render();
}

void Loading::success(const QString& msg) {
  const QString text = msg.isEmpty() ? QStringLiteral("Success") : msg;
  after(kToastDelayMs, [text] { display(LoadingState::Kind::success, text); });
}

void Loading::error(const QString& msg) {
  after(kToastDelayMs, [msg] { display(LoadingState::Kind::error, msg); });
}

void Loading::toast(const QString& text) { display(LoadingState::Kind::toast, text); }

const LoadingState& Loading::state() { return core().state; }

void Loading::setView(LoadingView* view) {
  core().view = view;
  render();
}
LoadingView* Loading::view() { return core().view; }

void Loading::setTimeScaleForTest(double scale) { core().scale = scale > 0 ? scale : 1.0; }
void Loading::setHoldForTest(int ms) { core().holdMs = std::max(0, ms); }

int Loading::pendingForTest() { return core().pending; }

void Loading::resetForTest() {
  auto& c = core();
  ++c.epoch;
  c.pending = 0;
  c.state = LoadingState{};
  ++c.display;
  render();
}

}  // namespace qor
