// Stored documents with many entries, the whole path a user takes with them:
// the dev backend serves the record, the console decodes it and the real
// screen shows it, in the main window at 1600 x 900.
//
// banner [entries]:  a product whose carousel (Banner) holds 15,000 pictures
//                    or the number given, opened in the product editor from
//                    the product area; then the editor's save. The pictures
//                    are names without stored objects (their tiles show the
//                    failed-load glyph, as for a document from elsewhere).
// body [kilobytes]:  a body-part card whose questionnaire (Body) is 3.5 MB or
//                    the size given (one main line of many items, and many
//                    branches of a few items each), chosen on the body-part
//                    bank; then a tap on an item, a tap on a late topic, one
//                    back on the main line, and the save.
// stars [entries]:  a review whose pictures (Banner) are 15,000 entries or
//                    the number given, the first of a product's reviews
//                    (the dev backend serves it so), opened on the product
//                    editor's 反馈 tab; then the list scrolled to its end. The
//                    pictures are names without stored objects.
// check [kilobytes]: the same questionnaire as an exam template, the second of
//                    two: the template page opened (its first, small template
//                    chosen), the large one chosen, a tap on an item, and the
//                    save.
//
// The UI thread is watched with a 10 ms timer from the opening to the end of
// the save (its largest gap is the worst stall, with the step it fell in);
// beside it, the most CPU time the UI thread spent between two ticks (on a
// loaded machine a long gap can be the thread waiting for a core, which this
// figure leaves out). The process's peak resident memory is read from /proc
// at the end. Each run checks that the save wrote back what was stored.
//
//   bench_documents banner [entries] | stars [entries] | body [kilobytes] | check [kilobytes]
//   (under unshare -n)
#include "common/components/awe/awe_controller.h"
#include "common/components/shop/star_item_widget.h"
#include "common/widgets/logos_edit_widget.h"
#include "pages/ai/ai_fixture.h"
#include "pages/ai/body/controller.h"
#include "pages/ai/body/view.h"
#include "pages/ai/check/controller.h"
#include "pages/ai/check/view.h"
#include "pages/prod/prod_fixture.h"
#include "support/devhost.h"
#include "stats.h"

#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using namespace qor;
using bench::peakMb;

namespace {

// Watches the UI thread and names the step the worst gap fell in.
class Steps {
 public:
  Steps() {
    _tick.setInterval(10);
    QObject::connect(&_tick, &QTimer::timeout, [this] { _note(); });
    _clock.start();
    _tick.start();
  }
  void step(const char* name) {
    _note();
    _step = name;
    _steps.push_back({name, 0});
  }
  void report() {
    _note();
    _tick.stop();
    std::printf("total %lld ms, longest UI stall %lld ms (in: %s), most UI-thread CPU between ticks "
                "%.0f ms, peak memory %ld MB\n",
                static_cast<long long>(_clock.elapsed()), static_cast<long long>(_worst),
                _worstStep, _worstCpu, peakMb());
    for (const auto& st : _steps)
      std::printf("  %-18s longest stall %lld ms, CPU %.0f ms\n", st.name, static_cast<long long>(st.worst),
                  st.cpu);
  }

 private:
  static double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
  }
  void _note() {
    const qint64 now = _clock.elapsed();
    const double cpu = cpuMs();
    if (now - _last > _worst) {
      _worst = now - _last;
      _worstStep = _step;
    }
    _worstCpu = std::max(_worstCpu, cpu - _lastCpu);
    if (!_steps.empty()) {
      _steps.back().worst = std::max(_steps.back().worst, now - _last);
      _steps.back().cpu = std::max(_steps.back().cpu, cpu - _lastCpu);
    }
    _last = now;
    _lastCpu = cpu;
  }
  struct Step {
    const char* name;
    qint64 worst;
    double cpu = 0;
  };
  QElapsedTimer _clock;
  QTimer _tick;
  qint64 _last = 0, _worst = 0;
  double _lastCpu = cpuMs(), _worstCpu = 0;
  const char* _step = "start";
  const char* _worstStep = "start";
  std::vector<Step> _steps;
};

// With BENCH_SHOT=folder, a picture of `w` as shown is kept there.
void shot(QWidget* w, const char* name) {
  const QString folder = qEnvironmentVariable("BENCH_SHOT");
  if (!folder.isEmpty() && w) w->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + ".png");
}

