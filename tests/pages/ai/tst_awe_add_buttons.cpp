// The add buttons of the question editor ("选择题", "指标题", "文本题",
// "图片题") in the real main window with its rail open, on the body-part bank
// and on the exam templates, at 1280 x 720 and 1600 x 900: the window keeps
// that size and every button shows its whole text (no backend: the session
// is set up in place and the topics are added by hand).
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "app/routes.h"
#include "common/services/session.h"
#include "common/utils/loading.h"
#include "common/utils/window_util.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/text_widget.h"
#include "pages/ai/ai_nav_page.h"
#include "pages/ai/body/controller.h"
#include "pages/ai/check/controller.h"
#include "pages/system/main/nav.h"
#include "support/offline_console.h"
#include "support/testing.h"

#include <QApplication>
#include <QMainWindow>
#include <QtTest>

using namespace qor;

class TstAweAddButtons : public QObject {
  Q_OBJECT
  test::OfflineConsole console;

  NaviRail* rail() const { return console.rail(); }
  AiNavPage* aiArea() const { return WindowUtil::window()->findChild<AiNavPage*>(); }

  // Opens the main window at `size` with the questionnaire area shown; what
  // went wrong otherwise.
  QString openArea(const QSize& size) {
    Nav::offAll("/");
    if (!QTest::qWaitFor([this] { return rail() != nullptr; })) return "no rail";
    WindowUtil::setWindow(size.width(), size.height());
    QMainWindow* w = WindowUtil::window();
    if (!QTest::qWaitForWindowExposed(w)) return "the window is not shown";
    // The rail opened with its menu glyph, as a person opens it.
    if (!rail()->rail()->extended()) {
      auto* menu = w->findChild<QWidget*>("NaviMenu");
      if (!menu) return "no menu glyph";
      QTest::mouseClick(menu, Qt::LeftButton);
      QApplication::processEvents();
    }
    Navi* n = rail()->rail();
    if (!n->extended()) return "the rail is not open";
    for (int i = 0; i < n->count() && !(aiArea() && aiArea()->isVisible()); ++i) {
      n->select(i);
      QApplication::processEvents();
    }
    if (!aiArea() || !aiArea()->isVisible()) return "no questionnaire area";
    return {};
  }

  // Each of the four buttons is shown, inside the window, with its whole text.
  void checkButtons(const QString& where) {
    QMainWindow* w = WindowUtil::window();
    QTRY_VERIFY2(aiArea()->current() && aiArea()->current()->findChild<QWidget*>("addAwe3"),
                 qPrintable(where));
    settle();
    QWidget* page = aiArea()->current();
    const QRect window(QPoint(0, 0), w->size());
    for (int tp = 0; tp < 4; ++tp) {
      const QString name = QStringLiteral("addAwe%1").arg(tp);
      auto* button = page->findChild<ButtonWidget*>(name);
      QVERIFY2(button && button->isVisible(), qPrintable(where + " " + name));
      auto* label = button->findChild<TextWidget*>("label");
      QVERIFY2(label && label->isVisible(), qPrintable(where + " " + name));
      const int needed = label->fontMetrics().horizontalAdvance(label->text());
      QVERIFY2(needed <= label->contentsRect().width(),
               qPrintable(QString("%1 %2 \"%3\": %4 > %5")
                              .arg(where, name, label->text())
                              .arg(needed)
                              .arg(label->contentsRect().width())));
      const QRect onWindow(button->mapTo(w, QPoint(0, 0)), button->size());
      QVERIFY2(window.contains(onWindow), qPrintable(where + " " + name + " outside the window"));
    }
  }
  // Nobody answers offline: once the controller's load has failed (not
  // merely not yet begun), its record is taken as arrived (empty), as a load
  // that came back shows it.
  template <class C>
  static void asArrived(C* c) {
    QTRY_VERIFY_WITH_TIMEOUT(c->state.failed(), 15000);
    c->state.begin();
    c->state.succeed();
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

 private slots:
  void initTestCase() {
    console.setUp();
  }

  void buttonsShowWhole_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1600x900") << QSize(1600, 900);
  }
  void buttonsShowWhole() {
    QFETCH(QSize, size);
    const QString failed = openArea(size);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(WindowUtil::window()->size(), size);

    // The body-part bank, with a topic on a body part.
    auto* body = Registry::tryFind<AiBodyController>();
    QVERIFY(body);
    asArrived(body);
    body->onTapCode(101);
    body->onAddTopic(TopicTp::main);
    checkButtons(QStringLiteral("body bank"));
    QCOMPARE(WindowUtil::window()->size(), size);

    // The exam templates, with a new template and its topic.
    QTest::mouseClick(aiArea()->rail()->destination(1), Qt::LeftButton);
    QTRY_VERIFY(Registry::tryFind<AiCheckController>());
    auto* check = Registry::tryFind<AiCheckController>();
    asArrived(check);
    check->onNewTpl();
    check->onAddTopic(TopicTp::main);
    checkButtons(QStringLiteral("templates"));
    QCOMPARE(WindowUtil::window()->size(), size);
  }
};

QTEST_MAIN(TstAweAddButtons)
#include "tst_awe_add_buttons.moc"
