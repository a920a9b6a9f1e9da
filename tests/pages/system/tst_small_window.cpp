// The console on a 1280 x 720 screen, the smallest it is made for, and on
// 1366 x 768 (QOR_TEST_SCREEN=1366), with the main rail collapsed and
// extended: the exam-template editor keeps its item panel wide enough for the
// items' titles and the add buttons; the publish tab, the application detail
// and the member detail show every text whole and never scroll sideways; the
// member table fits the window, every column showing whole. No backend
// answers: the session is set up in place, and a listener on the backend's
// address takes the calls and never replies, so every screen stays as it is
// while its loads are under way, and the records it shows are given by hand.
#include "common/components/awe/awe_editor_view.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/style/theme.h"
#include "common/utils/time.h"
#include "common/widgets/button_awe_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/raised_button.h"
#include "common/widgets/widgets.h"
#include "common/build_config.h"
#include "common/models/hd/hd_due.h"
#include "common/widgets/radio_widget.h"
#include "common/widgets/text_widget.h"
#include "pages/prod/info/view.h"
#include "pages/prod/pub/controller.h"
#include "pages/prod/pub/view.h"
#include "pages/requ/info/controller.h"
#include "pages/requ/info/view.h"
#include "pages/system/main/nav.h"
#include "pages/user/info/controller.h"
#include "pages/user/info/view.h"
#include "pages/ai/ai_nav_page.h"
#include "pages/ai/check/controller.h"
#include "pages/ai/check/view.h"
#include "pages/user/index/user_item_widget.h"
#include "pages/user/index/controller.h"
#include "pages/user/index/view.h"
#include "pages/prod/index/controller.h"
#include "pages/actor/index/controller.h"
#include "pages/ai/body/controller.h"
#include "pages/ai/body/view.h"
#include "pages/dash/index/controller.h"
#include "pages/hall/cata/controller.h"
#include "pages/requ/index/controller.h"
#include "pages/shop/index/controller.h"
#include "common/models/shop_argument.h"
#include "common/widgets/navi_destination.h"
#include "pages/user/card/controller.h"
#include "pages/user/card/view.h"
#include "pages/user/passwd/controller.h"
#include "pages/user/passwd/view.h"
#include "support/offline_console.h"
#include "support/testing.h"

#include <QApplication>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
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
  // A null root gives null, so nested calls such as the titleField lookup inside cabEdit fail the
  // check that follows instead of crashing.
  if (!root) return nullptr;
  // findChildren searches the whole subtree, and isVisibleTo(root) skips a hidden leftover copy of
  // the same name; the first visible match in findChildren order wins.
  for (W* w : root->findChildren<W*>(name))
    if (w->isVisibleTo(root)) return w;
  return nullptr;
}

// Data rows for the tests run once per theme: a "dark" column with rows "light" (false) and "dark"
// (true), read back with QFETCH(bool, dark).
void bothThemes() {
  QTest::addColumn<bool>("dark");
  QTest::newRow("light") << false;
  QTest::newRow("dark") << true;
}

// Formats a rectangle for failure messages, e.g. QRect(10, 20, 300, 40) gives "10,20 300x40".
QString describe(const QRect& r) {
  return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Whether `w` shows across its whole width: not clipped at either side by
// any widget around it, up to the window.
bool wholeAcross(const QWidget* w) {
  // Maps w's origin into each ancestor in turn, so clipping at any level is caught, not only by
  // the direct parent.
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    const QRect r(w->mapTo(p, QPoint(0, 0)), w->size());
    // right() is left + width - 1, so a 100-wide widget at x 0 in a 100-wide parent has right 99
    // and passes; shifted one pixel right, it fails.
    if (r.left() < 0 || r.right() > p->width() - 1) return false;
    // Stops after the top-level window, so nothing beyond the window is checked; reaching the top
    // with no clipping gives true.
    if (p->isWindow()) break;
  }
  return true;
}