// Waits without blocking the event loop (the watch keeps ticking).
bool waitFor(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }

int banner(shelltest::Shell& shell, int entries) {
  prodtest::Area area{shell};
  if (!area.open("13800000001", 1001, "康宁诊所")) {
    std::fprintf(stderr, "the product area did not open\n");
    return 1;
  }
  LogosInfo stored;
  for (int i = 0; i < entries; ++i)
    stored.list << LogoInfo(QorOss::ban, 0, QStringLiteral("bench-%1.jpg").arg(i));
  const QString text = stored.encode();
  qshop::ProdInfo p = prodtest::getProd(2005);
  p.set_banner(text.toStdString());
  if (prodtest::setProd(p) != 0) {
    std::fprintf(stderr, "the product could not be stored\n");
    return 1;
  }
  std::printf("banner of %d entries (%lld KB)\n", entries, static_cast<long long>(text.size() / 1024));

  Steps watch;
  watch.step("open");
  (void)Nav::to(3, QStringLiteral("/info/2005/3"));
  ProdInfoController* c = nullptr;
  if (!waitFor([&] { return (c = area.editor()) && c->isLoaded() && area.find<QWidget>("ProdBanners"); }, 120000)) {
    std::fprintf(stderr, "the editor did not load\n");
    return 1;
  }
  watch.step("shown");
  waitFor([] { return false; }, 1000);  // the tiles' downloads fail meanwhile
  watch.step("save");
  area.click("ProdSave");
  if (!waitFor([&] { return shelltest::Shell::quiet() && !c->save.running(); }, 120000)) {
    std::fprintf(stderr, "the save did not end\n");
    return 1;
  }
  watch.step("after the save");
  waitFor([] { return false; }, 300);
  watch.report();
  shot(shell.window(), "banner");
  auto* tiles = area.find<LogosEditWidget>("ProdBanners");
  std::printf("tiles shown: %lld\n", static_cast<long long>(tiles ? tiles->tiles().size() : -1));
  const bool kept = QString::fromStdString(prodtest::getProd(2005).banner()) == text;
  std::printf("stored Banner after the save: %s\n", kept ? "unchanged" : "CHANGED");
  return kept ? 0 : 1;
}

int stars(shelltest::Shell& shell, int entries) {
  prodtest::Area area{shell};
  if (!area.open("13800000001", 1001, "康宁诊所")) {
    std::fprintf(stderr, "the product area did not open\n");
    return 1;
  }
  LogosInfo pictures;
  for (int i = 0; i < entries; ++i)
    pictures.list << LogoInfo(QorOss::card, 0, QStringLiteral("bench-%1.jpg").arg(i));
  const QString text = pictures.encode();
  QJsonObject rule = test::textFault(QStringLiteral("/qshop.Star/GetStars"), QStringLiteral("Banner"), text);
  rule.insert(QStringLiteral("page"), 1);
  if (!test::DevHost::setFaults({rule})) {
    std::fprintf(stderr, "the review could not be served\n");
    return 1;
  }
  std::printf("review pictures: %d entries (%lld KB)\n", entries,
              static_cast<long long>(text.size() / 1024));
  (void)Nav::to(3, QStringLiteral("/info/2002/2"));
  if (!waitFor([&] { return area.editor() && area.editor()->isLoaded() && shelltest::Shell::quiet(); },
               120000)) {
    std::fprintf(stderr, "the editor did not load\n");
    return 1;
  }
  auto rows = [&] {
    QWidget* t = area.top();
    return t ? t->findChildren<StarItemWidget*>() : QList<StarItemWidget*>();
  };
  Steps watch;
  watch.step("open the reviews");
  if (!area.click(QStringLiteral("ProdTab_反馈")) ||
      !waitFor([&] { return !rows().isEmpty() && shelltest::Shell::quiet(); }, 120000)) {
    std::fprintf(stderr, "the reviews did not show\n");
    return 1;
  }
  watch.step("shown");
  waitFor([] { return false; }, 1000);  // the pictures' downloads fail meanwhile
  watch.step("scroll to the end");
  QScrollArea* scroll = nullptr;
  for (auto* a : area.top()->findChildren<QScrollArea*>())
    if (a->isVisible() && a->widget() && a->widget()->isAncestorOf(rows().first())) scroll = a;
  if (scroll) {
    QScrollBar* bar = scroll->verticalScrollBar();
    for (int i = 1; i <= 10; ++i) {
      bar->setValue(bar->maximum() * i / 10);
      waitFor([] { return false; }, 100);
    }
  }
  watch.step("after");
  waitFor([] { return false; }, 300);
  watch.report();
  shot(shell.window(), "stars");
  const auto first = rows().isEmpty() ? nullptr : rows().first();
  const qsizetype shown = first ? first->pictures().size() : -1;
  std::printf("rows shown: %lld, pictures in the first: %lld, scrolled: %s\n",
              static_cast<long long>(rows().size()), static_cast<long long>(shown),
              scroll ? "yes" : "no list found");
  (void)test::DevHost::setFaults({});
  return rows().isEmpty() ? 1 : 0;
}

