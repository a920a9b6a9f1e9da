// The session against the dev backend: login, restore from the stored token,
// choosing an organisation and loading the rights.
#include "common/api/header.h"
#include "common/api/qorgate.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "common/services/storage.h"
#include "common/utils/encrypt.h"
#include "support/devhost.h"
#include "support/testing.h"

#include <QSettings>
#include <QtTest>

using qor::QorMods;
using qor::Registry;
using qor::Session;
using qor::Storage;

namespace {
// Logs in with the fixed password hashed by qorMd5. On a failed reply it returns an empty
// response.
quser::LoginResp loginAs(const QString& acct) {
  quser::LoginReq req;
  req.set_acct(acct.toStdString());
  req.set_passwd(qor::qorMd5("123456").toStdString());
  auto r = qor::test::await([&]() -> qor::Task<qor::Reply<quser::LoginResp>> {
    co_return co_await qor::QorUser::to().login(req);
  }());
  return r.ok() ? *r : quser::LoginResp();
}
// Builds a ShopInfo that carries only an id and an alias.
qshop::ShopInfo shopOf(qint64 id, const char* alias) {
  qshop::ShopInfo s;
  s.set_id(id);
  s.set_alias(alias);
  return s;
}
}  // namespace

class ItstSession : public QObject {
  Q_OBJECT
  std::unique_ptr<qor::test::DevHostScope> _host;

  // Replaces the registry's Session with a new one. The new Session restores from Storage, so a
  // second call behaves like a restart.
  Session& fresh() {
    Registry::reset();
    return Registry::put<Session>(std::make_unique<Session>(), {}, true);
  }

 private slots:
  // Clearing the "qor"/"console" settings first ensures no token from an earlier run is restored.
  void initTestCase() {
    _host = std::make_unique<qor::test::DevHostScope>();
    QVERIFY(_host->ok);
    QSettings("qor", "console").clear();
    QVERIFY(qor::test::await(Storage::instance().init()));
    QVERIFY(qor::test::await(qor::Header::instance().init()));
  }
  void cleanupTestCase() {
    Registry::reset();
    _host.reset();
  }

  // Login stores the token. Choosing organisation 1001 loads rights that grant requView and
  // requAct but not goods.
  void loginThenChooseThenRestore() {
    auto& s = fresh();
    const auto r = loginAs("13800000002");  // applications only, in 1001 and 1002
    QCOMPARE(r.code(), qint64(0));
    qor::test::await(s.login(r.data(), QString::fromStdString(r.token())));
    QVERIFY(s.isLogin());
    QCOMPARE(s.uid(), r.data().id());
    QCOMPARE(Storage::instance().getString("token"), QString::fromStdString(r.token()));

    qor::test::await(s.setShop(shopOf(1001, "康宁诊所")));
    QCOMPARE(s.sid(), qint64(1001));
    QVERIFY(!s.acl().isEmpty());
    QVERIFY(s.hasAcl(QorMods::requView));
    QVERIFY(s.hasAcl(QorMods::requAct));
    QVERIFY(!s.hasAcl(QorMods::goods));
    const QString acl = s.acl();

    // A new start restores everything from the store.
    auto& again = fresh();
    // isLogin is already true before restoreDone. Only the profile and the rights wait for the
    // loading.
    QVERIFY(again.isLogin());
    qor::test::await(again.restoreDone());
    QCOMPARE(QString::fromStdString(again.profile().acct()), QString("13800000002"));
    QCOMPARE(again.sid(), qint64(1001));
    QCOMPARE(again.shop(), QString::fromUtf8("康宁诊所"));
    QCOMPARE(again.acl(), acl);
    const auto& meta = qor::Header::meta();
    // Entry 8 of the header metadata carries the user id as decimal text.
    QCOMPARE(meta[8].second, std::to_string(r.data().id()));
  }

  // For an organisation that does not exist, setShop leaves the rights empty. hasAcl then refuses
  // and sends navigation to "/login".
  void rightsOfAnotherOrganisationNeverCarryOver() {
    auto& s = fresh();
    const auto r = loginAs("13800000001");  // administrator everywhere
    qor::test::await(s.login(r.data(), QString::fromStdString(r.token())));
    qor::test::await(s.setShop(shopOf(1001, "康宁诊所")));
    QVERIFY(!s.acl().isEmpty());
    // The user has no rights record in an organisation that does not exist.
    qor::Nav::offAll("/");
    qor::test::await(s.setShop(shopOf(999999, "无")));
    QCOMPARE(s.acl(), QString());
    QVERIFY(!s.hasAcl(QorMods::requView));
    QCOMPARE(qor::Nav::current(), QString("/login"));
  }

  void builtInAccountPassesEveryCheck() {
    auto& s = fresh();
    const auto r = loginAs("13366472024");
    qor::test::await(s.login(r.data(), QString::fromStdString(r.token())));
    qor::test::await(s.setShop(shopOf(0, "平台")));
    // Modules 0 through 16 are all granted to this account in organisation 0.
    for (int m = 0; m < 17; ++m) QVERIFY(s.hasAcl(QorMods(m)));
  }
};

QTEST_GUILESS_MAIN(ItstSession)
#include "itst_session.moc"