// The texts shown below `root` that do not show whole: narrower than they
// need, or clipped at a side; each with the width it has and needs.
QStringList cutTexts(QWidget* root) {
  // Each entry names the text, the width it has, the width it needs and its place in the window,
  // so a failure shows which text is cut and by how much.
  QStringList out;
  // Hidden widgets and empty texts are skipped; a widget is reported when it is narrower than
  // `need` or clipped by an ancestor.
  auto check = [&](QWidget* w, const QString& text, int need) {
    if (!w->isVisible() || text.isEmpty()) return;
    if (w->width() < need || !wholeAcross(w))
      out << QString("%1 (%2 of %3, at %4)").arg(text).arg(w->width()).arg(need).arg(describe(inWindow(w)));
  };
  for (TextWidget* t : root->findChildren<TextWidget*>()) {
    // A text that does not wrap needs its full size-hint width on one line.
    if (!t->softWrap()) {
      check(t, t->text(), t->sizeHint().width());
      continue;
    }
    // Wrapped: every character on its lines, and room for all of them.
    if (!t->isVisible() || t->text().isEmpty()) continue;
    // The visible lines joined must equal the shown text without its line breaks; a character
    // dropped from the lines makes the two strings differ.
    const bool all = t->visibleLines().join(QString()) == QString(t->shownText()).remove('\n');
    // Beyond losing no characters, the widget must be at least as tall as its lines need at its
    // current width, or the last lines are cut off below.
    if (!all || t->height() < t->heightForWidth(t->width()) || !wholeAcross(t))
      out << QString("%1 (lines %2, %3 of %4 high, %5 wide, at %6)")
                 .arg(t->text(), t->visibleLines().join('|'))
                 .arg(t->height())
                 .arg(t->heightForWidth(t->width()))
                 .arg(t->width())
                 .arg(describe(inWindow(t)));
  }
  // Labels with text are measured against their size-hint width, the same way as unwrapped texts.
  for (QLabel* l : root->findChildren<QLabel*>())
    if (!l->text().isEmpty()) check(l, l->text(), l->sizeHint().width());
  // The button as a whole is checked only for clipping (need 0); its width is checked on the main
  // button below.
  for (ButtonAweWidget* b : root->findChildren<ButtonAweWidget*>()) {
    auto* main = b->mainButton();
    // The label beside its glyph, within the button's padding.
    check(b, b->label(), 0);
    // The main button needs the label's advance plus 24 pixels; a label 80 pixels wide needs a
    // main button at least 104 wide.
    if (b->isVisible() && main->width() < main->fontMetrics().horizontalAdvance(b->label()) + 24)
      out << QString("%1 (button %2 wide)").arg(b->label()).arg(main->width());
  }
  return out;
}

// The scroll areas below `root` that scroll sideways.
QStringList sidewaysScrolls(QWidget* root) {
  QStringList out;
  // A visible area counts if its horizontal bar shows, or if its content is wider than the
  // viewport even with the bar hidden. It is reported by objectName, which is empty for an unnamed
  // area.
  for (QScrollArea* a : root->findChildren<QScrollArea*>()) {
    if (!a->isVisible()) continue;
    if (a->horizontalScrollBar()->isVisible() ||
        (a->widget() && a->widget()->width() > a->viewport()->width()))
      out << a->objectName();
  }
  return out;
}

// Without themes this gives two rows, rail collapsed and extended; with themes, four rows such as
// "dark, rail extended". The columns are added in the order dark, railOpen, which the rows stream
// in.
void railRows(bool themes = false) {
  if (themes) QTest::addColumn<bool>("dark");
  QTest::addColumn<bool>("railOpen");
  // Without themes the loop runs once with dark false, and only `open` is streamed, since no dark
  // column exists.
  for (bool dark : themes ? QList<bool>{false, true} : QList<bool>{false})
    for (bool open : {false, true}) {
      const QString name = QString(themes ? (dark ? "dark, " : "light, ") : "") +
                           (open ? "rail extended" : "rail collapsed");
      if (themes) QTest::newRow(qPrintable(name)) << dark << open;
      else QTest::newRow(qPrintable(name)) << open;
    }
}

// Takes the connections to the backend's address and never answers: the
// screens' calls stay under way.
class SilentBackend {
 public:
  // Listens on the IPv4 and IPv6 loopback at the backend port. Only an IPv4 failure returns false,
  // so a host without IPv6 still passes.
  bool listen() {
    for (const QHostAddress& a : {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
      auto* s = new QTcpServer;
      // Accepted sockets are parented to their server, so they stay open and are deleted with it;
      // nothing reads or writes them, so every call waits.
      QObject::connect(s, &QTcpServer::newConnection, s, [s] {
        while (QTcpSocket* c = s->nextPendingConnection()) c->setParent(s);
      });
      // The server is stored before listen is tried, so it is owned even when listen fails.
      _servers.emplace_back(s);
      if (!s->listen(a, quint16(build::kBackendPort)) && a == QHostAddress(QHostAddress::LocalHost)) return false;
    }
    return true;
  }

 private:
  // Owns the servers; they close when the test object, and this member with it, is destroyed.
  std::vector<std::unique_ptr<QTcpServer>> _servers;
};

}  // namespace

// The window is set up once in initTestCase; each test opens its screen through the navigation,
// seeds the controller's state by hand because the backend never replies, then measures the
// widgets.
class TstSmallWindow : public QObject {
  Q_OBJECT
  test::OfflineConsole console;
  // Must listen before the console is set up; see initTestCase.
  SilentBackend backend;

