// Every screen that loads data, opened in the real window as a person opens
// it, while its loads fail: first with replies that cannot be decoded (the
// dev backend answers them), then with the dev backend stopped. Each screen
// says that its load failed, by a toast or by a list's failure state with
// "刷新", and none shows "暂无数据", a blank page or figures of 0 alone. A
// record screen or tab says it in its page, every cause in full, and offers
// nothing else to press; its "刷新" loads it once the backend answers again.
#include "common/extension/ex_focus.h"
#include "common/i18n/translation.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"
#include "pages/hall/cata/controller.h"
#include "pages/prod/info/controller.h"
#include "pages/system/main/nav.h"
#include "pages/system/shell_fixture.h"
#include "pages/window_steps.h"

#include <QToolButton>

using namespace qor;

namespace {
const bool kNoStackDump = qputenv("QTEST_DISABLE_STACK_DUMP", "1");

const QString kRoot = QStringLiteral("13366472024");

enum class Screen {
  chooser,
  dash,
  requList,
  requInfo,
  prodGrid,
  prodBase,
  prodAwe,
  prodPub,
  prodStar,
  hallCata,
  hallAd,
  aiBody,
  aiCheck,
  shopList,
  actorList,
  userList,
  userInfo,
  userCard,
};

// The failure block a record screen or tab shows in its page: the page, the
// names of the block's text and "刷新", what else may be pressed (back, the
// area's own "刷新"), and what shows once a load succeeded.
struct Block {
  QString page, text, retry;
  QStringList alsoPressable;
  QString loaded;
};

// The block of `s` for a load whose toast starts with `toast`; none for a
// screen without one.
std::optional<Block> blockOf(Screen s, const QString& toast) {
  switch (s) {
    case Screen::dash:
      if (toast.startsWith("获取TopN"))
        return Block{"DashPage", "DashTopFailed", "DashTopRetry", {}, "DashTopN"};
      return Block{"DashPage", "DashLoadFailed", "DashLoadRetry", {}, "BizIdxValue"};
    case Screen::requInfo:
      if (toast != "获取数据失败:") return std::nullopt;
      return Block{"RequInfoPage", "RequInfoState", "RequInfoRetry", {"RequInfoBack"}, "RequBaseCard"};
    case Screen::prodBase:
      return Block{"ProdBasePage", "ProdLoadFailed", "ProdLoadRetry", {}, "ProdName"};
    case Screen::prodAwe:
      return Block{"ProdAwePage", "ProdAweLoadFailed", "ProdAweLoadRetry", {}, "ProdAweSave"};
    case Screen::prodPub:
      return Block{"ProdPubPage", "PubLoadFailed", "PubLoadRetry", {}, "PubStock"};
    case Screen::hallCata:
      return Block{"CataPage", "CataLoadFailed", "CataLoadRetry", {"HallRefresh"}, "CataTree"};
    default:
      return std::nullopt;
  }
}

// The text is laid out whole: no line cut at its width, none left out, and
// all of its height inside what its parents show.
bool shownWhole(TextWidget* t, QString* why) {
  const QString joined = t->visibleLines().join(QString());
  if (joined != QString(t->text()).remove('\n')) {
    *why = "lines shown: " + t->visibleLines().join(" / ");
    return false;
  }
  const QFontMetrics fm(t->font());
  for (const QString& l : t->visibleLines())
    if (fm.horizontalAdvance(l) > t->width()) {
      *why = QString("a line wider than %1: %2").arg(t->width()).arg(l);
      return false;
    }
  const int needed = t->hasHeightForWidth() ? t->heightForWidth(t->width()) : t->sizeHint().height();
  if (t->visibleRegion().boundingRect().height() < needed) {
    *why = QString("%1 of %2 px high shown").arg(t->visibleRegion().boundingRect().height()).arg(needed);
    return false;
  }
  return true;
}

}  // namespace

Q_DECLARE_METATYPE(Screen)

class ItstFailedLoads : public QObject, shelltest::WindowSteps {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  bool _stopped = false;

  QWidget* window() const override { return shell.window(); }