QString bigBody(int kilobytes) {
  QList<TopicModel> tops;
  qsizetype bytes = 0;
  TopicModel main;
  main.id = QStringLiteral("1");
  main.tp = 0;
  tops << main;
  int n = 0;
  while (bytes < qsizetype(kilobytes) * 1024) {
    // Half the size in the main line's items, half in branches of five.
    const bool toMain = n % 2 == 0;
    TopicModel* t = &tops.first();
    if (!toMain) {
      if (tops.size() == 1 || tops.last().awes.size() >= 5) {
        TopicModel b;
        b.id = QString::number(tops.size() + 1);
        b.tp = 1;
        tops << b;
      }
      t = &tops.last();
    }
    AweModel a = AweController::newAwe(static_cast<AweTp>(n % 3), int(t->awes.size()) + 1);
    a.title = QStringLiteral("第%1题 请根据最近一周的情况选择最符合的一项").arg(n);
    bytes += 40 + a.encode().toUtf8().size();
    t->awes << a;
    ++n;
  }
  return TopicsModel{tops}.encode();
}

// Signed in to the platform, with no questionnaire card of kind `tp` stored.
bool platformWithoutCards(shelltest::Shell& shell, qint64 tp) {
  auto& s = shell.fresh();
  if (!shelltest::enter(s, QStringLiteral("13366472024"), 0, QStringLiteral("平台"))) {
    std::fprintf(stderr, "could not sign in\n");
    return false;
  }
  for (const auto& t : aitest::cards(tp)) aitest::delCard(t.id());
  return true;
}

// `page` shown in a window of the size it has in the main window.
std::unique_ptr<QWidget> shownAlone(QWidget* page) {
  auto window = std::make_unique<QWidget>();
  auto* lay = new QVBoxLayout(window.get());
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(page);
  window->resize(1600 - 185 - 160, 900 - 60);
  window->show();
  return window;
}

// The controller's save, until it and its calls have ended.
template <class C>
bool saved(C* c) {
  bool done = false;
  [](C* c, bool& done) -> Task<> {
    co_await c->onSave();
    done = true;
  }(c, done);
  if (waitFor([&] { return done && shelltest::Shell::quiet(); }, 120000)) return true;
  std::fprintf(stderr, "the save did not end\n");
  return false;
}

// Whether the card of kind `tp` at `btp` holds the topics `read` from it.
bool storedAsRead(qint64 tp, qint64 btp, const TopicsModel& read, const char* what) {
  QString back;
  for (const auto& t : aitest::cards(tp))
    if (t.btp() == btp) back = QString::fromStdString(t.body());
  const auto again = TopicsModel::decode(back);
  const bool kept = again && *again == read;
  std::printf("%s after the save: %s\n", what, kept ? "the same topics" : "CHANGED");
  return kept;
}

