// The main window's rail and page view, and the window sizes of the shell's
// screens, with a session set up in place (no backend).
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "app/routes.h"
#include "common/services/session.h"
#include "common/utils/loading.h"
#include "common/utils/window_util.h"
#include "pages/system/main/nav.h"
#include "support/testing.h"

#include <QMainWindow>
#include <QPointer>
#include <QtTest>

using namespace qor;

namespace {

// 17 flags with the given modules set.
QString flags(std::initializer_list<QorMods> set) {
  QStringList out;
  for (int i = 0; i < kQorModsCount; ++i) out << QStringLiteral("0");
  for (QorMods m : set) out[int(m)] = QStringLiteral("1");
  return out.join(':');
}

// The toasts the overlay was asked to show.
// The toasts of the rights check. Nobody answers here, so the dashboard's
// loads say that they failed as well; those are not counted.
class Toasts : public LoadingView {
 public:
  QStringList texts;
  void render(const LoadingState& s) override {
    if (s.kind == LoadingState::Kind::toast && !s.text.startsWith(QStringLiteral("获取")))
      texts << s.text;
  }
};

const QString kRefused = QStringLiteral("没有访问权限, 请与管理员联系");
constexpr int kDash = 0;
constexpr int kActor = 6;

}  // namespace

class TstMainNav : public QObject {
  Q_OBJECT
  Router* router = nullptr;

  Session& session(qint64 sid, const QString& acl) {
    auto& s = Registry::put<Session>(std::make_unique<Session>(), {}, true);
    s.isLogin.set(true);
    s.sid.set(sid);
    s.acl.set(acl);
    return s;
  }
  NaviRail* rail() const {
    return router->currentWidget() ? router->currentWidget()->findChild<NaviRail*>("NaviRail")
                                   : nullptr;
  }
  NaviRail* openMain() {
    Nav::offAll("/");
    (void)QTest::qWaitFor([this] { return rail() != nullptr; }, 2000);
    return rail();
  }