  NaviRail* rail() const { return console.rail(); }
  // Opens the area of the rail labelled `label`; its page once shown.
  QWidget* openArea(const QString& label) {
    // Resets navigation to the root, so each test starts from the main screen whatever the
    // previous test left open.
    Nav::offAll("/");
    if (!QTest::qWaitFor([this] { return rail() != nullptr; })) return nullptr;
    Navi* n = rail()->rail();
    // Matches the destination's label exactly; with no match the result is null. processEvents
    // lets the page stack switch before its current widget is read.
    for (int i = 0; i < n->count(); ++i)
      if (n->destination(i)->label() == label) {
        n->select(i);
        QApplication::processEvents();
        return rail()->pages()->currentWidget();
      }
    return nullptr;
  }
  // The main rail extended or collapsed.
  void setRail(bool open) {
    Navi* n = rail()->rail();
    // Toggles only when the state differs, so asking for the state it already has changes nothing.
    if (n->extended() != open) n->toggleExtended();
    QCOMPARE(n->extended(), open);
    // Lets the layouts settle to the new content width before anything is measured.
    test::drainEvents();
  }
  // Every text of `page` whole, no scroll area of it scrolling sideways.
  static void showsWhole(QWidget* page) {
    // Drains pending events first, so sizes reflect the final layout rather than one in progress.
    test::drainEvents();
    const QStringList cut = cutTexts(page);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    const QStringList sideways = sidewaysScrolls(page);
    QVERIFY2(sideways.isEmpty(), qPrintable("scrolls sideways: " + sideways.join(", ")));
  }
  void theme(bool dark) {
    AppTheme::apply(dark);
    QCOMPARE(AppTheme::isDark(), dark);
  }