int body(shelltest::Shell& shell, int kilobytes) {
  if (!platformWithoutCards(shell, 1)) return 1;
  const QString text = bigBody(kilobytes);
  if (aitest::addCard(1, 101, QStringLiteral("左臂"), text) <= 0) {
    std::fprintf(stderr, "the card could not be stored\n");
    return 1;
  }
  const auto parsed = TopicsModel::decode(text);
  std::printf("body of %lld KB: %lld topics, %lld items in the main line\n",
              static_cast<long long>(text.toUtf8().size() / 1024),
              static_cast<long long>(parsed->list.size()),
              static_cast<long long>(parsed->list.first().awes.size()));

  Steps watch;
  watch.step("open");
  Registry::remove<AiBodyController>();
  auto window = shownAlone(new AiBodyPage);
  auto* c = Registry::tryFind<AiBodyController>();
  if (!c || !waitFor([c] { return c->loaded() && !c->loading(); }, 120000)) {
    std::fprintf(stderr, "the bank did not load\n");
    return 1;
  }
  watch.step("choose the part");
  c->onTapCode(101);
  waitFor([c] { return !c->decoding() && !c->tops.isEmpty(); }, 120000);
  waitFor([] { return false; }, 300);
  watch.step("tap an item");
  c->onTapAwe(int(c->awes().size()) / 2);
  waitFor([] { return false; }, 300);
  // Two taps, as a person makes them: each from the event loop.
  watch.step("tap a late topic");
  c->onTapTopic(int(c->tops.size()) - 1);
  waitFor([] { return false; }, 300);
  watch.step("tap the main line");
  c->onTapTopic(0);
  waitFor([] { return false; }, 300);
  watch.step("save");
  if (!saved(c)) return 1;
  watch.step("after the save");
  waitFor([] { return false; }, 300);
  watch.report();
  shot(window.get(), "body");
  return storedAsRead(1, 101, *parsed, "stored Body") ? 0 : 1;
}

int check(shelltest::Shell& shell, int kilobytes) {
  if (!platformWithoutCards(shell, 2)) return 1;
  const QString small = QStringLiteral("[{\"id\":\"1\",\"tp\":0,\"awes\":[]}]");
  const QString text = bigBody(kilobytes);
  if (aitest::addCard(2, 0, QStringLiteral("入职体检问卷"), small) <= 0 ||
      aitest::addCard(2, 1, QStringLiteral("老年健康评估"), text) <= 0) {
    std::fprintf(stderr, "the templates could not be stored\n");
    return 1;
  }
  const auto parsed = TopicsModel::decode(text);
  std::printf("template of %lld KB: %lld topics, %lld items in the main line\n",
              static_cast<long long>(text.toUtf8().size() / 1024),
              static_cast<long long>(parsed->list.size()),
              static_cast<long long>(parsed->list.first().awes.size()));

  Steps watch;
  watch.step("open");
  auto* page = new AiCheckPage;
  auto window = shownAlone(page);
  auto* c = page->controller();
  if (!c || !waitFor([c] { return c->tpls.size() == 2 && shelltest::Shell::quiet(); }, 120000)) {
    std::fprintf(stderr, "the templates did not load\n");
    return 1;
  }
  waitFor([] { return false; }, 300);
  watch.step("choose the template");
  c->onTapTpl(1);
  waitFor([c] { return c->canSave() && !c->tops.isEmpty(); }, 120000);
  waitFor([] { return false; }, 300);
  watch.step("tap an item");
  c->onTapAwe(int(c->awes().size()) / 2);
  waitFor([] { return false; }, 300);
  watch.step("save");
  if (!saved(c)) return 1;
  watch.step("after the save");
  waitFor([] { return false; }, 300);
  watch.report();
  shot(window.get(), "check");
  return storedAsRead(2, 1, *parsed, "stored template") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // figures seen even if the run ends badly
  QApplication app(argc, argv);
  const QByteArray what = argc > 1 ? QByteArray(argv[1]) : QByteArray("banner");
  shelltest::BackendShell env;
  if (!env.start()) {
    std::fprintf(stderr, "the dev backend did not start\n");
    return 1;
  }
  int rc = 1;
  if (what == "banner") rc = banner(env.shell, argc > 2 ? QByteArray(argv[2]).toInt() : 15000);
  else if (what == "stars") rc = stars(env.shell, argc > 2 ? QByteArray(argv[2]).toInt() : 15000);
  else if (what == "body") rc = body(env.shell, argc > 2 ? QByteArray(argv[2]).toInt() : 3584);
  else if (what == "check") rc = check(env.shell, argc > 2 ? QByteArray(argv[2]).toInt() : 3072);
  else std::fprintf(stderr, "bench_documents banner [entries] | stars [entries] | body [kilobytes] | check [kilobytes]\n");
  env.stop();
  return rc;
}
