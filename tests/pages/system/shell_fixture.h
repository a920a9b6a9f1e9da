// What the console's screen tests share: the start-up of the application as
// main() does it (window, overlay, metadata, store, services, routes), a fresh
// session per test, the overlay's displays as they happened, the dev backend's
// call log, finding widgets of the screen on top, and keys pressed on what has
// focus.
#pragma once

#include "app/my_app.h"
#include "common/components/area/area_nav_page.h"
#include "common/api/qorgate.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/frame/router.h"
#include "common/services/session.h"
#include "common/services/storage.h"
#include "common/utils/encrypt.h"
#include "common/utils/loading.h"
#include "common/utils/window_util.h"
#include "common/widgets/overlay_widget.h"
#include "common/components/shop/shop_logo_widget.h"
#include "common/widgets/button_widget.h"
#include "support/devhost.h"
#include "support/testing.h"
#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QtTest>

#include <memory>

namespace shelltest {

using qor::LoadingState;

// Records every display of the overlay and passes it on to the overlay.
class Displays : public qor::LoadingView {
 public:
  qor::LoadingView* next = nullptr;
  QList<LoadingState> frames;

  void render(const LoadingState& s) override {
    frames << s;
    if (next) next->render(s);
  }
  QStringList texts(LoadingState::Kind kind) const {
    QStringList out;
    for (const auto& f : frames)
      if (f.kind == kind) out << f.text;
    return out;
  }
  // Every text shown, in order, whatever its kind (progress included).
  QStringList all() const {
    QStringList out;
    for (const auto& f : frames)
      if (f.kind != LoadingState::Kind::none) out << f.text;
    return out;
  }
};

class Shell {
 public:
  static constexpr double kTimeScale = 0.05;  // 2 s -> 100 ms

  // Once per test program: what main() does before exec().
  bool start() {
    // The assets are looked for from the working folder, as beside the program.
    if (!QDir::setCurrent(QStringLiteral(QOR_ASSETS_DIR "/.."))) return false;
    if (!qor::test::await(qor::init())) return false;
    qor::Loading::setTimeScaleForTest(kTimeScale);
    app = std::make_unique<qor::MyApp>();
    displays.next = app->overlay();
    qor::Loading::setView(&displays);
    return true;
  }
  void stop() {
    qor::Nav::reset();
    qor::Loading::setView(app ? app->overlay() : nullptr);
    app.reset();
    qor::Loading::setView(nullptr);
  }

  // Before each test: no route, nothing stored, a new session, the overlay quiet.
  qor::Session& fresh() {
    qor::Nav::reset();
    qor::Nav::setView(app->router());
    settle();
    auto& store = qor::Storage::instance();
    for (const char* key : {"token", "sid", "shop"}) qor::test::await(store.remove(key));
    return renewSession();
  }
  // A new session, as at a new start (it restores what is stored).
  qor::Session& renewSession() {
    qor::Registry::remove<qor::Session>({}, /*force=*/true);
    settle();
    auto& s = qor::Registry::put<qor::Session>(std::make_unique<qor::Session>(), {}, true);
    qor::Loading::resetForTest();
    displays.frames.clear();
    return s;
  }
  // Runs what the event loop has queued, deletions included.
  static void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The texts the overlay showed as toasts, errors or successes, in order.
  QStringList toasts() const { return displays.texts(LoadingState::Kind::toast); }
  QStringList errors() const { return displays.texts(LoadingState::Kind::error); }
  QStringList successes() const { return displays.texts(LoadingState::Kind::success); }

  QWidget* screen() const { return app->router()->currentWidget(); }
  template <class W = QWidget>
  W* find(const QString& name) const {
    QWidget* s = screen();
    return s ? s->findChild<W*>(name) : nullptr;
  }
  static QMainWindow* window() { return qor::WindowUtil::window(); }

  // The overlay has gone and input is free.
  static bool quiet() {
    return !qor::Loading::state().visible() && !qor::Loading::state().blocking;
  }

  std::unique_ptr<qor::MyApp> app;
  Displays displays;
};

// The dev backend and the application, started once for a test program:
//   void initTestCase() { QVERIFY(env.start()); }
//   void cleanupTestCase() { env.stop(); }
struct BackendShell {
  std::unique_ptr<qor::test::DevHostScope> host;
  Shell shell;

