// A work area's nested navigator widget: route generation, arguments, awaiting
// a detail, and its end.
#include "common/frame/navigator.h"
#include "common/frame/registry.h"

#include "support/testing.h"

#include <QtTest>
#include <QLabel>

using namespace qor;
using qor::test::flushDeletes;
using qor::test::follow;
using qor::test::Outcome;

namespace {


// Counts onClose calls in a static, so a test can check that the controller registered while a
// detail page was built is released when that page or its navigator goes.
class DetailController : public Controller {
  Q_OBJECT
 public:
  // Shared by every test, so init() sets it back to zero before each one.
  static inline int closed = 0;
  void onClose() override { ++closed; }
};

// The area's route generation: "/info/<id>" a detail page, anything else the list.
QWidget* generate(const QString& route) {
  const QStringList seg = route.split('/', Qt::SkipEmptyParts);
  auto* page = new QLabel;
  if (seg.size() == 2 && seg[0] == "info") {
    page->setObjectName("InfoPage");
    // Tagged with the id from the route, so each detail page gets its own controller; the tests
    // expect exactly one onClose once that page is left or its navigator is destroyed.
    Registry::put<DetailController>(seg[1]);
    // Reads the arguments given to Nav::to for navigator 8. For example, "/info/12" with {"id",
    // 12} makes the text "12:12".
    page->setText(seg[1] + ":" + Nav::nestedArguments(8).value("id").toString());
  } else {
    page->setObjectName("IndexPage");
  }
  return page;
}


}  // namespace

class TstNavigator : public QObject {
  Q_OBJECT
 private slots:
  void init() { DetailController::closed = 0; }
  void cleanup() {
    Registry::reset();
    flushDeletes();
  }

  void buildsItsInitialRoute() {
    Navigator nav(8, generate);
    // Constructing the navigator names it after its id, registers its inner nav under that id and
    // opens "/index". generate turns that route into the list page.
    QCOMPARE(nav.objectName(), QString("Navigator8"));
    QCOMPARE(Nav::nested(8), &nav.nav());
    QCOMPARE(nav.nav().stack(), QStringList{"/index"});
    QCOMPARE(nav.currentWidget()->objectName(), QString("IndexPage"));
  }

  void detailReadsItsArgumentsAndYieldsItsResult() {
    Navigator nav(8, generate);
    auto o = follow(Nav::to(8, "/info/12", {{"id", 12}}));
    auto* page = qobject_cast<QLabel*>(nav.currentWidget());
    QCOMPARE(page->objectName(), QString("InfoPage"));
    QCOMPARE(page->text(), QString("12:12"));
    // Watches the detail page, which goes only once deferred deletes are flushed, not when back()
    // returns.
    QPointer<QWidget> guard(page);
    Nav::back(8, QVariant(true));
    QCOMPARE(nav.currentWidget()->objectName(), QString("IndexPage"));
    QCOMPARE(DetailController::closed, 1);  // registered while the detail was built
    // The awaited opening completes from the event loop, so the test waits for it.
    QTRY_VERIFY(o->done);
    QCOMPARE(o->value, QVariant(true));
    flushDeletes();
    QVERIFY(!guard);
    QCOMPARE(nav.count(), 1);
  }

  void endingNavigatorEndsItsOpenings() {
    auto nav = std::make_unique<Navigator>(8, generate);
    auto o = follow(Nav::to(8, "/info/3"));
    // Destroying the navigator unregisters id 8, releases the open detail's controller and
    // completes the pending opening with an invalid value.
    nav.reset();
    QCOMPARE(Nav::nested(8), nullptr);
    QCOMPARE(DetailController::closed, 1);
    QTRY_VERIFY(o->done);
    QVERIFY(!o->value.isValid());
  }

  // An area page rebuilt makes a new navigator with the same id before the old one goes.
  void newNavigatorTakesTheIdOver() {
    auto old = std::make_unique<Navigator>(3, generate);
    Navigator fresh(3, generate);
    // The old navigator's destructor must leave the id alone, because fresh now holds it.
    old.reset();
    QCOMPARE(Nav::nested(3), &fresh.nav());
    (void)Nav::to(3, "/info/1");
    QCOMPARE(fresh.currentWidget()->objectName(), QString("InfoPage"));
  }
};

QTEST_MAIN(TstNavigator)
#include "tst_navigator.moc"
