// One load of a paged list through loadPage: what each kind of reply leaves in
// the pager and shows, what the owner is asked to rebuild, and that a reply
// nobody waits for any more changes nothing.
#include "common/api/call.h"
#include "common/frame/pager.h"
#include "common/utils/loading.h"
#include "qorshop.pb.h"

#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <coroutine>

using namespace qor;

namespace {

using Resp = qshop::GetShopsResp;

// A call that answers from the event loop, as one on the wire does.
struct LaterCall {
  // Hands back a prepared reply only after one turn of the event loop. This keeps a load
  // suspended, and its pager busy, between the call and the reply, so tests can overlap loads.
  Reply<Resp> reply;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    // A zero-delay timer resumes the coroutine later from the event loop, never inside
    // await_suspend.
    QTimer::singleShot(0, [h] { h.resume(); });
  }
  Reply<Resp> await_resume() { return std::move(reply); }
};

// A code-0 reply with n rows whose ids run from 1 to n. For example, rows(2) holds ids 1 and 2,
// and rows(0) holds none.
Reply<Resp> rows(int n) {
  Resp r;
  r.set_code(0);
  for (int i = 0; i < n; ++i) r.add_data()->set_id(i + 1);
  return Reply<Resp>(std::move(r));
}

// A reply that arrived but carries a non-zero code. loadPage treats it as the end of the data and
// shows a toast built from the refused text, the code and msg: "获取数据失败:(4)没有数据".
Reply<Resp> refused(qint64 code, const char* msg) {
  Resp r;
  r.set_code(code);
  r.set_msg(msg);
  return Reply<Resp>(std::move(r));
}

// A call that failed on its way. The pager records failCause of the status, marks no end, and the
// same page is asked for again.
Reply<Resp> failed() {
  return Reply<Resp>(grpc::Status(grpc::StatusCode::UNAVAILABLE, "connection refused"));
}

}  // namespace

// Needed so that Reply<Resp> can be a column in QTest's data tables.
Q_DECLARE_METATYPE(Reply<Resp>)

class ListOwner : public Controller {
  Q_OBJECT
 public:
  ListOwner() {
    // Records every part the controller asks to rebuild, so tests can count rebuilds at the start
    // and the end of a load.
    connect(this, &Controller::updated, this, [this](const QStringList& ids) { parts << ids; });
  }
  Pager<qshop::ShopInfo> pager{20};
  QStringList parts;  // every part asked to rebuild, in order
  QList<int> asked;   // the pages the calls were made for

  // Each call copies the captured reply into a new LaterCall and logs the page number that
  // loadPage asked for, starting at 1.
  Task<bool> load(bool reset, Reply<Resp> reply) {
    return loadPage(this, pager, reset, {.part = "shops", .refused = "获取数据失败"},
                    [this, reply](int page) {
                      asked << page;
                      return LaterCall{reply};
                    });
  }
};

class TstPageLoad : public QObject {
  Q_OBJECT

 private:
  // Starts the task inside a wrapper coroutine and pumps events for up to 2000 ms until it
  // finishes. A timeout returns false, the same as a load that took nothing.
  static bool run(Task<bool> t) {
    std::optional<bool> out;
    [](Task<bool> t, std::optional<bool>* out) -> Task<> { *out = co_await std::move(t); }(
        std::move(t), &out);
    if (!QTest::qWaitFor([&] { return out.has_value(); }, 2000)) return false;
    return *out;
  }

 private slots:
  // Clears any toast left by an earlier test, so the toast checks see only this load.
  void init() { Loading::resetForTest(); }

  void replyOfAFreshLoad_data() {
    QTest::addColumn<Reply<Resp>>("reply");
    QTest::addColumn<bool>("added");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("toast");
    QTest::newRow("rows") << rows(2) << true << 2 << false << QString() << QString();
    QTest::newRow("no rows") << rows(0) << true << 0 << false << QString() << QString();
    QTest::newRow("refused") << refused(4, "没有数据") << false << 0 << true << QString()
                             << QStringLiteral("获取数据失败:(4)没有数据");
    QTest::newRow("failed on its way")
        << failed() << false << 0 << false << failCause(failed().status()) << QString();
  }
  void replyOfAFreshLoad() {
    QFETCH(Reply<Resp>, reply);
    QFETCH(bool, added);
    QFETCH(int, count);
    QFETCH(bool, atEnd);
    QFETCH(QString, failure);
    QFETCH(QString, toast);
    ListOwner o;
    QCOMPARE(run(o.load(true, reply)), added);
    QCOMPARE(o.asked, QList<int>{1});
    QCOMPARE(o.pager.count(), count);
    QCOMPARE(o.pager.atEnd(), atEnd);
    QVERIFY(!o.pager.busy());
    QCOMPARE(o.pager.failure(), failure);
    // The page advances only after a code-0 reply, so a refused or failed first page stays at 1.
    QCOMPARE(o.pager.page(), added ? 2 : 1);  // a failed page is asked for again
    // Rebuilt as the load starts (the rows went) and as it ends.
    QCOMPARE(o.parts, (QStringList{"shops", "shops"}));
    const LoadingState& s = Loading::state();
    QCOMPARE(s.kind == LoadingState::Kind::toast, !toast.isEmpty());
    if (!toast.isEmpty()) QCOMPARE(s.text, toast);
  }

  void nextPageAddsBelowAndRebuildsOnceItsReplyCame() {
    ListOwner o;
    QVERIFY(run(o.load(true, rows(20))));
    o.parts.clear();
    QVERIFY(run(o.load(false, rows(3))));
    QCOMPARE(o.asked, (QList<int>{1, 2}));
    QCOMPARE(o.pager.count(), 23);
    QCOMPARE(o.parts, QStringList{"shops"});
  }

  void noNextPageWhileOneRunsOrAfterTheEnd() {
    ListOwner o;
    Task<bool> first = o.load(true, rows(20));
    // A next page is refused while the fresh load is pending, so asked stays {1}.
    QVERIFY(!run(o.load(false, rows(1))));  // the first is still under way
    QCOMPARE(o.asked, QList<int>{1});
    QVERIFY(run(std::move(first)));
    QVERIFY(!run(o.load(false, refused(4, "没有数据"))));
    QVERIFY(o.pager.atEnd());
    QVERIFY(!run(o.load(false, rows(1))));
    QCOMPARE(o.asked, (QList<int>{1, 2}));
    QCOMPARE(o.pager.count(), 20);
  }

  void replyOfAnOlderLoadIsDropped() {
    ListOwner o;
    Task<bool> older = o.load(true, rows(5));
    Task<bool> newer = o.load(true, rows(2));
    // The newer refresh replaced the older generation, so the older reply is dropped and its load
    // yields false.
    QVERIFY(!run(std::move(older)));
    QVERIFY(run(std::move(newer)));
    QCOMPARE(o.pager.count(), 2);
  }

  void replyAfterTheOwnerWentChangesNothing() {
    auto* o = new ListOwner;
    QPointer<ListOwner> gone(o);
    Task<bool> t = o->load(true, refused(1, "拒绝"));
    // The owner goes while the reply is pending. The load must then neither touch the pager nor
    // show the refusal toast.
    delete o;
    QVERIFY(!gone);
    QVERIFY(!run(std::move(t)));
    QVERIFY(Loading::state().kind != LoadingState::Kind::toast);
  }
};

QTEST_GUILESS_MAIN(TstPageLoad)
#include "tst_page_load.moc"