 private slots:
  void initTestCase() {
    Loading::setTimeScaleForTest(0.05);
    test::await(WindowUtil::ensureInitialized());
  }
  void init() {
    router = new Router(AppPages::routes());
    WindowUtil::window()->setCentralWidget(router);
  }
  void cleanup() {
    Nav::reset();
    delete WindowUtil::window()->takeCentralWidget();
    Registry::reset();
    Loading::resetForTest();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void pagesAreMadeWhenFirstShown() {
    session(0, "1");
    NaviRail* r = openMain();
    QVERIFY(r);
    QCOMPARE(r->pages()->page(0)->objectName(), QString("DashPage"));
    for (int i = 1; i < 8; ++i) QCOMPARE(r->pages()->page(i), nullptr);
    r->rail()->select(4);
    QCOMPARE(r->pages()->page(4)->objectName(), QString("AiNavPage"));
    QCOMPARE(r->pages()->currentIndex(), 4);
    QCOMPARE(r->pages()->page(3), nullptr);
  }

  void tappingTheSelectedDestinationKeepsThePage() {
    session(1001, "1");
    NaviRail* r = openMain();
    QTest::mouseClick(r->rail()->destination(1), Qt::LeftButton);
    QWidget* page = r->pages()->page(1);
    QCOMPARE(page->objectName(), QString("ProdNavPage"));
    QTest::mouseClick(r->rail()->destination(1), Qt::LeftButton);
    QCOMPARE(r->pages()->page(1), page);
    QCOMPARE(r->pages()->currentIndex(), 1);
    QCOMPARE(r->rail()->selectedIndex(), 1);
  }

  // Each switch of the rail to an area checks its right again: a removed
  // right empties the area with the check's toast, a kept one keeps the page
  // (and its navigator's stack), a new one builds the area refused before; a
  // tap on the destination shown checks nothing.
  void eachEntryChecksTheRight_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("leaveAndReturn");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("toasts");
    const QString with = flags({QorMods::dash, QorMods::actor});
    const QString without = flags({QorMods::dash});
    QTest::newRow("right removed") << with << without << true << "empty" << QStringList{kRefused};
    QTest::newRow("right kept") << with << with << true << "same" << QStringList{};
    QTest::newRow("right given after a refusal")
        << without << with << true << "new" << QStringList{};
    QTest::newRow("tap on the area shown") << with << without << false << "same" << QStringList{};
  }
  void eachEntryChecksTheRight() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, leaveAndReturn);
    QFETCH(QString, outcome);
    QFETCH(QStringList, toasts);
    Session& s = session(0, before);
    NaviRail* r = openMain();
    QVERIFY(r);
    Toasts seen;
    struct Restore {
      LoadingView* view = Loading::view();
      ~Restore() { Loading::setView(view); }
    } restore;
    Loading::setView(&seen);
    QTest::mouseClick(r->rail()->destination(kActor), Qt::LeftButton);
    QPointer<QWidget> first = r->pages()->page(kActor);
    QVERIFY(first);
    QCOMPARE(first->objectName(), QString("ActNavPage"));
    const bool grantedBefore = first->property("granted").toBool();
    QCOMPARE(grantedBefore, before == flags({QorMods::dash, QorMods::actor}));
    QTRY_COMPARE(seen.texts, grantedBefore ? QStringList{} : QStringList{kRefused});
    NestedNav* navBefore = Nav::nested(6);
    if (leaveAndReturn) QTest::mouseClick(r->rail()->destination(kDash), Qt::LeftButton);
    s.acl.set(after);
    seen.texts.clear();
    QTest::mouseClick(r->rail()->destination(kActor), Qt::LeftButton);
    QCOMPARE(r->pages()->currentIndex(), kActor);
    if (toasts.isEmpty()) QTest::qWait(50);
    QTRY_COMPARE(seen.texts, toasts);
    QWidget* now = r->pages()->page(kActor);
    if (outcome == "empty") {
      QCOMPARE(now, nullptr);
      QTRY_VERIFY(!first);  // the area's pages and controllers went with it
    } else if (outcome == "same") {
      QCOMPARE(now, first.data());
      if (grantedBefore) QCOMPARE(Nav::nested(6), navBefore);  // its stack kept
    } else {
      QVERIFY(now && now != first);
      QVERIFY(now->property("granted").toBool());
      QVERIFY(Nav::nested(6));
    }
  }

  void togglingTheLabelsKeepsTheSelection() {
    session(0, "1");
    NaviRail* r = openMain();
    Navi* n = r->rail();
    n->select(2);
    QCOMPARE(n->width(), Navi::kCollapsedWidth + 5);
    auto* menu = n->findChild<QWidget*>("NaviMenu");
    QTest::mouseClick(menu, Qt::LeftButton);
    QVERIFY(n->extended());
    QVERIFY(n->width() >= 160);
    QCOMPARE(n->selectedIndex(), 2);
    QCOMPARE(r->pages()->currentIndex(), 2);
    QVERIFY(n->destination(2)->isSelected());
    QTest::mouseClick(menu, Qt::LeftButton);
    QVERIFY(!n->extended());
    QCOMPARE(r->pages()->currentIndex(), 2);
  }

  // Each screen sets its size when built, shrinking as well as growing.
  void windowSizes_data() {
    QTest::addColumn<QStringList>("routes");
    QTest::addColumn<QSize>("size");
    QTest::newRow("main") << QStringList{"/"} << QSize(1600, 900);
    QTest::newRow("main, then login") << QStringList{"/", "/login"} << QSize(350, 500);
    QTest::newRow("main, then chooser") << QStringList{"/", "/domain"} << QSize(1000, 350);
    QTest::newRow("login, then main") << QStringList{"/login", "/"} << QSize(1600, 900);
  }
  void windowSizes() {
    QFETCH(QStringList, routes);
    QFETCH(QSize, size);
    session(0, "1");
    for (const auto& r : routes) {
      Nav::offAll(r);
      QTest::qWait(20);
    }
    QCOMPARE(WindowUtil::window()->size(), size);
  }
};

QTEST_MAIN(TstMainNav)
#include "tst_main_nav.moc"