  // Every text a person sees in the window now.
  QStringList shownTexts() const {
    QStringList out;
    for (auto* t : window()->findChildren<TextWidget*>())
      if (t->isVisible()) out << t->text();
    return out;
  }
  // Every toast and error the overlay has shown since the screen was opened.
  QStringList said() const { return shell.toasts() + shell.errors(); }
  bool saidWith(const QString& prefix) const {
    for (const QString& t : said())
      if (t.startsWith(prefix) && t.size() > prefix.size()) return true;
    return false;
  }
  // A list in view that shows the failure of its load, with "刷新".
  PagedList* failedList() const {
    for (auto* l : window()->findChildren<PagedList*>()) {
      if (!l->isVisible() || l->count() > 0) continue;
      if (l->emptyLabel()->isVisible() && l->emptyLabel()->text().startsWith("加载失败:") &&
          l->emptyRefreshButton()->isVisible() && l->emptyRefreshButton()->text() == "刷新")
        return l;
    }
    return nullptr;
  }
  bool listFailed() const { return failedList() != nullptr; }
  // A list in view whose load has ended, with rows or without.
  bool listSettled() const {
    for (auto* l : window()->findChildren<PagedList*>())
      if (l->isVisible() && !l->isLoading() &&
          (l->count() > 0 || l->emptyLabel()->text() != QString::fromUtf8(PagedList::kLoadingText)))
        return true;
    return false;
  }
  template <class W = QWidget>
  W* shownNamed(const QString& name) const {
    return shelltest::shown<W>(window(), name);
  }

  // Waits for `done`, then forgets what the overlay showed so far: what the
  // screen opened next shows is its own.
  bool after(const std::function<bool()>& done) {
    if (!QTest::qWaitFor(done, 10000)) return false;
    shell.displays.frames.clear();
    return true;
  }

  // Opens `s` as a person does, from the main window (or the chooser).
  bool open(Screen s) {
    switch (s) {
      case Screen::chooser:
        Nav::offAll("/domain");
        window()->show();
        return true;
      case Screen::dash:
        return area("经营指标");
      case Screen::requList:
        return area("申请管理");
      case Screen::requInfo:
        if (!area("申请管理") || !after([this] { return listSettled(); })) return false;
        (void)Nav::to(8, QStringLiteral("/info"), QVariantMap{{"id", 5002}});
        return true;
      case Screen::prodGrid:
        return area("项目管理");
      case Screen::prodBase:
      case Screen::prodAwe:
      case Screen::prodPub:
      case Screen::prodStar: {
        if (!area("项目管理")) return false;
        shelltest::Shell::settle();
        (void)Nav::to(3, QStringLiteral("/info/2002/2"));
        if (s == Screen::prodBase) return true;
        // The basic data first: failed, or shown under its kind's caption.
        if (!after([this] {
              auto* title = shownNamed<TextWidget>("ProdBaseTitle");
              return shownNamed("ProdLoadFailed") ||
                     (title && title->text() != ProdInfoController::caption(0));
            }))
          return false;
        const QString tab = s == Screen::prodAwe   ? QStringLiteral("ProdTab_申请填报")
                            : s == Screen::prodPub ? QStringLiteral("ProdTab_发布")
                                                   : QStringLiteral("ProdTab_反馈");
        return tap(tab);
      }
      case Screen::hallCata:
        return area("发布管理");
      case Screen::hallAd:
        if (!area("发布管理") || !after([] {
              auto* c = Registry::tryFind<CataController>();
              return c && c->isReady() && !c->treeBusy();
            }))
          return false;
        return tapDestination("头条区");
      case Screen::aiBody:
        return area("健康助手");
      case Screen::aiCheck:
        if (!area("健康助手") || !after([this] { return !said().isEmpty(); })) return false;
        return tapDestination("体检模板");
      case Screen::shopList:
        return area("商家管理");
      case Screen::actorList:
        return area("权限管理");
      case Screen::userList:
        return area("用户管理");
      case Screen::userInfo:
      case Screen::userCard:
        if (!area("用户管理") || !after([this] { return listSettled(); })) return false;
        if (s == Screen::userInfo) (void)Nav::to(7, QStringLiteral("/info"), {{"id", 101}});
        else (void)Nav::to(7, QStringLiteral("/card"), {{"id", 7001}});
        return true;
    }
    return false;
  }

