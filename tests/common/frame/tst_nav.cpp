// The top-level route stack and nested navigators as data, behind a recording view.
#include "common/frame/nav.h"
#include "common/frame/registry.h"

#include "support/testing.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace qor;
using qor::test::flushDeletes;
using qor::test::follow;
using qor::test::Outcome;

namespace {

// Records what the stack asks of its view.
class FakeView : public NavView {
 public:
  // Route names the view accepts; an empty list makes hasRoute accept any name.
  QStringList known;
  QStringList log;
  // Hook run inside buildRoute, so a test can act while the stack is in the middle of a build.
  std::function<void(const RouteEntry&)> onBuild;

  bool hasRoute(const QString& name) const override { return known.isEmpty() || known.contains(name); }
  void buildRoute(const RouteEntry& e) override {
    log << "build " + e.name;
    if (onBuild) onBuild(e);
  }
  void showRoute(const RouteEntry& e) override { log << "show " + e.name; }
  void removeRoute(const RouteEntry& e) override { log << "remove " + e.name; }
};


// Controller that counts its onClose calls in a static shared by every instance; init() zeroes it
// before each test.
class Probe : public Controller {
  Q_OBJECT
 public:
  static inline int closed = 0;
  void onClose() override { ++closed; }
};

}  // namespace

class TstNav : public QObject {
  Q_OBJECT
  FakeView view;

 private slots:
  // Each test starts with a fresh view and a fixed set of known routes; cleanup then resets the
  // stack and registry and runs pending events so queued deletions and resumptions finish.
  void init() {
    view = FakeView{};
    view.known = {"/", "/login", "/passwd", "/domain", "/shop_info", "/actor"};
    Nav::setView(&view);
    Probe::closed = 0;
  }
  void cleanup() {
    Nav::reset();
    Registry::reset();
    QCoreApplication::processEvents();
  }

