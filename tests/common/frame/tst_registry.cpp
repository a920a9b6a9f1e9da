// Lifetimes of registered controllers: with their route, by tag, permanent, recreatable.
#include "common/frame/nav.h"
#include "common/frame/registry.h"

#include <QtTest>

#include <functional>

using namespace qor;

namespace {

class Counted : public Controller {
  Q_OBJECT
 public:
  static inline int made = 0;
  static inline int closed = 0;
  const int serial = ++made;
  void onClose() override { ++closed; }
};

class Other : public Controller {
  Q_OBJECT
};

class Named : public Controller {
  Q_OBJECT
 public:
  explicit Named(QString n) : name(std::move(n)) {}
  const QString name;
};

class Svc : public Service {
  Q_OBJECT
 public:
  static inline int closed = 0;
  void onClose() override { ++closed; }
};

// A route table of one binding per name.
class BindingView : public NavView {
 public:
  QHash<QString, std::function<void()>> bindings;
  void buildRoute(const RouteEntry& e) override {
    if (auto b = bindings.value(e.name)) b();
  }
  void showRoute(const RouteEntry&) override {}
  void removeRoute(const RouteEntry&) override {}
};

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

class TstRegistry : public QObject {
  Q_OBJECT
  BindingView view;

 private slots:
  void init() {
    Counted::made = Counted::closed = Svc::closed = 0;
    view.bindings.clear();
    Nav::setView(&view);
  }
  void cleanup() {
    Nav::reset();
    Registry::reset();
    flushDeletes();
  }

  void recreatableIsNewAtItsNextLookUpAfterItsRoute_data() {
    QTest::addColumn<bool>("recreatable");
    QTest::newRow("recreatable") << true;
    QTest::newRow("plain") << false;
  }
  void recreatableIsNewAtItsNextLookUpAfterItsRoute() {
    QFETCH(bool, recreatable);
    view.bindings["/"] = [=] { Registry::lazyPut<Counted>(QString(), recreatable); };
    (void)Nav::to("/");
    const int first = Registry::find<Counted>().serial;
    QCOMPARE(Registry::find<Counted>().serial, first);  // one instance while the route is open
    Nav::offAll("/login");
    QCOMPARE(Counted::closed, 1);
    QVERIFY(!Registry::isCreated<Counted>());
    QCOMPARE(Registry::isRegistered<Counted>(), recreatable);
    if (recreatable) QVERIFY(Registry::find<Counted>().serial != first);
  }

  // "/" opened again registers its controllers again; a recreatable one left
  // from the first opening must go with the second one too.
  void recreatableBelongsToTheRouteThatRegistersItAgain() {
    view.bindings["/"] = [] { Registry::lazyPut<Counted>(QString(), true); };
    (void)Nav::to("/");
    (void)Registry::find<Counted>();
    Nav::offAll("/login");
    Nav::offAll("/");
    const int second = Registry::find<Counted>().serial;
    Nav::offAll("/login");
    QVERIFY(!Registry::isCreated<Counted>());
    Nav::offAll("/");
    QVERIFY(Registry::find<Counted>().serial != second);
  }

  void taggedControllersAreNotShared() {
    auto& a = Registry::put<Counted>(QStringLiteral("prod-1"));
    auto& b = Registry::put<Counted>(QStringLiteral("prod-2"));
    QVERIFY(&a != &b);
    QCOMPARE(&Registry::find<Counted>(QStringLiteral("prod-1")), &a);
    QVERIFY(!Registry::tryFind<Counted>());  // no untagged one
    QVERIFY(Registry::remove<Counted>(QStringLiteral("prod-1")));
    QCOMPARE(Registry::tryFind<Counted>(QStringLiteral("prod-2")), &b);
  }

  void permanentServicesSurviveTheirRoute() {
    view.bindings["/"] = [] {
      Registry::put<Svc>(QString(), /*permanent=*/true);
      Registry::put<Other>();
    };
    (void)Nav::to("/");
    Nav::offAll("/login");
    QVERIFY(Registry::tryFind<Svc>());
    QVERIFY(!Registry::tryFind<Other>());
    QCOMPARE(Svc::closed, 0);
    QVERIFY(!Registry::remove<Svc>());
    QVERIFY(Registry::remove<Svc>(QString(), /*force=*/true));
    QCOMPARE(Svc::closed, 1);
  }

  // A controller that navigates away from its own route is released at once
  // (onClose) but deleted only from the event loop, so its own code can finish.
  void releasedControllerIsDeletedFromTheEventLoop() {
    view.bindings["/"] = [] { Registry::put<Counted>(); };
    (void)Nav::to("/");
    QPointer<Counted> c = &Registry::find<Counted>();
    Nav::off("/login");
    QCOMPARE(Counted::closed, 1);
    QVERIFY(!Registry::tryFind<Counted>());
    QVERIFY(c);
    flushDeletes();
    QVERIFY(!c);
  }

  // findOrPut: the one registered (a lazy one made at that look-up), else a new
  // one built from the arguments; per tag.
  void findOrPutKeepsTheRegisteredOne() {
    Counted& made = Registry::findOrPut<Counted>();
    QCOMPARE(Counted::made, 1);
    QCOMPARE(&Registry::findOrPut<Counted>(), &made);
    QCOMPARE(Counted::made, 1);
    Counted& tagged = Registry::findOrPut<Counted>(QStringLiteral("t"));
    QVERIFY(&tagged != &made);
    QCOMPARE(Counted::made, 2);

    int factoryRuns = 0;
    Registry::lazyPut<Counted>([&] {
      ++factoryRuns;
      return std::make_unique<Counted>();
    }, QStringLiteral("lazy"));
    Counted& lazy = Registry::findOrPut<Counted>(QStringLiteral("lazy"));
    QCOMPARE(factoryRuns, 1);  // the factory's, not a second one
    QCOMPARE(&Registry::find<Counted>(QStringLiteral("lazy")), &lazy);

    Named& n = Registry::findOrPut<Named>(QString(), QStringLiteral("first"));
    QCOMPARE(n.name, QStringLiteral("first"));
    QCOMPARE(Registry::findOrPut<Named>(QString(), QStringLiteral("second")).name, QStringLiteral("first"));
  }

  void lookUpOfNothingThrows() {
    QVERIFY_THROWS_EXCEPTION(std::logic_error, Registry::find<Other>());
  }
};

QTEST_GUILESS_MAIN(TstRegistry)
#include "tst_registry.moc"