  // As a load that arrived shows it (nobody answers here).
  static void arrived(LoadState& s) {
    // Runs the state through begin then succeed, the steps a finished load takes, since the silent
    // backend never finishes one.
    s.begin();
    s.succeed();
  }
  // As a first page that arrived shows `rows`.
  template <class T>
  static void rowsArrived(Controller* c, Pager<T>& pager, const QList<T>& rows, const QString& part) {
    // append is given the generation that refresh returned, then the named part is updated so the
    // rows are drawn.
    const quint64 g = pager.refresh();
    pager.append(g, rows);
    c->update({part});
  }
  // Opens `screen` with the main rail as asked; its page once shown.
  QWidget* openScreen(const QString& screen, bool railOpen) {
    // The rail is set only when the area opened; a null area is passed on for the caller's check.
    auto area = [&](const QString& label) {
      QWidget* a = openArea(label);
      if (a) setRail(railOpen);
      return a;
    };
    // Polls up to qWaitFor's default timeout for a visible widget of that name, and gives null if
    // none appears.
    auto wait = [](QWidget* root, const char* name) -> QWidget* {
      QWidget* w = nullptr;
      (void)QTest::qWaitFor([&] { return (w = shown<QWidget>(root, name)) != nullptr; });
      return w;
    };
    if (screen == "dashboard") {
      QWidget* a = area(QStringLiteral("经营指标"));
      if (auto* c = Registry::tryFind<DashController>()) {
        arrived(c->kpiState);
        arrived(c->topState);
      }
      // The dashboard page is searched for in the whole window, not only below the area.
      return a ? wait(a->window(), "DashPage") : nullptr;
    }
    if (screen == "applications") {
      QWidget* a = area(QStringLiteral("申请管理"));
      if (auto* c = Registry::tryFind<RequIndexController>()) arrived(c->listState);
      return a ? wait(a, "RequIndexPage") : nullptr;
    }
    if (screen == "products") {
      QWidget* a = area(QStringLiteral("项目管理"));
      if (auto* c = Registry::tryFind<ProdIndexController>()) {
        QList<qshop::ProdItem> rows;
        // Six products: tp cycles 0 to 2 and stat 0 to 3, and the alias alternates between a long
        // and a short title, so the table holds long names.
        for (int i = 0; i < 6; ++i) {
          qshop::ProdItem p;
          p.set_id(2001 + i);
          p.set_tp(i % 3);
          p.set_shop("康宁健康管理中心");
          p.set_alias(i % 2 ? "中医推拿理疗（肩颈腰背舒缓套餐）" : "年度体检");
          p.set_tags("理疗,中医,推拿");
          p.set_intro("资深理疗师一对一推拿，舒缓肩颈腰背");
          p.set_stock(120);
          p.set_sale(86);
          p.set_stat(i % 4);
          rows << p;
        }
        rowsArrived(c, c->pager, rows, QStringLiteral("prod_index"));
      }
      return a ? wait(a, "ProdIndexPage") : nullptr;
    }
    if (screen.startsWith("product ")) {
      QWidget* a = area(QStringLiteral("项目管理"));
      if (!a) return nullptr;
      (void)Nav::to(3, QStringLiteral("/info/2003/2"));
      auto* editor = qobject_cast<ProdInfoPage*>(wait(a, "ProdInfoPage"));
      if (!editor) return nullptr;
      // "product " is 8 characters, so "product 反馈" gives the tab "反馈"; any tab other than the
      // first two waits for ProdStarPage.
      const QString tab = screen.mid(8);
      editor->showTab(int(ProdInfoPage::tabsFor("2003", "2").indexOf(tab)));
      const char* name = tab == QStringLiteral("基本资料") ? "ProdBasePage"
                         : tab == QStringLiteral("申请填报") ? "ProdAwePage" : "ProdStarPage";
      return wait(editor, name);
    }
    if (screen.startsWith("hall ")) {
      QWidget* a = area(QStringLiteral("发布管理"));
      if (!a) return nullptr;
      // "hall " is 5 characters. Every hall destination with that label is clicked, and a label
      // other than the first three waits for King8Page.
      const QString label = screen.mid(5);
      for (auto* d : a->findChildren<NaviDestination*>("HallDestination"))
        if (d->label() == label) d->click();
      if (auto* c = Registry::tryFind<CataController>()) arrived(c->treeState);
      const char* name = label == QStringLiteral("分类管理") ? "CataPage"
                         : label == QStringLiteral("头条区") ? "BannerPage"
                         : label == QStringLiteral("金刚区") ? "King2Page" : "King8Page";
      return wait(a, name);
    }
    if (screen == "症状题库") {
      QWidget* a = area(QStringLiteral("健康助手"));
      // The assistant's side navigation may be built after the area shows, so it is waited for
      // before its first entry is selected.
      if (!a || !QTest::qWaitFor([a] { return a->findChild<AiNav*>() != nullptr; })) return nullptr;
      a->findChild<AiNav*>()->select(0);
      auto* page = qobject_cast<AiBodyPage*>(wait(a, "AiBodyPage"));
      if (page) arrived(page->controller()->state);
      return page;
    }
    if (screen == "members") {
      QWidget* a = area(QStringLiteral("用户管理"));
      auto* page = a ? qobject_cast<UserIndexPage*>(wait(a, "UserIndexPage")) : nullptr;
      if (page) {
        QList<quser::UserItem> rows;
        // Four members, ids 101 to 104; stat is i - 1, so -1 to 2, and only the first has a latin
        // nick and a different account.
        for (int i = 0; i < 4; ++i) {
          quser::UserItem m;
          m.set_id(101 + i);
          m.set_nick(i ? "张三丰" : "liu.mei");
          m.set_acct(i ? "13366472024" : "13800000002");
          m.set_gender(i % 3);
          m.set_stat(i - 1);
          m.set_inviter(i % 2);
          m.set_createat(QDateTime(QDate(2026, 12, 17), QTime(23, 58, 59)).toSecsSinceEpoch());
          m.set_last(QDateTime(QDate(2026, 12, 28), QTime(20, 8, 48)).toSecsSinceEpoch());
          rows << m;
        }
        rowsArrived(page->controller(), page->controller()->pager, rows, QStringLiteral("user_index"));
      }
      return page;
    }
    if (screen == "health card") {
      QWidget* a = area(QStringLiteral("用户管理"));
      if (!a) return nullptr;
      (void)Nav::to(7, QStringLiteral("/card"), QVariantMap{{"id", 7001}});
      auto* page = qobject_cast<UserCardPage*>(wait(a, "UserCardPage"));
      if (page) arrived(page->controller()->state);
      return page;
    }
    if (screen == "invitation") {
      QWidget* a = area(QStringLiteral("用户管理"));
      if (!a) return nullptr;
      (void)Nav::to(7, QStringLiteral("/add"));
      return wait(a, "UserAddPage");
    }
    if (screen == "staff" || screen == "rights" || screen == "staff add") {
      QWidget* a = area(QStringLiteral("权限管理"));
      if (!a) return nullptr;
      if (auto* c = Registry::tryFind<ActorIndexController>()) {
        // Cleared first, so opening the staff screens again does not add the three actors twice.
        c->actors.clear();
        for (int i = 0; i < 3; ++i) {
          qshop::ActorItem item;
          item.set_id(770 + i);
          item.set_uid(42 + i);
          // The first actor has a long nick, an e-mail account and a long acl string, the others
          // short ones.
          item.set_nick(i ? "周" : "欧阳明月");
          item.set_acct(i ? "13911112222" : "ouyang.mingyue@example.com");
          item.set_acl(i ? "1" : "11111111111111111");
          c->actors << item;
        }
        arrived(c->state);
        c->update({QStringLiteral("actor_list")});
      }
      if (screen == "staff") return wait(a, "ActorIndexPage");
      if (screen == "staff add") {
        (void)Nav::to(6, QStringLiteral("/opa"));
        return wait(a, "ActorPage");
      }
      // The rights screen gets its own actor passed in the "actor" argument through actorArgument.
      qshop::ActorItem item;
      item.set_id(777);
      item.set_uid(42);
      item.set_nick("周");
      item.set_acct("13911112222");
      item.set_acl("1");
      (void)Nav::to(6, QStringLiteral("/acl"), {{"actor", ActorIndexController::actorArgument(item)}});
      return wait(a, "ActorAclPage");
    }
    if (screen == "organisations" || screen == "organisation editor") {
      QWidget* a = area(QStringLiteral("商家管理"));
      if (!a) return nullptr;
      if (screen == "organisations") {
        if (auto* c = Registry::tryFind<ShopIndexController>()) {
          QList<qshop::ShopInfo> rows;
          for (int i = 0; i < 3; ++i) {
            qshop::ShopInfo shop;
            shop.set_id(1001 + i);
            shop.set_tp(i % 2);
            shop.set_alias(i ? "康宁健康管理中心" : "锦江社区卫生中心");
            shop.set_info(R"({"name":"锦江区社区卫生服务中心","addr":"四川省成都市锦江区春熙路一段108号","phone":"028-86660000"})");
            shop.set_stat(1);
            shop.set_createat(QDateTime(QDate(2026, 12, 17), QTime(23, 58, 59)).toSecsSinceEpoch());
            rows << shop;
          }
          rowsArrived(c, c->pager, rows, QStringLiteral("shop_list"));
        }
        return wait(a, "ShopIndexPage");
      }
      // Only id -1 is set on the shop passed to the editor as its "shop" argument.
      qshop::ShopInfo shop;
      shop.set_id(-1);
      (void)Nav::to(5, QStringLiteral("/info"), {{"shop", shopArgument(shop)}});
      return wait(a, "ShopInfoPage");
    }
    return nullptr;
  }

