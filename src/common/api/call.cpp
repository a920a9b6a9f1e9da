#include "common/api/call.h"

#include <QCoreApplication>

namespace qor::callgate {
namespace {

struct Gate {
  std::mutex mu;
  QCoreApplication* app = nullptr;
};

// Never destroyed: calls may still finish while static objects go.
Gate& gate() {
  static Gate* g = new Gate;
  return *g;
}

void close() {
  Gate& g = gate();
  std::lock_guard lock(g.mu);
  g.app = nullptr;
}

}  // namespace

void open() {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  Gate& g = gate();
  std::lock_guard lock(g.mu);
  if (g.app == app) return;
  g.app = app;
  // Post routines run first thing in the application's destructor.
  qAddPostRoutine(close);
}

bool post(std::function<void()> fn) {
  Gate& g = gate();
  std::lock_guard lock(g.mu);
  if (!g.app) return false;
  // Posted under the lock, so that close() cannot pass in between.
  QMetaObject::invokeMethod(g.app, std::move(fn), Qt::QueuedConnection);
  return true;
}

}  // namespace qor::callgate