  // Each step is "to /x", "off /x", "offAll /x" or "back".
  void stackAfterSteps_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("stack");
    QTest::newRow("open pushes") << QStringList{"to /login", "to /passwd"}
                                 << QStringList{"/login", "/passwd"};
    QTest::newRow("back pops") << QStringList{"to /login", "to /passwd", "back"}
                               << QStringList{"/login"};
    // off replaces "/" with "/login", and back on a stack of one entry leaves it as is, as the
    // "back on the only route" row also shows.
    QTest::newRow("replace leaves no way back") << QStringList{"to /", "off /login", "back"}
                                                << QStringList{"/login"};
    QTest::newRow("replace keeps what is below")
        << QStringList{"to /domain", "to /shop_info", "off /login"}
        << QStringList{"/domain", "/login"};
    QTest::newRow("clear and open, then back") << QStringList{"to /", "to /domain", "offAll /login", "back"}
                                               << QStringList{"/login"};
    QTest::newRow("back on the only route") << QStringList{"to /", "back", "back"} << QStringList{"/"};
    QTest::newRow("replace on an empty stack opens") << QStringList{"off /login"}
                                                     << QStringList{"/login"};
    // An unknown name warns and changes nothing, whether opened, replacing or clearing; offAll
    // keeps the whole stack.
    QTest::newRow("unknown route opened") << QStringList{"to /", "to /nope"} << QStringList{"/"};
    QTest::newRow("unknown route replacing") << QStringList{"to /", "off /nope"} << QStringList{"/"};
    QTest::newRow("unknown route clearing") << QStringList{"to /", "to /domain", "offAll /nope"}
                                            << QStringList{"/", "/domain"};
    QTest::newRow("same name twice") << QStringList{"to /actor", "to /actor"}
                                     << QStringList{"/actor", "/actor"};
  }
  // Each step splits at its first space: the second section is the route, empty for "back";
  // "/nope" is the unknown route, so its warning is expected before the step runs.
  void stackAfterSteps() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, stack);
    for (const QString& s : steps) {
      const QString arg = s.section(' ', 1);
      if (arg == "/nope") QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no route named"));
      if (s.startsWith("to ")) (void)Nav::to(arg);
      else if (s.startsWith("offAll ")) Nav::offAll(arg);
      else if (s.startsWith("off ")) Nav::off(arg);
      else Nav::back();
    }
    QCOMPARE(Nav::stack(), stack);
    // The current route is the last entry of the stack.
    QCOMPARE(Nav::current(), stack.last());
  }

  // Replacing "/" tells the view to remove the old route before the new one is built and shown.
  void viewSeesBuildShowRemoveInOrder() {
    (void)Nav::to("/");
    Nav::off("/login");
    QCOMPARE(view.log, (QStringList{"build /", "show /", "remove /", "build /login", "show /login"}));
  }

  // follow records when the awaited opening ends and the value it yields, in an Outcome's done and
  // value.
  void awaitedOpeningYieldsTheResultOfBack() {
    (void)Nav::to("/domain");
    QVariantMap seen;
    QString current;
    // Arguments and current are read during the build, showing they already describe the route
    // being built.
    view.onBuild = [&](const RouteEntry&) {
      seen = Nav::arguments();
      current = Nav::current();
    };
    auto o = follow(Nav::to("/shop_info", {{"shop", -1}}));
    QCOMPARE(seen.value("shop").toInt(), -1);
    QCOMPARE(current, QString("/shop_info"));
    QVERIFY(!o->done);
    Nav::back(QVariant(true));
    QVERIFY(!o->done);  // resumes from the event loop, not inside back()
    QTRY_VERIFY(o->done);
    QCOMPARE(o->value, QVariant(true));
    QCOMPARE(Nav::stack(), QStringList{"/domain"});
    // After back, the arguments are those of "/domain", which was opened with none.
    QVERIFY(Nav::arguments().isEmpty());
  }

  // offAll removes "/shop_info" without a back, so its caller ends with an invalid value.
  void openingEndsWithoutResultWhenRemovedOtherwise() {
    (void)Nav::to("/domain");
    auto o = follow(Nav::to("/shop_info"));
    Nav::offAll("/login");
    QTRY_VERIFY(o->done);
    QVERIFY(!o->value.isValid());
  }

  // An unknown route ends its opening before the event loop runs and leaves the stack empty.
  void unknownRouteEndsAtOnce() {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no route named"));
    auto o = follow(Nav::to("/nope"));
    QVERIFY(o->done);
    QVERIFY(Nav::stack().isEmpty());
  }

  // Two openings of the same name get different keys; the lower one's key is current again after
  // back.
  void everyOpeningHasItsOwnKey() {
    (void)Nav::to("/actor");
    const QString first = Nav::currentKey();
    (void)Nav::to("/actor");
    QVERIFY(Nav::currentKey() != first);
    QVERIFY(Nav::isOpen(first));
    Nav::back();
    QCOMPARE(Nav::currentKey(), first);
  }

  void controllersGoWithTheirOpening() {
    view.onBuild = [](const RouteEntry& e) {
      if (e.name == "/actor") Registry::put<Probe>(e.key);  // one per opening, by tag
    };
    (void)Nav::to("/actor");
    const QString lower = Nav::currentKey();
    (void)Nav::to("/actor");
    const QString upper = Nav::currentKey();
    QVERIFY(Registry::isCreated<Probe>(lower));
    QVERIFY(Registry::isCreated<Probe>(upper));
    // back closes only the upper opening's controller: one close, the upper unregistered, the
    // lower still created.
    Nav::back();
    QCOMPARE(Probe::closed, 1);
    QVERIFY(!Registry::isRegistered<Probe>(upper));
    QVERIFY(Registry::isCreated<Probe>(lower));
  }

  // An access check inside a screen's builder replaces the screen being built:
  // that waits until the build has ended, and asked twice it happens once.
  void navigationDuringABuildWaitsForIt() {
    QString currentDuringBuild;
    // Both off calls made during the build of "/" are deferred: current still reads "/" inside the
    // build.
    view.onBuild = [&](const RouteEntry& e) {
      if (e.name != "/") return;
      Nav::off("/login");
      Nav::off("/login");
      currentDuringBuild = Nav::current();
      // Creating the probe while "/" is being built ties it to "/", so it is closed when "/" is
      // replaced.
      Registry::lazyPut<Probe>();
      (void)Registry::find<Probe>();
    };
    (void)Nav::to("/");
    QCOMPARE(currentDuringBuild, QString("/"));
    QCOMPARE(Nav::stack(), QStringList{"/login"});
    // The two requests for "/login" lead to one build.
    QCOMPARE(view.log.count("build /login"), 1);
    // "/" is shown before it is removed, so its build completes before the replacement runs.
    QCOMPARE(view.log.indexOf("show /") < view.log.indexOf("remove /"), true);
    QCOMPARE(Probe::closed, 1);  // the probe was registered by "/" and went with it
  }

  void awaitingCallerResumesAfterTheRouteWasReleased() {
    (void)Nav::to("/domain");
    view.onBuild = [](const RouteEntry& e) {
      if (e.name == "/shop_info") Registry::lazyPut<Probe>();
    };
    // Shared so the flag outlives the coroutine's frame, which the test never holds.
    auto o = std::make_shared<bool>(false);
    [](std::shared_ptr<bool> o) -> Task<> {
      // Once resumed, the probe registered during the build of "/shop_info" must already be
      // unregistered.
      co_await Nav::to("/shop_info");
      *o = !Registry::isRegistered<Probe>();
    }(o);
    (void)Registry::find<Probe>();
    // back releases "/shop_info" and its controller before the awaiting caller resumes.
    Nav::back();
    QTRY_VERIFY(*o);
  }

  void stackWithoutViewAcceptsEveryName() {
    // With no view there is nothing to ask hasRoute, so any name opens.
    Nav::setView(nullptr);
    (void)Nav::to("/anything");
    Nav::off("/login");
    QCOMPARE(Nav::stack(), QStringList{"/login"});
  }

  // ---- nested navigators ----

  void nestedArgumentsAreThoseOfTheRouteBeingBuilt() {
    FakeView inner;
    QVariantMap seen;
    // nestedArguments(3) read during the inner build gives that route's own arguments: empty for
    // "/index", id 77 for "/card".
    inner.onBuild = [&](const RouteEntry& e) { seen = Nav::nestedArguments(3); };
    NestedNav nav(3, &inner);
    (void)nav.to("/index");
    QVERIFY(seen.isEmpty());
    // The id 3 sends the opening to the nested navigator, leaving the top-level stack untouched.
    auto o = follow(Nav::to(3, "/card", {{"id", 77}}));
    QCOMPARE(seen.value("id").toLongLong(), 77);
    QCOMPARE(Nav::nestedArguments(3).value("id").toLongLong(), 77);
    QCOMPARE(nav.stack(), (QStringList{"/index", "/card"}));
    QCOMPARE(Nav::stack(), QStringList{});  // the top-level stack is another one
    Nav::back(3, QString("done"));
    QTRY_VERIFY(o->done);
    QCOMPARE(o->value.toString(), QString("done"));
    // Back on "/index", whose opening had no arguments.
    QVERIFY(Nav::nestedArguments(3).isEmpty());
    QCOMPARE(nav.current(), QString("/index"));
  }

  // A second navigator with the same id takes the id over, and destroying the first does not
  // unregister the second.
  void nestedIdIsTakenOverAndGivenUp() {
    FakeView a, b;
    auto first = std::make_unique<NestedNav>(5, &a);
    NestedNav second(5, &b);
    QCOMPARE(Nav::nested(5), &second);
    first.reset();
    QCOMPARE(Nav::nested(5), &second);
  }

  // Destroying a navigator unregisters its id and ends its pending openings with no value.
  void destroyedNavigatorEndsItsOpenings() {
    FakeView inner;
    std::shared_ptr<Outcome> o;
    {
      NestedNav nav(8, &inner);
      (void)nav.to("/index");
      o = follow(nav.to("/info"));
    }
    QCOMPARE(Nav::nested(8), nullptr);
    QTRY_VERIFY(o->done);
    QVERIFY(!o->value.isValid());
  }

  // A navigator that goes as the program ends, after the event loop has run
  // for the last time: the queued resumption of its openings' callers is
  // dropped with the application, and their frames still end (none is left
  // suspended for the leak checker). Counted by a local of each frame.
  void openingsOfANavigatorGoneAtExitEndTheirFrames() {
    // Counts live coroutine frames: raised on entry, lowered when the frame is destroyed.
    struct Alive {
      int& n;
      explicit Alive(int& n) : n(n) { ++n; }
      ~Alive() { --n; }
    };
    int frames = 0;
    bool resumed = false;
    FakeView inner;
    {
      NestedNav nav(9, &inner);
      (void)nav.to("/index");
      for (int i = 0; i < 3; ++i) {
        [](NestedNav& nav, int& frames, bool& resumed) -> Task<> {
          Alive alive(frames);
          co_await nav.to("/info");
          resumed = true;
        }(nav, frames, resumed);
      }
      // All three frames are suspended, each awaiting its "/info" opening.
      QCOMPARE(frames, 3);
    }
    // What the application's end does to the calls still queued for it.
    QCoreApplication::removePostedEvents(QCoreApplication::instance());
    // No frame is left alive even though queued resumptions were dropped, and resumed shows that
    // callers ran past their co_await.
    QCOMPARE(frames, 0);
    QVERIFY(resumed);
  }

  // ---- by route key ----

  // A screen reads its arguments through the key it is built as, whichever
  // navigator (or the top level) opened it.
  void argumentsOfTheKeyBeingBuilt() {
    FakeView inner;
    QStringList keys;
    QList<QVariantMap> seen;
    // Records, for each build, the key being built and the arguments read through that key.
    auto record = [&](const RouteEntry&) {
      keys << Registry::buildingRoute();
      seen << Nav::argumentsOf(Registry::buildingRoute());
    };
    inner.onBuild = record;
    view.onBuild = record;
    NestedNav nav(7, &inner);
    (void)Nav::to(7, "/info", {{"id", 12}});
    (void)Nav::to("/actor", {{"id", 3}});
    // One key per build: the nested "/info" first, then the top-level "/actor".
    QCOMPARE(keys.size(), 2);
    QCOMPARE(Nav::navigatorOf(keys.at(0)), 7);
    // The top-level stack reports -1 as its navigator.
    QCOMPARE(Nav::navigatorOf(keys.at(1)), -1);
    QCOMPARE(seen.at(0).value("id").toLongLong(), 12);
    QCOMPARE(seen.at(1).value("id").toLongLong(), 3);
  }

  // close(key) closes that opening only while it is the one on top of its
  // navigator: a later or repeated close does not close another route.
  void closeClosesOnlyTheRouteOnTop_data() {
    // "covered" rows push another route over the recorded one before closing, so the close finds
    // it not on top and leaves the stack as it was.
    QTest::addColumn<bool>("nested");
    QTest::addColumn<bool>("coveredFirst");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("top level, on top") << false << false << QStringList{"/", "/login"};
    QTest::newRow("top level, covered") << false << true << QStringList{"/", "/login", "/actor", "/passwd"};
    QTest::newRow("nested, on top") << true << false << QStringList{"/index"};
    QTest::newRow("nested, covered") << true << true << QStringList{"/index", "/info", "/card"};
  }
  void closeClosesOnlyTheRouteOnTop() {
    QFETCH(bool, nested);
    QFETCH(bool, coveredFirst);
    QFETCH(QStringList, after);
    FakeView inner;
    NestedNav nav(7, &inner);
    QString key;
    // Captures the key of "/actor" or "/info", the opening that is closed later.
    auto record = [&](const RouteEntry& e) {
      if (e.name == "/actor" || e.name == "/info") key = Registry::buildingRoute();
    };
    inner.onBuild = record;
    view.onBuild = record;
    (void)Nav::to("/");
    (void)Nav::to("/login");
    (void)nav.to("/index");
    if (nested) (void)nav.to("/info");
    else (void)Nav::to("/actor");
    QVERIFY(!key.isEmpty());
    if (coveredFirst) {
      if (nested) (void)nav.to("/card");
      else (void)Nav::to("/passwd");
    }
    // While on top, the recorded route alone is popped; e.g. the top-level row leaves "/" and
    // "/login".
    Nav::close(key);
    Nav::close(key);  // a second time: nothing more
    QCOMPARE(nested ? nav.stack() : Nav::stack(), after);
  }

  // Navigator 42 was never made: opening on it warns and ends at once, and back on it does
  // nothing.
  void unknownNavigatorIsIgnored() {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no navigator 42"));
    auto o = follow(Nav::to(42, "/index"));
    QVERIFY(o->done);
    Nav::back(42);  // nothing to close, no crash
  }
};

QTEST_GUILESS_MAIN(TstNav)
#include "tst_nav.moc"