 private slots:
  void initTestCase() {
    // QOR_TEST_SCREEN set to "1366" expects 1366 x 768, anything else 1280 x 720; the offscreen
    // screen chosen in main must match.
    const QSize want = qgetenv("QOR_TEST_SCREEN") == "1366" ? QSize(1366, 768) : QSize(1280, 720);
    QCOMPARE(QGuiApplication::primaryScreen()->size(), want);
    // Fails the whole run if the IPv4 port cannot be bound, e.g. when another process already
    // holds it.
    QVERIFY(backend.listen());
    console.setUp();
    QMainWindow* w = WindowUtil::window();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
  }
  // Returns to the light theme after the last test.
  void cleanupTestCase() { AppTheme::apply(false); }

  void examTemplateEditorShowsWhole_data() { railRows(true); }
  void examTemplateEditorShowsWhole() {
    QFETCH(bool, dark);
    QFETCH(bool, railOpen);
    theme(dark);
    QWidget* area = openArea(QStringLiteral("健康助手"));
    QVERIFY(area);
    setRail(railOpen);
    QTRY_VERIFY(area->findChild<AiNav*>());
    area->findChild<AiNav*>()->select(1);
    QTRY_VERIFY(area->findChild<AiCheckPage*>() && area->findChild<AiCheckPage*>()->isVisible());
    // The editor's content is seeded: one topic with two items, the second with a longer title,
    // the first item selected.
    auto* c = Registry::tryFind<AiCheckController>();
    QVERIFY(c);
    TopicModel t;
    t.id = QStringLiteral("1");
    AweModel a;
    a.id = QStringLiteral("1");
    a.tp = 1;
    a.title = QStringLiteral("体重指数");
    AweModel b = a;
    b.id = QStringLiteral("2");
    b.title = QStringLiteral("收缩压测量值");  // six characters
    t.awes = {a, b};
    c->tops = {t};
    c->topIndex = 0;
    c->aweIndex = 0;
    // As a load that arrived shows it (nobody answers here).
    c->state.begin();
    c->state.succeed();
    c->update({c->partId()});
    test::drainEvents();
    QWidget* page = area->findChild<AiCheckPage*>();
    const QRect window = WindowUtil::window()->rect();
    // Each of the four panels must lie whole inside the window.
    for (const char* name : {"topics", "awes", "cab", "cabEdit"}) {
      QWidget* panel = shown<QWidget>(page, name);
      QVERIFY2(panel, name);
      QVERIFY2(window.contains(inWindow(panel)), qPrintable(QString(name) + " " + describe(inWindow(panel))));
    }
    QWidget* awes = shown<QWidget>(page, "awes");
    // The item panel must be at least 230 pixels wide.
    QVERIFY2(awes->width() >= 230, qPrintable(QString("the item panel is %1 wide").arg(awes->width())));
    // The add buttons: whole, inside the panel, on at most two lines.
    std::set<int> lines;
    // The tops of the four add buttons go into a set; at most two distinct tops means they sit on
    // at most two lines.
    for (int tp = 0; tp < 4; ++tp) {
      QWidget* b = shown<QWidget>(awes, QStringLiteral("addAwe%1").arg(tp));
      QVERIFY2(b, qPrintable(QString("addAwe%1").arg(tp)));
      const QRect r(b->mapTo(awes, QPoint(0, 0)), b->size());
      QVERIFY2(awes->rect().contains(r), qPrintable(describe(r) + " in " + describe(awes->rect())));
      // Each add button is at least as wide as its size hint, so its label is not squeezed.
      QVERIFY(b->width() >= b->sizeHint().width());
      lines.insert(r.top());
    }
    QVERIFY2(lines.size() <= 2, qPrintable(QString("%1 lines").arg(lines.size())));
    // Both items show their titles whole, the editor its fields and notes.
    QStringList titles;
    for (auto* w : awes->findChildren<ButtonAweWidget*>())
      if (w->isVisible()) titles << w->label();
    // Only visible item widgets are counted, so a hidden leftover cannot add a third title.
    QCOMPARE(titles, (QStringList{"体重指数", "收缩压测量值"}));
    // The inner lookup searches only within the visible cabEdit panel.
    QWidget* note = shown<QWidget>(shown<QWidget>(page, "cabEdit"), "titleField");
    QVERIFY(note);
    showsWhole(page);
  }