  // The table: each screen, the faults of the loads that fill it, and what
  // it shows when they fail.
  static void table(bool undecodable) {
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QJsonArray>("rules");  // the faults of the undecodable replies
    QTest::addColumn<QStringList>("toasts");
    QTest::addColumn<bool>("listState");
    const QString fetch = QStringLiteral("获取数据失败:");
    const QString app = trKey(QStringLiteral("err_app")) + ":";
    const QString mobile = trKey(QStringLiteral("err_mobile")) + ":";
    auto row = [](const char* name, Screen s, QStringList methods, QStringList toasts, bool list) {
      QJsonArray rules;
      for (const QString& m : methods) rules << test::shapeFault(m, test::Reply::undecodable);
      QTest::newRow(name) << s << rules << toasts << list;
    };
    row("organisation chooser", Screen::chooser, {"/qshop.Shop/GetMyShop"}, {fetch}, false);
    row("dashboard", Screen::dash, {"/qcart.Dash/GetKPI"}, {"获取KPI数据出错:"}, false);
    if (undecodable)
      row("dashboard best sellers", Screen::dash, {"/qshop.Prod/ProdTop"}, {"获取TopN数据出错:"},
          false);
    row("application list", Screen::requList,
        {"/qshop.Prod/ProdCata", "/qcart.Requ/GetRequByShop"}, {fetch}, true);
    row("application detail", Screen::requInfo, {"/qcart.Requ/GetRequ"}, {fetch}, false);
    if (undecodable) {
      row("application log", Screen::requInfo, {"/qcart.Dash/GetActLog"}, {"获取操作流水失败:"},
          false);
    }
    row("product grid", Screen::prodGrid, {"/qshop.Prod/ProdShop"}, {}, true);
    row("product editor", Screen::prodBase, {"/qshop.Prod/GetProd"}, {fetch}, false);
    if (undecodable) {
      // A reply over what the channel takes in one message.
      QTest::newRow("product editor, reply too large")
          << Screen::prodBase
          << QJsonArray{test::longTextFault("/qshop.Prod/GetProd", "Body", 5 * 1024 * 1024)}
          << QStringList{fetch} << false;
    }
    row("application form tab", Screen::prodAwe, {"/qshop.Prod/GetProd"}, {fetch}, false);
    row("publish tab", Screen::prodPub,
        {"/qshop.Prod/GetProd", "/qcata.Cata/GetCata", "/qcata.Cata/GetTags"},
        {fetch, "获取分类数据失败:"}, false);
    row("reviews tab", Screen::prodStar, {"/qshop.Star/GetStars"}, {}, true);
    row("category tree", Screen::hallCata, {"/qcata.Cata/GetCata"}, {fetch}, false);
    row("promotion area", Screen::hallAd, {"/qcata.Cata/GetAd"}, {}, true);
    row("body-part bank", Screen::aiBody, {"/quser.Card/GetCards"}, {app}, false);
    row("exam templates", Screen::aiCheck, {"/quser.Card/GetCards"}, {app}, false);
    row("organisation list", Screen::shopList, {"/qshop.Shop/GetMyShop"}, {}, true);
    row("staff list", Screen::actorList, {"/qshop.Shop/GetActors"}, {}, true);
    row("member list", Screen::userList, {"/quser.User/GetUsers"}, {}, true);
    row("member detail", Screen::userInfo, {"/quser.User/GetUser", "/quser.Card/GetCards"},
        {mobile}, true);
    row("health card", Screen::userCard, {"/quser.Card/GetCard"}, {mobile}, false);
  }

  // What every row checks once its screen is open.
  void checkFailureShown(Screen screen, const QStringList& toasts, bool listState) {
    for (const QString& prefix : toasts)
      QTRY_VERIFY2_WITH_TIMEOUT(saidWith(prefix),
                                qPrintable(prefix + " not among: " + said().join(" | ")), 10000);
    if (listState) QTRY_VERIFY_WITH_TIMEOUT(listFailed(), 10000);
    if (const auto block = blockOf(screen, toasts.value(0))) checkBlock(*block, toasts);
    if (screen == Screen::aiCheck) {
      // The template list's failure, whole in its narrow column.
      QTRY_VERIFY_WITH_TIMEOUT(listFailed(), 10000);
      shelltest::Shell::settle();
      QString why;
      QVERIFY2(shownWhole(failedList()->emptyLabel(), &why), qPrintable(why));
    }
    shelltest::Shell::settle();
    const QStringList texts = shownTexts();
    QVERIFY2(!texts.contains(QString::fromUtf8(PagedList::kEmptyText)),
             qPrintable(texts.join(" | ")));
    QVERIFY2(!texts.contains(QStringLiteral("当前状态: ")), qPrintable(texts.join(" | ")));
    QVERIFY2(!texts.contains(QStringLiteral("<设置分类, 才能上线, 最多三个>")),
             qPrintable(texts.join(" | ")));
  }