  bool start() {
    host = std::make_unique<qor::test::DevHostScope>();
    return host->ok && shell.start();
  }
  void stop() {
    shell.stop();
    host.reset();
  }
};

// The dev backend's call log: every call so far, in order.
inline QList<QJsonObject> callLog() {
  QList<QJsonObject> out;
  QFile f(QStringLiteral(QOR_DEVHOST_STATE "/calls.jsonl"));
  if (!f.open(QIODevice::ReadOnly)) return out;
  while (!f.atEnd()) out << QJsonDocument::fromJson(f.readLine()).object();
  return out;
}
// The logged calls of `method`.
inline QList<QJsonObject> calls(const QString& method) {
  QList<QJsonObject> out;
  for (const QJsonObject& o : callLog())
    if (o.value("method").toString() == method) out << o;
  return out;
}
// Every call the console has made so far has reached the dev backend and is
// in its call log. What the event loop has queued runs first (a call made in
// answer to a reply or a gesture starts there), then a call of the test's
// own takes the same channel there and back. A call that is not in the log
// after this was never made in answer to what went before.
// (The test's call is a read the screens never make, of a bucket that does
// not exist, so that no count of the screens' calls sees it.)
inline void callsLogged() {
  qor::test::drainEvents();
  qcata::GetPrefixReq req;
  req.set_bucket("probe");
  (void)qor::test::await([](qcata::GetPrefixReq req) -> qor::Task<qor::Reply<qcata::GetPrefixResp>> {
    co_return co_await qor::QorMio::to().getPrefix(req);
  }(req));
  qor::test::drainEvents();
}

// The methods called, in order, from the `from`-th call on.
inline QStringList methods(int from = 0) {
  QStringList out;
  const auto all = callLog();
  for (int i = from; i < all.size(); ++i) out << all.at(i).value("method").toString();
  return out;
}
// The requests of `method` logged since `from` calls of it.
inline QList<QJsonObject> requests(const QString& method, int from = 0) {
  QList<QJsonObject> out;
  const auto all = calls(method);
  for (int i = from; i < all.size(); ++i) out << all.at(i).value("request").toObject();
  return out;
}
// The request of the last call of `method` (empty without one).
inline QJsonObject lastRequest(const QString& method) {
  const auto all = calls(method);
  return all.isEmpty() ? QJsonObject() : all.last().value("request").toObject();
}

// The widget of that name below `root` that a person sees now (a rebuilt part
// leaves its old content hidden until it is deleted).
template <class W>
W* shown(QWidget* root, const QString& name) {
  if (!root) return nullptr;
  for (W* w : root->findChildren<W*>(name))
    if (w->isVisibleTo(root)) return w;
  return nullptr;
}

// The screen on top of an area's own navigator; null for anything else.
inline QWidget* areaTop(QWidget* screen) {
  auto* area = qobject_cast<qor::AreaNavPage*>(screen);
  return area && area->navigator() ? area->navigator()->currentWidget() : nullptr;
}

// With QOR_SNAP_DIR set, saves what the widget shows as <dir>/<name>.png.
inline void snap(QWidget* w, const QString& name, QSize size = {1600, 900}) {
  const QString dir = qEnvironmentVariable("QOR_SNAP_DIR");
  if (dir.isEmpty() || !w) return;
  if (size.isValid()) w->resize(size);
  QTest::qWait(300);
  w->grab().save(dir + "/" + name + ".png");
}

inline quser::LoginResp loginAs(const QString& acct, const QString& pwd = QStringLiteral("123456")) {
  quser::LoginReq req;
  req.set_acct(acct.toStdString());
  req.set_passwd(qor::qorMd5(pwd).toStdString());
  auto r = qor::test::await([](quser::LoginReq req) -> qor::Task<qor::Reply<quser::LoginResp>> {
    co_return co_await qor::QorUser::to().login(req);
  }(req));
  return r.ok() ? *r : quser::LoginResp();
}

inline qshop::ShopInfo shopOf(qint64 id, const QString& alias) {
  qshop::ShopInfo s;
  s.set_id(id);
  s.set_alias(alias.toStdString());
  return s;
}

// Logs the session in as `acct` and chooses organisation `sid`, as the login
// screen and the chooser do.
inline bool enter(qor::Session& s, const QString& acct, qint64 sid, const QString& alias) {
  const auto r = loginAs(acct);
  if (r.code() != 0) return false;
  qor::test::await(s.login(r.data(), QString::fromStdString(r.token())));
  qor::test::await(s.setShop(shopOf(sid, alias)));
  return !s.acl().isEmpty();
}

// A fresh session of `acct` in organisation `sid`, then `route` on its own in
// the main window, with the overlay's displays so far dropped.
inline bool enterAt(Shell& shell, const QString& acct, qint64 sid, const QString& alias,
                    const QString& route) {
  auto& s = shell.fresh();
  if (!enter(s, acct, sid, alias)) return false;
  shell.displays.frames.clear();
  qor::Nav::offAll(route);
  // The area sets no window size of its own: the main window has shown it.
  shell.window()->show();
  return true;
}

// Tests of the organisation chooser: log in and open it as the login screen does.
struct ChooserSteps {
  Shell& shell;
  bool open(const QString& acct) {
    auto& s = shell.fresh();
    const auto r = loginAs(acct);
    if (r.code() != 0) return false;
    qor::test::await(s.login(r.data(), QString::fromStdString(r.token())));
    qor::Nav::offAll("/domain");
    return shell.screen() && shell.screen()->objectName() == "DomainPage";
  }
  // The aliases of the organisations the grid shows, in order.
  QStringList shown() const {
    QStringList out;
    for (auto* w : shell.screen()->findChildren<qor::ShopLogoWidget*>())
      if (!w->isHidden()) out << QString::fromStdString(w->shop().alias());
    return out;
  }
  // Clicks a button of the screen; false when there is none of that name.
  bool click(const QString& button) {
    auto* b = shell.find<qor::ButtonWidget>(button);
    if (!b) return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
  }
};

// ---- Keys: what has focus, and presses until a condition holds ----

inline QWidget* focused() { return QApplication::focusWidget(); }

// The object names on the way to `w`, and its class, for a failure's message.
inline QString describe(QWidget* w) {
  if (!w) return QStringLiteral("nothing");
  QStringList path;
  for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
    if (!p->objectName().isEmpty()) path.prepend(p->objectName());
  return QStringLiteral("%1 (%2)").arg(path.join('/'), w->metaObject()->className());
}

// Presses `key` on what has focus until `done` holds; false after `most` presses.
template <class Pred>
bool pressUntil(Qt::Key key, Pred done, int most = 60) {
  for (int i = 0; i < most; ++i) {
    if (done()) return true;
    if (!focused()) return false;
    QTest::keyClick(focused(), key);
  }
  return done();
}

}  // namespace shelltest