  // 发布: the stock row with the deadline set, and the two codes.
  void publishTabShowsWhole_data() { railRows(); }
  void publishTabShowsWhole() {
    QFETCH(bool, railOpen);
    QWidget* area = openArea(QStringLiteral("项目管理"));
    QVERIFY(area);
    setRail(railOpen);
    (void)Nav::to(3, QStringLiteral("/info/2003/2"));
    QTRY_VERIFY(shown<ProdInfoPage>(area, "ProdInfoPage"));
    auto* editor = shown<ProdInfoPage>(area, "ProdInfoPage");
    editor->showTab(int(ProdInfoPage::tabsFor("2003", "2").indexOf(QStringLiteral("发布"))));
    QTRY_VERIFY(shown<ProdPubPage>(editor, "ProdPubPage"));
    auto* page = shown<ProdPubPage>(editor, "ProdPubPage");
    ProdPubController* c = page->controller();
    QVERIFY(c);
    QVERIFY(!c->loadFailed());
    // A deadline is set and hasTerm turned on, so the rows for the date and time appear once the
    // part is updated.
    c->prod.set_sale(86);
    c->prod.set_term(QDateTime(QDate(2027, 3, 18), QTime(19, 51, 0)).toSecsSinceEpoch());
    c->hasTerm = true;
    c->update({QStringLiteral("prod_pub")});
    test::drainEvents();
    for (const char* name : {"PubTermNone", "PubTermSet", "PubTermDate", "PubTermTime", "PubQr1", "PubQr2"})
      QVERIFY2(shown<QWidget>(page, name), name);
    // The deadline's date shows as year, month and day, each month and day with two digits.
    QCOMPARE(shown<TextWidget>(page, "PubTermDate")->text(), QStringLiteral("2027年03月18日"));
    showsWhole(page);
  }

