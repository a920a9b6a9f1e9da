// Views following their controller (rebuild by id, ready after the first show)
// and the observable values they show.
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"

#include "support/testing.h"

#include <QtTest>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace qor;

namespace {

class Ctl : public Controller {
  Q_OBJECT
 public:
  int readies = 0;
  void onReady() override { ++readies; }
};

class Late : public Controller {
  Q_OBJECT
};

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

class TstViewBinding : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() {
    Nav::reset();
    Registry::reset();
    flushDeletes();
  }

  void updateRebuildsThePartsNamed_data() {
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("rebuilt");
    QTest::newRow("one id, two parts") << QStringList{"list"} << "list,list2";
    QTest::newRow("one id, one part") << QStringList{"head"} << "head";
    QTest::newRow("two ids") << QStringList{"head", "list"} << "head,list,list2";
    QTest::newRow("every part") << QStringList{} << "head,list,list2";
    QTest::newRow("unknown id") << QStringList{"nothing"} << "";
  }
  void updateRebuildsThePartsNamed() {
    QFETCH(QStringList, ids);
    QFETCH(QString, rebuilt);
    QWidget view;
    Ctl c;
    auto* parts = new PartSet(&view, &c);
    QStringList log;
    parts->add("head", [&] { log << "head"; });
    parts->add("list", [&] { log << "list"; });
    parts->add("list", [&] { log << "list2"; });
    c.update(ids);
    QCOMPARE(log.join(','), rebuilt);
    QCOMPARE(parts->ids(), (QStringList{"head", "list"}));
  }

  void boxIsMadeAnewOnItsId() {
    QWidget view;
    Ctl c;
    auto* parts = new PartSet(&view, &c);
    int n = 0;
    PartBox* box = parts->box("grid", [&] { return new QLabel(QString::number(++n)); });
    box->setParent(&view);
    QPointer<QWidget> first = box->content();
    QCOMPARE(qobject_cast<QLabel*>(first.data())->text(), QString("1"));
    c.update({"other"});
    QCOMPARE(box->content(), first.data());
    c.update({"grid"});
    QVERIFY(box->content() != first.data());
    QCOMPARE(qobject_cast<QLabel*>(box->content())->text(), QString("2"));
    QVERIFY(first);  // deleted from the event loop
    flushDeletes();
    QVERIFY(!first);
  }

