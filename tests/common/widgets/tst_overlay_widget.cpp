// The overlay over a window: visible with what Loading shows, and taking the
// window's input only in blocking mode.
#include "common/widgets/overlay_widget.h"

#include "support/testing.h"

#include <QtTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace qor;

// Checks that an OverlayWidget placed over a host window becomes Loading's view, stays hidden
// until Loading shows something, covers the host and follows its size, and blocks the host's
// clicks and keys only while a blocking show is up. init() builds a fresh host for each test, with
// a save button whose clicks are counted in `clicks` and a line edit. cleanup() destroys the host
// and expects Loading to be left with no view. The time scale is shortened once for the whole run
// so that timed toasts end within QTRY waits.
class TstOverlayWidget : public QObject {
  Q_OBJECT
  std::unique_ptr<QWidget> host;
  QPushButton* button = nullptr;
  QLineEdit* edit = nullptr;
  OverlayWidget* overlay = nullptr;
  int clicks = 0;

  // Looks up the label by object name; it is dereferenced only after something has been shown.
  QLabel* text() const { return overlay->findChild<QLabel*>("LoadingText"); }
  void click() { QTest::mouseClick(button, Qt::LeftButton); }

 private slots:
  void initTestCase() { Loading::setTimeScaleForTest(0.1); }
  void init() {
    // Clears any Loading state left by an earlier test, so the overlay built below becomes the
    // view that hiddenUntilSomethingShows expects.
    Loading::resetForTest();
    host = std::make_unique<QWidget>();
    host->setObjectName("Host");
    auto* lay = new QVBoxLayout(host.get());
    button = new QPushButton("save", host.get());
    button->setObjectName("SaveButton");
    edit = new QLineEdit(host.get());
    edit->setObjectName("Keyword");
    lay->addWidget(button);
    lay->addWidget(edit);
    clicks = 0;
    connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
    overlay = new OverlayWidget(host.get());
    host->resize(400, 300);
    host->show();
    // Simulated clicks and keys need an exposed window to reach their widgets.
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
  }
  void cleanup() {
    // Deleting the host deletes its child overlay, so Loading must then hold no view.
    host.reset();
    QCOMPARE(Loading::view(), nullptr);
  }

  void hiddenUntilSomethingShows() {
    QCOMPARE(Loading::view(), overlay);
    QVERIFY(!overlay->isVisible());
    click();
    QCOMPARE(clicks, 1);
  }

  void coversTheHostAndFollowsItsSize() {
    Loading::show();
    QCOMPARE(overlay->geometry(), host->rect());
    host->resize(500, 420);
    QCOMPARE(overlay->geometry(), host->rect());
    auto* box = overlay->findChild<QWidget*>("LoadingBox");
    QVERIFY(box);
    QCOMPARE(box->geometry().center(), overlay->rect().center());
  }

  void showBlocksInputUntilDismissed() {
    edit->setFocus();
    Loading::show();
    QVERIFY(overlay->isVisible());
    QCOMPARE(text()->text(), QString("Loading..."));
    QVERIFY(overlay->isBlockingInput());
    click();
    QTest::keyClicks(edit, "abc");
    QCOMPARE(clicks, 0);
    QCOMPARE(edit->text(), QString());
    // A click on the overlay itself does not dismiss it.
    QTest::mouseClick(overlay, Qt::LeftButton);
    QVERIFY(overlay->isVisible());

    // The toast that says how it ended lets input through while it shows.
    Loading::success();
    // QTRY because the result text may arrive after a delay.
    QTRY_COMPARE(text()->text(), QString("Success"));
    QVERIFY(!overlay->isBlockingInput());
    click();
    QTest::keyClicks(edit, "ok");
    QCOMPARE(clicks, 1);
    QCOMPARE(edit->text(), QString("ok"));
    // Waits on what dismiss() returns, so the overlay has finished hiding before the checks.
    test::await(Loading::dismiss());
    QVERIFY(!overlay->isVisible());
    QVERIFY(!overlay->isBlockingInput());
    click();
    QCOMPARE(clicks, 2);
  }

  void toastOutsideBlockingModeLetsInputThrough() {
    Loading::toast("已保存");
    QVERIFY(overlay->isVisible());
    QCOMPARE(text()->text(), QString("已保存"));
    QVERIFY(!overlay->isBlockingInput());
    // Mouse transparency is what lets the click reach the button beneath.
    QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    click();
    QCOMPARE(clicks, 1);
    QTRY_VERIFY(!overlay->isVisible());
  }

  void inputOfOtherWindowsIsLeftAlone() {
    QWidget other;
    auto* b = new QPushButton("x", &other);
    b->setObjectName("OtherButton");
    int otherClicks = 0;
    connect(b, &QPushButton::clicked, this, [&] { ++otherClicks; });
    other.show();
    Loading::show();
    // The overlay is a child of the host, so a separate top-level window still gets its clicks.
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(otherClicks, 1);
  }
};

QTEST_MAIN(TstOverlayWidget)
#include "tst_overlay_widget.moc"