  // The application detail: its three cards at their widths, side by side
  // where they fit and on the next line where they do not.
  void applicationDetailShowsWhole_data() { railRows(); }
  void applicationDetailShowsWhole() {
    QFETCH(bool, railOpen);
    QWidget* area = openArea(QStringLiteral("申请管理"));
    QVERIFY(area);
    setRail(railOpen);
    (void)Nav::to(8, QStringLiteral("/info"), QVariantMap{{"id", 5004}});
    QTRY_VERIFY(shown<RequInfoPage>(area, "RequInfoPage"));
    auto* page = shown<RequInfoPage>(area, "RequInfoPage");
    RequInfoController* c = page->controller();
    qcart::RequInfo q;
    q.set_id(5004);
    q.set_act(3);
    q.set_exp(1);
    q.set_stat(1);
    q.set_sn("SN20245004");
    q.set_buyer("刘梅");
    q.set_shop("康宁健康管理中心");
    q.set_addr("到店自提：康宁健康管理中心");
    q.set_alias("中医推拿理疗");
    q.set_tags("理疗,中医");
    q.set_intro("资深理疗师一对一推拿，舒缓肩颈腰背");
    q.set_createat(QDateTime(QDate(2026, 12, 17), QTime(23, 58, 59)).toSecsSinceEpoch());
    c->requ = q;
    // The due record is decoded from JSON with a profile carrying a long e-mail and address and
    // two items, one with unit and range.
    c->due = *HdDueModel::decode(QStringLiteral(
        R"({"user":{"uid":107,"acct":"liu.mei@example.com","nick":"刘梅","ship":"本人","gender":2,)"
        R"("birth":820454400,"name":"刘梅","idtp":1,"idno":"110101199010005004","addr":"北京市朝阳区光华路4号"},)"
        R"("lib":[{"id":"2","tp":1,"title":"收缩压","unit":"mmHg","range":"90-140","data":["132"]},)"
        R"({"id":"3","tp":2,"title":"主要症状","data":["偶有头痛，晨起明显"]}]})"));
    QVERIFY(c->due.user);
    c->userHD.clear();
    // Three health cards with btp 0, 1 and 2, all dated like the application.
    for (int i = 0; i < 3; ++i) {
      quser::CardInfo k;
      k.set_id(900 + i);
      k.set_btp(i);
      k.set_author("张医生");
      k.set_createat(q.createat());
      c->userHD << k;
    }
    c->update({QStringLiteral("requ_info")});
    test::drainEvents();
    auto* scroll = shown<QScrollArea>(page, "RequInfoScroll");
    QVERIFY(scroll);
    // The viewport in window coordinates, so it compares directly with the cards' rectangles.
    const QRect view(scroll->viewport()->mapTo(scroll->window(), QPoint(0, 0)), scroll->viewport()->size());
    int right = 0;
    for (auto [name, width] : {std::pair{"RequBaseCard", 500}, std::pair{"RequUserCard", 500},
                               std::pair{"RequHealthCards", 300}}) {
      QWidget* card = shown<QWidget>(page, name);
      QVERIFY2(card, name);
      QCOMPARE(card->width(), width);
      const QRect r = inWindow(card);
      QVERIFY2(r.left() >= view.left() && r.right() <= view.right(),
               qPrintable(QString(name) + " " + describe(r) + " in " + describe(view)));
      right = std::max(right, r.right());
    }
    // Side by side when the row has the room, else wrapped.
    const int room = view.width() - 20;
    const bool oneLine = room >= 500 + 10 + 500 + 10 + 300;
    QCOMPARE(inWindow(shown<QWidget>(page, "RequHealthCards")).top() ==
                 inWindow(shown<QWidget>(page, "RequBaseCard")).top(),
             oneLine);
    showsWhole(page);
  }

  // The member detail: the profile with an e-mail account, beside the cards.
  void memberDetailShowsWhole_data() { railRows(); }
  void memberDetailShowsWhole() {
    QFETCH(bool, railOpen);
    QWidget* area = openArea(QStringLiteral("用户管理"));
    QVERIFY(area);
    setRail(railOpen);
    (void)Nav::to(7, QStringLiteral("/info"), QVariantMap{{"id", 107}});
    QTRY_VERIFY(shown<UserInfoPage>(area, "UserInfoPage"));
    auto* page = shown<UserInfoPage>(area, "UserInfoPage");
    UserInfoController* c = page->controller();
    c->user.set_id(107);
    c->user.set_qorid("Q10000107");
    // A long account tests that the profile wraps or widens instead of cutting it; the shown text
    // carries the "帐户: " prefix.
    c->user.set_acct("liu.mei.health.records.department.chengdu@jinjiang-hospital.example.com");
    c->user.set_nick("刘梅");
    c->user.set_gender(2);
    c->userInfo.name = QStringLiteral("刘梅");
    c->userInfo.idno = QStringLiteral("510104199601010107");
    c->userInfo.addr = QStringLiteral("四川省成都市锦江区春熙路一段108号");
    // As a load that arrived shows it.
    c->state.begin();
    c->state.succeed();
    test::drainEvents();
    auto* acct = shown<TextWidget>(page, "UserInfoAcct");
    QVERIFY(acct);
    QCOMPARE(acct->text(), QStringLiteral("帐户: liu.mei.health.records.department.chengdu@jinjiang-hospital.example.com"));
    showsWhole(page);
  }