  // A part made anew while focus is in it keeps focus in the part: on the
  // same field when the new content has it, else on its first field, else on
  // the same control, else on the box itself; never on whatever comes next
  // in the window.
  void rebuildKeepsFocusInThePart_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("secondHasFields");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the same field") << "note" << true << "note";
    QTest::newRow("a button: the first field") << "save" << true << "name";
    QTest::newRow("a control the new content lacks") << "extra" << true << "name";
    QTest::newRow("a button, no field: the same button") << "save" << false << "save";
  }
  void rebuildKeepsFocusInThePart() {
    QFETCH(QString, focused);
    QFETCH(bool, secondHasFields);
    QFETCH(QString, expected);
    QWidget window;
    auto* lay = new QVBoxLayout(&window);
    Ctl c;
    auto* parts = new PartSet(&window, &c);
    int builds = 0;
    PartBox* box = parts->box("form", [&]() -> QWidget* {
      const bool first = builds++ == 0;
      auto* form = new QWidget;
      auto* fl = new QVBoxLayout(form);
      auto* row = new QWidget;
      row->setObjectName("row");
      auto* rl = new QHBoxLayout(row);
      if (first || secondHasFields) {
        for (const char* field : {"name", "note"}) {
          auto* edit = new QLineEdit;
          edit->setObjectName(field);
          rl->addWidget(edit);
        }
      }
      auto* save = new QPushButton("save");
      save->setObjectName("save");
      save->setFocusPolicy(Qt::StrongFocus);
      rl->addWidget(save);
      fl->addWidget(row);
      if (first) {
        auto* extra = new QPushButton("extra");
        extra->setObjectName("extra");
        extra->setFocusPolicy(Qt::StrongFocus);
        fl->addWidget(extra);
      }
      return form;
    });
    lay->addWidget(box);
    auto* after = new QPushButton("after");
    after->setObjectName("after");
    after->setFocusPolicy(Qt::StrongFocus);
    lay->addWidget(after);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget* start = box->content()->findChild<QWidget*>(focused);
    QVERIFY(start);
    start->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), start);
    QStringList went;
    connect(qApp, &QApplication::focusChanged, &window, [&](QWidget*, QWidget* now) {
      if (now) went << now->objectName();
    });
    c.update({"form"});
    // Before the event loop comes round (a key pressed at once) the keyboard
    // is still in the part: never on nothing, never on what comes next.
    QWidget* meanwhile = QApplication::focusWidget();
    QVERIFY2(meanwhile == box || box->isAncestorOf(meanwhile),
             qPrintable(meanwhile ? meanwhile->objectName() : QString("nothing")));
    // The box holds it meanwhile; then it moves once, to its place.
    went.removeAll(box->objectName());
    QTRY_VERIFY(!went.isEmpty());
    QCOMPARE(went, QStringList{expected});
    QWidget* now = QApplication::focusWidget();
    QVERIFY(now == box || box->content()->isAncestorOf(now));
  }

  void readyAfterTheFirstShowOnly() {
    QWidget view;
    Ctl c;
    new PartSet(&view, &c);
    QCoreApplication::processEvents();
    QCOMPARE(c.readies, 0);
    view.show();
    QCOMPARE(c.readies, 0);  // from the event loop, after the show
    QTRY_COMPARE(c.readies, 1);
    view.hide();
    view.show();
    QCoreApplication::processEvents();
    QCOMPARE(c.readies, 1);
    QVERIFY(c.isReady());
  }

  void readyWhenBoundToAVisibleView() {
    QWidget view;
    view.show();
    Ctl c;
    readyOnShow(&view, &c);
    QTRY_COMPARE(c.readies, 1);
  }

  void readyNeverReachesAReleasedController() {
    QWidget view;
    auto* c = new Ctl;
    readyOnShow(&view, c);
    delete c;
    view.show();
    QCoreApplication::processEvents();  // no crash
  }

  // A screen shown and left before the event loop came round: its
  // controller never becomes ready (its loads would run, overlay and all,
  // over the screen shown instead). A screen still open becomes ready.
  void readyOnlyWhileTheRouteIsOpen_data() {
    QTest::addColumn<bool>("leave");
    QTest::addColumn<int>("readies");
    QTest::newRow("left at once") << true << 0;
    QTest::newRow("still open") << false << 1;
  }
  void readyOnlyWhileTheRouteIsOpen() {
    QFETCH(bool, leave);
    QFETCH(int, readies);
    class View : public NavView {
     public:
      std::unique_ptr<QWidget> screen;
      Ctl ctl;
      void buildRoute(const RouteEntry& e) override {
        if (e.name != "/card") return;
        screen = std::make_unique<QWidget>();
        new PartSet(screen.get(), &ctl);
      }
      void showRoute(const RouteEntry& e) override {
        if (screen) screen->setVisible(e.name == "/card");
      }
      void removeRoute(const RouteEntry&) override {}
    } view;
    Nav::setView(&view);
    Nav::off("/");
    (void)Nav::to("/card");
    QVERIFY(view.screen && view.screen->isVisible());
    if (leave) Nav::back();
    qor::test::drainEvents();
    QCOMPARE(view.ctl.readies, readies);
    Nav::reset();
  }

  void bindObsRebuildsWhileThePartLives() {
    Obs<QString> shop{QStringLiteral("甲")};
    Obs<int> count{0};
    auto* label = new QLabel;
    QPointer<QLabel> guard(label);
    int runs = 0;
    bindObs(label, {&shop, &count}, [&, label] {
      ++runs;
      label->setText(shop() + QString::number(count()));
    });
    QCOMPARE(label->text(), QString("甲0"));
    shop = QStringLiteral("乙");
    count = 3;
    QCOMPARE(label->text(), QString("乙3"));
    count = 3;  // no change: no rebuild
    QCOMPARE(runs, 3);
    delete label;
    shop = QStringLiteral("丙");
    QCOMPARE(runs, 3);
  }

  // A rebuild of a screen whose route was removed (its controller asked for
  // one right after navigating away) leaves it as it is; parts of an open
  // route register their controllers for that route.
  void partsFollowTheirRoute() {
    class View : public NavView {
     public:
      std::unique_ptr<QWidget> screen;
      PartSet* parts = nullptr;
      Ctl ctl;
      int rebuilds = 0;
      void buildRoute(const RouteEntry& e) override {
        if (e.name != "/") return;
        screen = std::make_unique<QWidget>();
        parts = new PartSet(screen.get(), &ctl);
        parts->add("main", [this] {
          ++rebuilds;
          Registry::lazyPut<Late>();
          (void)Registry::find<Late>();
        });
      }
      void showRoute(const RouteEntry&) override {}
      void removeRoute(const RouteEntry&) override {}
    } view;
    Nav::setView(&view);
    (void)Nav::to("/");
    view.ctl.update({"main"});
    QCOMPARE(view.rebuilds, 1);
    Nav::off("/login");
    QVERIFY(!Registry::isRegistered<Late>());  // went with "/"
    view.ctl.update({"main"});
    QCOMPARE(view.rebuilds, 1);
    QVERIFY(!Registry::isRegistered<Late>());
    Nav::reset();
  }
};

QTEST_MAIN(TstViewBinding)
#include "tst_view_binding.moc"
