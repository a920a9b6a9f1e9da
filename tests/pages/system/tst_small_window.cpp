// The console on a 1280 x 720 screen, the smallest it is made for, and on
// 1366 x 768 (QOR_TEST_SCREEN=1366), in either theme: the exam-template editor keeps its item panel wide enough for the
// items' titles and the add buttons, and the member table fits the window
// without a sideways scroll, every column showing whole (no backend: the
// session is set up in place, the editor's topics are given by hand).
#include "common/components/awe/awe_editor_view.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/style/theme.h"
#include "common/utils/time.h"
#include "common/widgets/button_awe_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/raised_button.h"
#include "common/widgets/widgets.h"
#include "pages/ai/ai_nav_page.h"
#include "pages/ai/check/controller.h"
#include "pages/ai/check/view.h"
#include "pages/user/index/user_item_widget.h"
#include "support/offline_console.h"
#include "support/testing.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <set>

using namespace qor;

namespace {

// `w`'s rectangle in the window's coordinates.
QRect inWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// The widget of that name below `root` that shows now (a part made anew
// leaves its old content hidden until it goes).
template <class W = QWidget>
W* shown(QWidget* root, const QString& name) {
  if (!root) return nullptr;
  for (W* w : root->findChildren<W*>(name))
    if (w->isVisibleTo(root)) return w;
  return nullptr;
}

void bothThemes() {
  QTest::addColumn<bool>("dark");
  QTest::newRow("light") << false;
  QTest::newRow("dark") << true;
}

QString describe(const QRect& r) {
  return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

class TstSmallWindow : public QObject {
  Q_OBJECT
  test::OfflineConsole console;

  NaviRail* rail() const { return console.rail(); }
  // Opens the area of the rail labelled `label`; its page once shown.
  QWidget* openArea(const QString& label) {
    Nav::offAll("/");
    if (!QTest::qWaitFor([this] { return rail() != nullptr; })) return nullptr;
    Navi* n = rail()->rail();
    for (int i = 0; i < n->count(); ++i)
      if (n->destination(i)->label() == label) {
        n->select(i);
        QApplication::processEvents();
        return rail()->pages()->currentWidget();
      }
    return nullptr;
  }
  void theme(bool dark) {
    AppTheme::apply(dark);
    QCOMPARE(AppTheme::isDark(), dark);
  }

 private slots:
  void initTestCase() {
    const QSize want = qgetenv("QOR_TEST_SCREEN") == "1366" ? QSize(1366, 768) : QSize(1280, 720);
    QCOMPARE(QGuiApplication::primaryScreen()->size(), want);
    console.setUp();
    QMainWindow* w = WindowUtil::window();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
  }
  void cleanupTestCase() { AppTheme::apply(false); }

  void examTemplateEditorShowsWhole_data() { bothThemes(); }
  void examTemplateEditorShowsWhole() {
    QFETCH(bool, dark);
    theme(dark);
    QWidget* area = openArea(QStringLiteral("健康助手"));
    QVERIFY(area);
    QTRY_VERIFY(area->findChild<AiNav*>());
    area->findChild<AiNav*>()->select(1);
    QTRY_VERIFY(area->findChild<AiCheckPage*>() && area->findChild<AiCheckPage*>()->isVisible());
    auto* c = Registry::tryFind<AiCheckController>();
    QVERIFY(c);
    TopicModel t;
    t.id = QStringLiteral("1");
    AweModel a;
    a.id = QStringLiteral("1");
    a.tp = 1;
    a.title = QStringLiteral("体重指数");
    t.awes = {a};
    c->tops = {t};
    c->topIndex = 0;
    c->aweIndex = 0;
    c->update({c->partId()});
    test::drainEvents();
    QWidget* page = area->findChild<AiCheckPage*>();
    const QRect window = WindowUtil::window()->rect();
    for (const char* name : {"topics", "awes", "cab", "cabEdit"}) {
      QWidget* panel = shown<QWidget>(page, name);
      QVERIFY2(panel, name);
      QVERIFY2(window.contains(inWindow(panel)), qPrintable(QString(name) + " " + describe(inWindow(panel))));
    }
    QWidget* awes = shown<QWidget>(page, "awes");
    // The add buttons: whole, inside the panel, on at most two lines.
    std::set<int> lines;
    for (int tp = 0; tp < 4; ++tp) {
      QWidget* b = shown<QWidget>(awes, QStringLiteral("addAwe%1").arg(tp));
      QVERIFY2(b, qPrintable(QString("addAwe%1").arg(tp)));
      const QRect r(b->mapTo(awes, QPoint(0, 0)), b->size());
      QVERIFY2(awes->rect().contains(r), qPrintable(describe(r) + " in " + describe(awes->rect())));
      QVERIFY(b->width() >= b->sizeHint().width());
      lines.insert(r.top());
    }
    QVERIFY2(lines.size() <= 2, qPrintable(QString("%1 lines").arg(lines.size())));
    // The item shows its title whole.
    ButtonAweWidget* item = nullptr;
    for (auto* w : awes->findChildren<ButtonAweWidget*>())
      if (w->isVisible()) item = w;
    QVERIFY(item);
    QCOMPARE(item->label(), QStringLiteral("体重指数"));
    auto* main = item->mainButton();
    const int need = main->fontMetrics().horizontalAdvance(item->label());
    QVERIFY2(main->width() >= need + 24, qPrintable(QString("%1 wide for a title of %2").arg(main->width()).arg(need)));
  }

  void memberTableFits_data() { bothThemes(); }
  void memberTableFits() {
    QFETCH(bool, dark);
    theme(dark);
    QWidget* area = openArea(QStringLiteral("用户管理"));
    QVERIFY(area);
    QTRY_VERIFY(shown<QScrollArea>(area, "UserTableScroll"));
    auto* wide = shown<QScrollArea>(area, "UserTableScroll");
    auto* header = shown<UserItemWidget>(area, "UserItemHeader");
    QVERIFY(header);
    test::drainEvents();
    QVERIFY2(!wide->horizontalScrollBar()->isVisible(), "the table scrolls sideways");
    const QRect view(wide->viewport()->mapTo(wide->window(), QPoint(0, 0)), wide->viewport()->size());
    QVERIFY2(view.contains(inWindow(header)), qPrintable(describe(inWindow(header)) + " in " + describe(view)));
    // A member's row as wide as the header: every text and button in its cell.
    quser::UserItem m;
    m.set_id(101);
    m.set_nick("张三丰");
    m.set_acct("13366472024");
    m.set_gender(1);
    m.set_stat(3);
    m.set_inviter(1);
    m.set_createat(QDateTime(QDate(2026, 12, 17), QTime(23, 58, 59)).toSecsSinceEpoch());
    m.set_last(QDateTime(QDate(2026, 12, 28), QTime(20, 8, 48)).toSecsSinceEpoch());
    UserItemWidget row(&m, {.onTap = [](qint64) {}});
    row.resize(header->width(), row.sizeHint().height());
    QFont f = row.font();
    f.setPixelSize(15);
    f.setWeight(QFont::Medium);
    const QFontMetrics fm(f);
    const QStringList texts = row.cellTexts();
    for (int i = 0; i < texts.size(); ++i) {
      QVERIFY2(fm.horizontalAdvance(texts[i]) <= row.cellRect(i).width(),
               qPrintable(QString("%1 in %2").arg(texts[i]).arg(row.cellRect(i).width())));
      QVERIFY2(fm.horizontalAdvance(header->cellTexts()[i]) <= header->cellRect(i).width(),
               qPrintable(header->cellTexts()[i]));
    }
    for (QWidget* b : {static_cast<QWidget*>(row.certButton()), static_cast<QWidget*>(row.stateButton())}) {
      QVERIFY(b);
      const int col = b == row.certButton() ? 5 : 10;
      QVERIFY2(row.cellRect(col).adjusted(0, -100, 10, 100).contains(b->geometry()),
               qPrintable(describe(b->geometry()) + " in " + describe(row.cellRect(col))));
    }
  }
};

int main(int argc, char** argv) {
  const QByteArray screen = qgetenv("QOR_TEST_SCREEN") == "1366" ? "1366" : "1280";
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QOR_SUPPORT_DIR "/screen-" + screen + ".json");
  QApplication app(argc, argv);
  TstSmallWindow t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_small_window.moc"