  // The page shows the block: a line for every cause a toast named, whole,
  // and "刷新"; nothing else in the page can be pressed or typed in.
  void checkBlock(const Block& b, const QStringList& toasts) {
    QTRY_VERIFY_WITH_TIMEOUT(shownNamed<TextWidget>(b.text), 10000);
    QVERIFY(shownNamed(b.retry));
    shelltest::Shell::settle();
    auto* text = shownNamed<TextWidget>(b.text);
    QVERIFY(text);
    const QStringList lines = text->text().split('\n');
    for (const QString& prefix : toasts) {
      bool named = false;
      for (const QString& l : lines) named = named || (l.startsWith(prefix) && l.size() > prefix.size());
      QVERIFY2(named, qPrintable(prefix + " not in the page: " + text->text()));
    }
    QString why;
    QVERIFY2(shownWhole(text, &why), qPrintable(why));
    QWidget* page = shownNamed(b.page);
    QVERIFY(page);
    const QWidget* offered = offeredBesides(page, b.retry, b.alsoPressable);
    QVERIFY2(!offered, qPrintable(offered ? "offered while the load failed: " + offered->objectName() + " (" +
                                                offered->metaObject()->className() + ")"
                                          : QString()));
  }

 private slots:
  void initTestCase() {
    QVERIFY(env.start());
    window()->resize(1600, 900);
  }
  void cleanupTestCase() {
    Navi::setExitHandler({});
    env.stop();
  }

  void undecodableReplies_data() { table(true); }
  void undecodableReplies() {
    QFETCH(Screen, screen);
    QFETCH(QJsonArray, rules);
    QFETCH(QStringList, toasts);
    QFETCH(bool, listState);
    auto& s = shell.fresh();
    QVERIFY(shelltest::enter(s, kRoot, 0, QStringLiteral("平台")));
    QVERIFY(test::DevHost::setFaults(rules));
    struct Clear {
      ~Clear() { test::DevHost::setFaults({}); }
    } clear;
    shell.displays.frames.clear();
    QVERIFY(open(screen));
    checkFailureShown(screen, toasts, listState);
    if (const auto block = blockOf(screen, toasts.value(0))) {
      // Once the backend answers again, one "刷新" loads the record.
      QVERIFY(test::DevHost::setFaults({}));
      QVERIFY(tap(block->retry));
      QTRY_VERIFY_WITH_TIMEOUT(shownNamed(block->loaded), 10000);
      QVERIFY(!shownNamed(block->text));
      return;
    }
    if (!listState) return;
    // Once the backend answers again, the list's "刷新" loads it.
    PagedList* list = failedList();
    QVERIFY(list);
    QVERIFY(test::DevHost::setFaults({}));
    QTest::mouseClick(list->emptyRefreshButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading() && (list->count() > 0 || !list->emptyLabel()->text().startsWith("加载失败")), 10000);
    QVERIFY(!list->emptyRefreshButton()->isVisible());
  }

  // Last: the backend goes, with the session signed in.
  void backendStopped_data() { table(false); }
  void backendStopped() {
    QFETCH(Screen, screen);
    QFETCH(QStringList, toasts);
    QFETCH(bool, listState);
    if (!_stopped) {
      auto& s = shell.fresh();
      QVERIFY(shelltest::enter(s, kRoot, 0, QStringLiteral("平台")));
      test::DevHost::stop();
      _stopped = true;
    }
    shell.displays.frames.clear();
    QVERIFY(open(screen));
    checkFailureShown(screen, toasts, listState);
    // A call that failed on its way names its cause.
    for (const QString& t : said())
      if (!t.isEmpty()) QVERIFY2(t.contains("无法连接服务器"), qPrintable(t));
  }
};

QTEST_MAIN(ItstFailedLoads)
#include "itst_failed_loads.moc"