  void memberTableFits_data() { bothThemes(); }
  // Runs in both themes with the rail as the previous test left it.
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
    // The table's scroll area must not show a horizontal bar, and the header must lie inside its
    // viewport.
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
    // A row built apart from the page and given the header's width, to compare each cell's text
    // with the cell's width.
    UserItemWidget row(&m, {.onTap = [](qint64) {}});
    row.resize(header->width(), row.sizeHint().height());
    // Texts are measured with the row's font set to 15 pixels, medium weight.
    QFont f = row.font();
    f.setPixelSize(15);
    f.setWeight(QFont::Medium);
    const QFontMetrics fm(f);
    const QStringList texts = row.cellTexts();
    // The header's texts are checked at the same indexes, so the header must have at least as many
    // cells as the row.
    for (int i = 0; i < texts.size(); ++i) {
      QVERIFY2(fm.horizontalAdvance(texts[i]) <= row.cellRect(i).width(),
               qPrintable(QString("%1 in %2").arg(texts[i]).arg(row.cellRect(i).width())));
      QVERIFY2(fm.horizontalAdvance(header->cellTexts()[i]) <= header->cellRect(i).width(),
               qPrintable(header->cellTexts()[i]));
    }
    for (QWidget* b : {static_cast<QWidget*>(row.certButton()), static_cast<QWidget*>(row.stateButton())}) {
      QVERIFY(b);
      // The certificate button belongs in column 5, the state button in column 10.
      const int col = b == row.certButton() ? 5 : 10;
      // The cell is stretched 100 pixels up and down and 10 to the right, so mainly the horizontal
      // placement is checked, with 10 pixels of slack on the right.
      QVERIFY2(row.cellRect(col).adjusted(0, -100, 10, 100).contains(b->geometry()),
               qPrintable(describe(b->geometry()) + " in " + describe(row.cellRect(col))));
    }
  }

  // Every screen of a work area, the main rail collapsed and extended: each
  // inside the window, its texts whole, nothing scrolling sideways.
  void everyScreenShowsWhole_data() {
    // Nineteen screens, each with the rail collapsed and extended: 38 rows.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("railOpen");
    for (const char* screen : {"dashboard", "applications", "products", "product 基本资料", "product 申请填报",
                               "product 反馈", "hall 分类管理", "hall 头条区", "hall 金刚区", "hall 瓷片区",
                               "症状题库", "members", "health card", "invitation", "staff", "rights",
                               "staff add", "organisations", "organisation editor"})
      for (bool open : {false, true})
        QTest::newRow(qPrintable(QString("%1, %2").arg(screen, open ? "rail extended" : "rail collapsed")))
            << QString(screen) << open;
  }
  void everyScreenShowsWhole() {
    QFETCH(QString, screen);
    QFETCH(bool, railOpen);
    QWidget* page = openScreen(screen, railOpen);
    QVERIFY2(page, qPrintable(screen));
    test::drainEvents();
    const QRect window = WindowUtil::window()->rect();
    // The page must lie whole in the window before its texts and scroll areas are checked.
    QVERIFY2(window.contains(inWindow(page)), qPrintable(describe(inWindow(page))));
    showsWhole(page);
  }

  // The screens in a small window of their own: the login, the organisation
  // chooser and the password reset fit on the screen, every text whole.
  void fixedWindowsShowWhole_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("name");
    QTest::newRow("login") << "/login" << "LoginPage";
    QTest::newRow("organisation chooser") << "/domain" << "DomainPage";
    QTest::newRow("password reset") << "/passwd" << "UserPwdPage";
  }
  void fixedWindowsShowWhole() {
    QFETCH(QString, route);
    QFETCH(QString, name);
    // The password reset is pushed on top of the login, with an account argument; the other routes
    // replace the whole stack.
    if (route == "/passwd") {
      Nav::offAll("/login");
      (void)Nav::to(route, {{"acct", "13800000002"}});
    } else {
      Nav::offAll(route);
    }
    QMainWindow* w = WindowUtil::window();
    QTRY_VERIFY(shown<QWidget>(w, name));
    QWidget* page = shown<QWidget>(w, name);
    // Only the password page has a load to complete by hand.
    if (auto* p = qobject_cast<UserPwdPage*>(page)) {
      p->controller()->state.begin();
      p->controller()->state.succeed();
    }
    test::drainEvents();
    const QRect avail = w->screen()->availableGeometry();
    // The window's frame, title bar included, must fit the screen's available area.
    QVERIFY2(avail.contains(w->frameGeometry()), qPrintable(describe(w->frameGeometry())));
    QVERIFY2(w->rect().contains(inWindow(page)), qPrintable(describe(inWindow(page))));
    showsWhole(page);
  }
};

int main(int argc, char** argv) {
  // Picks the screen file from QOR_TEST_SCREEN the same way initTestCase picks the expected size.
  const QByteArray screen = qgetenv("QOR_TEST_SCREEN") == "1366" ? "1366" : "1280";
  // The platform is chosen when QApplication is built, so this must come first; the offscreen
  // platform reads the screen's size from the JSON file under QOR_SUPPORT_DIR.
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QOR_SUPPORT_DIR "/screen-" + screen + ".json");
  QApplication app(argc, argv);
  TstSmallWindow t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_small_window.moc"
