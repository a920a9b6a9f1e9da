// The session without a backend: the token check of the restore, the access
// check and what logout and choosing an organisation keep or clear.
#include "common/build_config.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "common/services/storage.h"
#include "support/testing.h"

#include <QDateTime>
#include <QSettings>
#include <QtTest>

using qor::QorMods;
using qor::Registry;
using qor::Session;
using qor::Storage;

namespace {
// A fixed clock. Token expiry times are computed from it, so the results do not depend on real
// time.
constexpr qint64 kNow = 1765000000;
qint64 fixedNow() { return kNow; }
// Builds header.payload.signature, each part base64url-encoded without padding, with the fixed
// signature text "sig".
QString jwt(const QByteArray& payload) {
  auto b64 = [](const QByteArray& b) {
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  };
  return QString::fromLatin1(b64(R"({"alg":"HS256","typ":"JWT"})") + "." + b64(payload) + "." +
                             b64("sig"));
}
// exp is kNow plus seconds. For example, 3600 gives exp 1765003600 for uid 5.
QString tokenExpiringIn(qint64 seconds, qint64 uid = 5) {
  const qint64 exp = kNow + seconds;
  return jwt(QByteArray("{\"uid\":") + QByteArray::number(uid) + ",\"exp\":" +
             QByteArray::number(exp) + "}");
}
}  // namespace

class TstSession : public QObject {
  Q_OBJECT

  Session& start(const QString& storedToken) {
    // Closes and rewrites the settings before a new Session reads them. A null token stores
    // nothing, while an empty token stores "".
    Session::setClockForTest(fixedNow);
    Storage::instance().closeForTest();
    {
      QSettings raw("qor", "console");
      raw.clear();
      if (!storedToken.isNull()) raw.setValue("token", storedToken);
    }
    qor::test::await(Storage::instance().init());
    return Registry::put<Session>(std::make_unique<Session>(), {}, true);
  }

 private slots:
  // Awaiting a pending restore first keeps it from running into the next case's storage.
  void cleanup() {
    // Let a background restore finish against the absent backend before the next case.
    if (auto* s = Registry::tryFind<Session>()) qor::test::await(s->restoreDone());
    Registry::reset();
    qor::Nav::reset();
  }

  void restoreChecksTheToken_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("none") << QString() << false;
    QTest::newRow("empty") << QString("") << false;
    QTest::newRow("valid for an hour") << tokenExpiringIn(3600) << true;
    // exp equal to the clock is still accepted; one second past it is refused.
    QTest::newRow("expires this second") << tokenExpiringIn(0) << true;
    QTest::newRow("expired a second ago") << tokenExpiringIn(-1) << false;
    QTest::newRow("not a token") << QString("garbage") << false;
    QTest::newRow("payload not json") << QString("a.bm90IGpzb24.c") << false;
    QTest::newRow("no exp") << jwt(R"({"uid":5})") << false;
    // It decodes, but gRPC would refuse it as a header value (and abort).
    QTest::newRow("non-ASCII byte") << QString("hä") + tokenExpiringIn(3600).mid(tokenExpiringIn(3600).indexOf('.'))
                                    << false;
    // A trailing newline is a control character, so the token is refused.
    QTest::newRow("control character") << tokenExpiringIn(3600) + QChar('\n') << false;
  }
  void restoreChecksTheToken() {
    QFETCH(QString, token);
    QFETCH(bool, loggedIn);
    auto& s = start(token);
    // Settled when the service has started: no waiting for the loading.
    QCOMPARE(s.isLogin(), loggedIn);
    QCOMPARE(s.restoring(), loggedIn);
    qor::test::await(s.restoreDone());
    QVERIFY(!s.restoring());
    // The token stays stored whatever the check found.
    QCOMPARE(Storage::instance().getString("token"), token.isNull() ? QString() : token);
  }

  void accessCheck_data() {
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("acct");
    QTest::addColumn<QString>("acl");
    QTest::addColumn<int>("mod");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<bool>("toLogin");
    // The rights are 17 colon-separated fields, and in this one only field 1 is "1".
    const QString dashOnly = "0:1:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0";
    QTest::newRow("granted") << true << "13800000000" << dashOnly << int(QorMods::dash) << true << false;
    QTest::newRow("refused") << true << "13800000000" << dashOnly << int(QorMods::shop) << false << false;
    // Empty rights refuse access and redirect to "/login". The logged-out row reports granted but
    // still redirects.
    QTest::newRow("empty rights") << true << "13800000000" << "" << int(QorMods::dash) << false << true;
    QTest::newRow("logged out") << false << "13800000000" << dashOnly << int(QorMods::dash) << true << true;
    // The built-in account is granted any module. With empty rights it is still redirected, and
    // with "0" it is not.
    QTest::newRow("built-in account, empty rights")
        << true << QString(qor::build::kRootAccount) << "" << int(QorMods::user) << true << true;
    QTest::newRow("built-in account") << true << QString(qor::build::kRootAccount) << "0"
                                      << int(QorMods::actor) << true << false;
  }
  void accessCheck() {
    QFETCH(bool, loggedIn);
    QFETCH(QString, acct);
    QFETCH(QString, acl);
    QFETCH(int, mod);
    QFETCH(bool, granted);
    QFETCH(bool, toLogin);
    auto& s = start(QString());
    // Starting from "/" lets the test see whether hasAcl navigated. The profile and login state
    // are set directly, without a backend.
    qor::Nav::offAll("/");
    quser::Profile p;
    p.set_acct(acct.toStdString());
    s.profile.set(p);
    s.isLogin.set(loggedIn);
    s.setAcl(acl);
    QCOMPARE(s.hasAcl(QorMods(mod)), granted);
    QCOMPARE(qor::Nav::current(), toLogin ? QString("/login") : QString("/"));
    // Replacing "/" leaves no way back to it.
    if (toLogin) QCOMPARE(qor::Nav::stack(), QStringList{"/login"});
  }

  // Logout clears the stored token but keeps sid, shop and the rights held in memory.
  void logoutKeepsTheOrganisation() {
    auto& s = start(tokenExpiringIn(3600));
    qor::test::await(s.restoreDone());
    qor::test::await(Storage::instance().setInt("sid", 1001));
    qor::test::await(Storage::instance().setString("shop", "A"));
    s.setAcl("1");
    qor::test::await(s.logout());
    QVERIFY(!s.isLogin());
    QCOMPARE(Storage::instance().getString("token"), QString());
    QCOMPARE(Storage::instance().getInt("sid"), qint64(1001));
    QCOMPARE(Storage::instance().getString("shop"), QString("A"));
    QCOMPARE(s.acl(), QString("1"));
  }

  // setShop stores the new id and alias even when the rights cannot load, and it empties the old
  // rights.
  void choosingAnOrganisationClearsTheOldRights() {
    auto& s = start(QString());
    s.setAcl("1");
    qshop::ShopInfo shop;
    shop.set_id(1002);
    shop.set_alias("B");
    // No backend: the rights cannot load, and the old ones must not stay.
    qor::test::await(s.setShop(shop));
    QCOMPARE(s.sid(), qint64(1002));
    QCOMPARE(s.shop(), QString("B"));
    QCOMPARE(s.acl(), QString());
    QCOMPARE(Storage::instance().getInt("sid"), qint64(1002));
    QCOMPARE(Storage::instance().getString("shop"), QString("B"));
  }
};

QTEST_GUILESS_MAIN(TstSession)
#include "tst_session.moc"
