// The dev backend behind its TLS front, called the way the console calls it:
// through the service accessors with the metadata that Header builds.
#include "common/api/channel.h"
#include "common/api/header.h"
#include "common/api/qorgate.h"
#include "common/build_config.h"
#include "common/consts/mods.h"
#include "common/models/hd/hd_awe.h"
#include "common/models/hd/hd_due.h"
#include "common/models/hd/hd_topic.h"
#include "common/models/info_addr.h"
#include "common/models/logo.h"
#include "common/models/shop_info.h"
#include "common/utils/encrypt.h"
#include "support/devhost.h"
#include "support/testing.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

using namespace qor;

namespace {

// Runs one awaitable call to its end.
template <class Call>
auto run(Call call) {
  using R = decltype(call.await_resume());
  // The awaitable is moved into a lambda coroutine so it outlives the caller's temporary, and
  // test::await then spins a local event loop until that coroutine ends. R is whatever the
  // awaitable's await_resume yields: the call's result wrapper, which the tests treat as false
  // when the call failed and dereference for the reply.
  return test::await([](Call c) -> Task<R> { co_return co_await std::move(c); }(std::move(call)));
}

// The reply's Code, or -1 when the call itself failed.
template <class R>
qint64 codeOf(const R& r) {
  // A wrapper that converts to false means no reply came back at all, for example a refused or
  // broken call. Using -1 for that case keeps it apart from any backend Code such as 0 or 4.
  return r ? r->code() : -1;
}

// A call that must be answered: its reply in `var`, or the test fails here.
#define ANSWERED(var, call)     \
  auto var = run(call);         \
  QVERIFY2(var, qPrintable(var.errorText()))

// The result of loginAs. When the login fails, uid stays 0 and token stays empty, so callers test
// uid to see whether the login worked.
struct Session {
  std::int64_t uid = 0;
  QString token;
};

// The password travels as its qorMd5 digest, never as clear text. An empty password still produces
// a digest, and login_data expects Code 4 for it.
quser::LoginReq loginReq(const QString& acct, const QString& password) {
  quser::LoginReq req;
  req.set_acct(acct.toStdString());
  req.set_passwd(qorMd5(password).toStdString());
  return req;
}

// Logs in and makes the following calls carry that user's metadata.
Session loginAs(const QString& acct, const QString& password = QStringLiteral("123456")) {
  // Header is set up first without a user and, after a successful Login, again with that uid and
  // token. From then on every accessor call carries that user's metadata until the next loginAs.
  test::await(Header::instance().init());
  auto r = run(QorUser::to().login(loginReq(acct, password)));
  // On a failed call or a nonzero Code, the Header keeps the userless setup from the line above.
  if (!r || r->code() != 0) return {};
  Session s{r->data().id(), QString::fromStdString(r->token())};
  test::await(Header::instance().init(s.uid, s.token));
  return s;
}

// Takes the middle part of a three-part, dot-separated token and reads it as base64url JSON
// without padding. The signature is not checked. A token with any other number of parts gives an
// empty object, whose "uid" reads as 0.
QJsonObject jwtPayload(const QString& token) {
  const QStringList parts = token.split(QLatin1Char('.'));
  if (parts.size() != 3) return {};
  const QByteArray json = QByteArray::fromBase64(
      parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  return QJsonDocument::fromJson(json).object();
}

// status stays 0 when no HTTP status arrived, for example when the 15-second limit below ended the
// wait.
struct Http {
  int status = 0;
  QByteArray body;
};

// One HTTPS request to the front, trusting the dev host's CA.
Http http(const QByteArray& verb, const QUrl& url, const QByteArray& body = {}) {
  // Each request gets its own manager. The reply is deleted explicitly before the manager goes out
  // of scope.
  QNetworkAccessManager nam;
  QNetworkRequest req(url);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  // The default CAs plus the dev host's CA from its state folder, so the front's certificate
  // verifies and no TLS errors need to be ignored.
  ssl.addCaCertificates(
      QSslCertificate::fromPath(QStringLiteral(QOR_DEVHOST_STATE "/cert/ca.pem")));
  req.setSslConfiguration(ssl);
  // Only PUT gets a content type (image/jpeg), matching the uploads these tests make.
  if (verb == "PUT") req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("image/jpeg"));
  QNetworkReply* reply = nam.sendCustomRequest(req, verb, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // Without this cap a silent front would block forever. When it fires, the loop quits with the
  // reply unfinished, the status attribute converts to 0, and body holds whatever had arrived.
  QTimer::singleShot(15000, &loop, &QEventLoop::quit);
  loop.exec();
  Http out;
  out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  out.body = reply->readAll();
  delete reply;
  return out;
}

// Each line of calls.jsonl is parsed as one JSON object. A line that does not parse becomes an
// empty object, so the list keeps one entry per line. A missing file gives an empty list.
QList<QJsonObject> callLog() {
  QFile f(QStringLiteral(QOR_DEVHOST_STATE "/calls.jsonl"));
  QList<QJsonObject> lines;
  if (!f.open(QIODevice::ReadOnly)) return lines;
  while (!f.atEnd()) lines << QJsonDocument::fromJson(f.readLine()).object();
  return lines;
}

}  // namespace

class DevBackendTest : public QObject {
  Q_OBJECT

 private slots:
  // One dev host serves the whole program, so what one test changes stays in the demo data for the
  // tests after it. For example, setPasswdChangesLogin's new password is one of the secrets
  // callLogHidesSecrets looks for.
  void initTestCase() {
    _host = std::make_unique<test::DevHostScope>();
    QVERIFY2(_host->ok, "the dev host did not start");
  }
  // Resetting the scope stops the dev host at the end of the run rather than at program exit.
  void cleanupTestCase() { _host.reset(); }

  void login_data() {
    QTest::addColumn<QString>("acct");
    QTest::addColumn<QString>("password");
    QTest::addColumn<qint64>("code");
    // Code 0 rows log in; the others expect the refusal Code 4.
    QTest::newRow("built-in account") << QString(build::kRootAccount) << "123456" << qint64(0);
    QTest::newRow("staff by e-mail") << "zhao.min@example.com" << "123456" << qint64(0);
    QTest::newRow("wrong password") << QString(build::kRootAccount) << "654321" << qint64(4);
    QTest::newRow("unknown account") << "19900000000" << "123456" << qint64(4);
    QTest::newRow("empty password") << QString(build::kRootAccount) << "" << qint64(4);
  }
  void login() {
    QFETCH(QString, acct);
    QFETCH(QString, password);
    QFETCH(qint64, code);
    // Logs in from a userless Header, as a fresh console would.
    test::await(Header::instance().init());
    auto r = run(QorUser::to().login(loginReq(acct, password)));
    QVERIFY2(r, qPrintable(r.errorText()));
    QCOMPARE(r->code(), code);
    if (code != 0) {
      // A refused login must not carry a token.
      QVERIFY(r->token().empty());
      return;
    }
    QCOMPARE(QString::fromStdString(r->data().acct()), acct);
    const QJsonObject payload = jwtPayload(QString::fromStdString(r->token()));
    // The token's own "uid" claim must name the user that the reply describes.
    QCOMPARE(payload.value("uid").toInteger(), r->data().id());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The expiry must lie more than six days ahead: now + 6 × 86400 = now + 518400 seconds.
    QVERIFY(payload.value("exp").toInteger() > now + 6 * 86400);
  }

  // The new password works at the next login, the old one no longer.
  void setPasswdChangesLogin() {
    // hasAcct is called with a userless Header and answers the account's id, which setPasswd then
    // needs.
    test::await(Header::instance().init());
    auto found = run(QorUser::to().hasAcct([] {
      quser::AcctReq q;
      q.set_acct("13900000109");
      return q;
    }()));
    QVERIFY(found && found->code() == 0);
    quser::SetPasswdReq req;
    req.set_id(found->id());
    req.set_passwd(qorMd5(QStringLiteral("new-secret-9")).toStdString());
    auto set = run(QorUser::to().setPasswd(req));
    QVERIFY(set && set->code() == 0);
    // The account keeps the new password for the rest of the run, since the host is shared by
    // every test.
    QCOMPARE(codeOf(run(QorUser::to().login(loginReq("13900000109", "new-secret-9")))), 0);
    QCOMPARE(codeOf(run(QorUser::to().login(loginReq("13900000109", "123456")))), 4);
  }

  // A call that a real backend would refuse is a failed call (UNAUTHENTICATED),
  // not a reply.
  void refusesBadCredentials_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("forged token") << "forged";
    QTest::newRow("another user's token") << "other";
    QTest::newRow("no token") << "none";
    QTest::newRow("wrong signature") << "signature";
    QTest::newRow("missing header") << "header";
  }
  void refusesBadCredentials() {
    QFETCH(QString, fault);
    // Both logins happen first, but the call below takes its metadata from CallOptions built here,
    // not from Header's current user, which is the staff member by now.
    const Session root = loginAs(build::kRootAccount);
    const Session staff = loginAs(QStringLiteral("13800000002"));
    QVERIFY(root.uid != 0 && staff.uid != 0 && root.uid != staff.uid);

    // Fixed numbers for the time and nonce make the tampered and the untouched metadata identical
    // except for the one change below.
    Meta meta = Header::build(root.uid, root.token, 1700000000000000, 4711, WindowsInfo{});
    // Overwrites the value of every entry with that key. A key that is not present is not added.
    auto set = [&](const char* name, const std::string& value) {
      for (auto& [k, v] : meta)
        if (k == name) v = value;
    };
    // Five tamperings: a token whose payload is rewritten but whose signature is kept; another
    // user's valid token; an empty token; a different nonce under the same signature; and a
    // missing device-id entry. The first is re-encoded base64url without padding, like the token's
    // own parts.
    if (fault == "forged") {
      // The staff member's token with the built-in account's id in its payload.
      QStringList parts = staff.token.split(QLatin1Char('.'));
      QJsonObject payload = jwtPayload(staff.token);
      payload["uid"] = qint64(root.uid);
      parts[1] = QString::fromLatin1(QJsonDocument(payload).toJson(QJsonDocument::Compact).toBase64(
          QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
      set("gateway-token", parts.join(QLatin1Char('.')).toStdString());
    } else if (fault == "other") {
      set("gateway-token", staff.token.toStdString());
    } else if (fault == "none") {
      set("gateway-token", "");
    } else if (fault == "signature") {
      set("gateway-nonce", "4712");
    } else {
      // Removes the entry entirely rather than emptying it, so the request has no such header at
      // all.
      std::erase_if(meta, [](const auto& kv) { return kv.first == "gateway-deviceid"; });
    }
    // A client built directly, so the call carries the tampered metadata rather than what the
    // accessors send.
    quser::UserClient client(Grpc::channel(), CallOptions{meta});
    quser::IDReq req;
    req.set_id(root.uid);
    auto r = run(client.getUser(req));
    // The refusal must be a failed call, so the wrapper is false and its status says
    // UNAUTHENTICATED; a reply carrying an error Code would not pass.
    QVERIFY(!r);
    QCOMPARE(r.status().error_code(), grpc::StatusCode::UNAUTHENTICATED);

    // The same call with the untouched metadata is answered.
    auto good = run(quser::UserClient(
        Grpc::channel(), CallOptions{Header::build(root.uid, root.token, 1700000000000000, 4711,
                                                   WindowsInfo{})})
                        .getUser(req));
    QVERIFY2(good, qPrintable(good.errorText()));
    QCOMPARE(good->code(), 0);
  }

  // A product added is listed by its organisation, read back, changed and deleted.
  void productLifecycle() {
    // Later calls must carry the platform account's metadata.
    QVERIFY(loginAs(build::kRootAccount).uid);
    qshop::ProdInfo p;
    p.set_tp(2);
    p.set_sid(1001);
    p.set_shop("康宁诊所");
    p.set_alias("测试理疗服务");
    p.set_tags("测试");
    p.set_body("# 测试\n");
    p.set_banner("[]");
    auto added = run(QorProd::to().addProd(p));
    QVERIFY(added && added->code() == 0);
    bool ok = false;
    // addProd answers the new id as decimal text in data; toLongLong's ok flag catches anything
    // else.
    const qint64 id = QString::fromStdString(added->data()).toLongLong(&ok);
    QVERIFY(ok && id > 0);

    qshop::KeyPageReq list;
    list.set_id(1001);
    // Surrounding blanks and only part of the alias must still find the product, and nothing else
    // in organisation 1001 matches.
    list.set_keyword("  测试理疗  ");
    list.set_page(1);
    list.set_pagesize(20);
    auto listed = run(QorProd::to().prodShop(list));
    QVERIFY(listed && listed->code() == 0);
    QCOMPARE(listed->data_size(), 1);
    QCOMPARE(listed->data(0).id(), id);
    list.set_id(1002);  // another organisation does not list it
    // An organisation with no matching product answers Code 4, not Code 0 with no rows.
    QCOMPARE(codeOf(run(QorProd::to().prodShop(list))), 4);

    qshop::IDReq byId;
    byId.set_id(id);
    auto read = run(QorProd::to().getProd(byId));
    QVERIFY(read && read->code() == 0);
    QCOMPARE(read->data().alias(), std::string("测试理疗服务"));
    QCOMPARE(read->data().sid(), qint64(1001));

    // Starting from the stored record means setProd gets every field, and only alias and stock
    // change.
    qshop::ProdInfo changed = read->data();
    changed.set_alias("测试理疗服务（改）");
    changed.set_stock(9);
    QCOMPARE(codeOf(run(QorProd::to().setProd(changed))), 0);
    qshop::SetStrReq spec;
    spec.set_id(id);
    spec.set_key("Spec");
    spec.set_value(R"([{"id":"1","tp":0,"awes":[],"filter":{}}])");
    // setProdStr writes the one string field named by the key; here the spec document, read back
    // unchanged below.
    QCOMPARE(codeOf(run(QorProd::to().setProdStr(spec))), 0);
    read = run(QorProd::to().getProd(byId));
    QVERIFY(read && read->code() == 0);
    QCOMPARE(read->data().alias(), std::string("测试理疗服务（改）"));
    QCOMPARE(read->data().stock(), qint64(9));
    QCOMPARE(read->data().spec(), spec.value());

    QCOMPARE(codeOf(run(QorProd::to().delProd(byId))), 0);
    // After the delete the product cannot be read: Code 4.
    QCOMPARE(codeOf(run(QorProd::to().getProd(byId))), 4);
  }

  // An action moves the application's status and adds to its log.
  void actionMovesApplication() {
    const Session root = loginAs(build::kRootAccount);
    QVERIFY(root.uid);
    qcart::IDReq byId;
    byId.set_id(5002);  // awaiting the platform
    auto before = run(QorRequ::to().getRequ(byId));
    QVERIFY(before && before->code() == 0);
    // The application starts in the status this test moves it from.
    QCOMPARE(before->data().stat(), qint64(1));
    qcart::GetActLogReq logReq;
    logReq.set_tp(1);
    logReq.set_oid(5002);
    // The log's size before the action, so the check below can require exactly one new entry.
    ANSWERED(logBefore, QorDash::to().getActLog(logReq));
    const int logged = logBefore->data_size();

    qcart::ActInfo act;
    act.set_tp(1);
    act.set_oid(5002);
    act.set_next(10);
    act.set_aid(root.uid);
    act.set_actor("超级管理员");
    act.set_action("审核");
    act.set_info("通过");
    act.set_shop("平台");
    // The action's next status, 10, is what getRequ must report afterwards.
    QCOMPARE(codeOf(run(QorRequ::to().actRequ(act))), 0);

    ANSWERED(after, QorRequ::to().getRequ(byId));
    QCOMPARE(after->data().stat(), qint64(10));
    auto log = run(QorDash::to().getActLog(logReq));
    QVERIFY(log && log->code() == 0);
    QCOMPARE(log->data_size(), logged + 1);
    // The newest entry is the last row, and it records both the old status (1) and the new one
    // (10).
    const qcart::ActInfo& last = log->data(log->data_size() - 1);
    QCOMPARE(last.prev(), qint64(1));
    QCOMPARE(last.next(), qint64(10));
    QCOMPARE(last.action(), std::string("审核"));
    QVERIFY(last.createat() > 0);

    act.set_oid(999999);  // no such application
    // An action on an application that does not exist answers Code 4.
    QCOMPARE(codeOf(run(QorRequ::to().actRequ(act))), 4);
  }

  // Rights written by SetACL are what GetACL answers; no staff record is Code 4.
  void rightsRoundTrip() {
    QVERIFY(loginAs(build::kRootAccount).uid);
    qshop::GetActorsReq staffReq;
    staffReq.set_sid(1001);
    auto staff = run(QorShop::to().getActors(staffReq));
    QVERIFY(staff && staff->code() == 0);
    // Points into the staff reply, which lives to the end of the test.
    const qshop::ActorItem* li = nullptr;
    for (const auto& a : staff->data())
      if (a.acct() == "13800000002") li = &a;
    QVERIFY(li);

    // Only compared as an opaque string: GetACL must give back exactly what SetACL stored.
    const std::string acl = "0:1:0:0:0:0:1:0:0:0:0:0:0:0:0:0:0";
    qshop::SetStrReq set;
    // SetACL is keyed by the staff record's id, while GetACL below is keyed by user id and
    // organisation.
    set.set_id(li->id());
    set.set_key("ACL");
    set.set_value(acl);
    QCOMPARE(codeOf(run(QorShop::to().setACL(set))), 0);
    qshop::GetACLReq get;
    get.set_uid(li->uid());
    get.set_sid(1001);
    auto got = run(QorShop::to().getACL(get));
    QVERIFY(got && got->code() == 0);
    QCOMPARE(got->data(), acl);

    get.set_sid(1003);  // not staff there
    // The same user in an organisation where they are not staff answers Code 4.
    QCOMPARE(codeOf(run(QorShop::to().getACL(get))), 4);
  }

  // Lists answer Code 4 and no rows past their end.
  void pagingEnds_data() {
    QTest::addColumn<QString>("list");
    for (const char* l : {"ProdShop", "GetRequByShop", "GetUsers", "GetMyShop", "GetAd"})
      QTest::newRow(l) << QString(l);
  }
  void pagingEnds() {
    QFETCH(QString, list);
    QVERIFY(loginAs(build::kRootAccount).uid);
    // Gives one list's (Code, row count) for page n. A failed call gives (-1, 0). The page size is
    // 2, so page 1 has rows and page 1000 lies past the end of the demo data.
    auto page = [&](qint64 n) -> std::pair<qint64, int> {
      if (list == "ProdShop") {
        qshop::KeyPageReq q;
        q.set_id(1001);
        q.set_page(n);
        q.set_pagesize(2);
        auto r = run(QorProd::to().prodShop(q));
        return {codeOf(r), r ? r->data_size() : 0};
      }
      if (list == "GetRequByShop") {
        qcart::GetRangReq q;
        q.set_tp(99);
        q.set_sid(0);
        q.set_gid(0);
        q.set_stat(99);
        q.set_begin(0);
        q.set_end(0);
        q.set_keyword("");
        q.set_page(n);
        q.set_pagesize(2);
        auto r = run(QorRequ::to().getRequByShop(q));
        return {codeOf(r), r ? r->data_size() : 0};
      }
      if (list == "GetUsers") {
        quser::KeyPageReq q;
        q.set_id(-1);
        q.set_tp(99);
        q.set_page(n);
        q.set_pagesize(2);
        auto r = run(QorUser::to().getUsers(q));
        return {codeOf(r), r ? r->data_size() : 0};
      }
      if (list == "GetMyShop") {
        qshop::KeyPageReq q;
        q.set_id(0);
        q.set_page(n);
        q.set_pagesize(2);
        auto r = run(QorShop::to().getMyShop(q));
        return {codeOf(r), r ? r->data_size() : 0};
      }
      // GetAd is asked without a page size, so the server's own page size applies.
      qcata::AdReq q;  // PageSize not sent: the server's page size
      q.set_tp(2);
      q.set_cid(80);
      q.set_otp(4);
      q.set_ban(1);
      q.set_page(n);
      auto r = run(QorCata::to().getAd(q));
      return {codeOf(r), r ? r->data_size() : 0};
    };
    const auto first = page(1);
    QCOMPARE(first.first, 0);
    QVERIFY(first.second > 0);
    // If page 1 gives (0, 2), page 0 must give exactly (0, 2) too.
    const auto zero = page(0);  // page 0 reads as page 1
    QCOMPARE(zero, first);
    const auto past = page(1000);
    // Past the end: Code 4 and no rows, as the demo data's lists answer.
    QCOMPARE(past.first, 4);
    QCOMPARE(past.second, 0);
  }

  // Presign, PUT the bytes, GET them back; list and remove them by name.
  void uploadAndServe_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "9001-417.jpg";
    QTest::newRow("blank and CJK") << "体检 报告.jpg";
  }
  void uploadAndServe() {
    QFETCH(QString, name);
    QVERIFY(loginAs(build::kRootAccount).uid);
    qcata::MioReq req;
    req.set_bucketname("qorban");
    req.set_objectname(name.toStdString());
    auto signedUrl = run(QorMio::to().presign(req));
    QVERIFY(signedUrl && signedUrl->code() == 0);
    // Presign answers the signed link as text in data, and it must be HTTPS.
    const QUrl url(QString::fromStdString(signedUrl->data()));
    QCOMPARE(url.scheme(), QStringLiteral("https"));

    const QByteArray bytes = QByteArray("\xff\xd8\xff\xe0 dev upload ") + name.toUtf8();
    // The PUT goes to the signed link with its query. The GET goes to the same path without a
    // query, so reading needs no signature.
    QCOMPARE(http("PUT", url, bytes).status, 200);
    QUrl plain = url;
    plain.setQuery(QString());
    const Http got = http("GET", plain);
    QCOMPARE(got.status, 200);
    QCOMPARE(got.body, bytes);

    qcata::GetPrefixReq prefix;
    prefix.set_bucket("qorban");
    // Four characters of the name: "9001" for the plain row, "体检 报" (with the blank) for the
    // other.
    prefix.set_prefix(name.left(4).toStdString());
    auto names = run(QorMio::to().getPrefix(prefix));
    QVERIFY(names && names->code() == 0);
    QVERIFY(std::find(names->data().begin(), names->data().end(), name.toStdString()) !=
            names->data().end());

    QCOMPARE(codeOf(run(QorMio::to().mioRemove(req))), 0);
    // Removed by the same bucket and name that were presigned; the front then answers 404.
    QCOMPARE(http("GET", plain).status, 404);
  }

  // Links that are not the server's are refused: by Presign, or by the front.
  void uploadRefused_data() {
    QTest::addColumn<QString>("bucket");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tamper");
    QTest::newRow("tampered md5") << "qorgoods" << "2001.jpg" << "md5";
    QTest::newRow("later expiry") << "qorgoods" << "2001.jpg" << "expires";
    QTest::newRow("other object") << "qorgoods" << "2001.jpg" << "path";
    QTest::newRow("unknown bucket") << "qorstar" << "x.jpg" << "";
    QTest::newRow("path in name") << "qorban" << "../qoruser/1.jpg" << "";
    QTest::newRow("empty name") << "qorban" << "" << "";
  }
  void uploadRefused() {
    QFETCH(QString, bucket);
    QFETCH(QString, name);
    QFETCH(QString, tamper);
    QVERIFY(loginAs(build::kRootAccount).uid);
    qcata::MioReq req;
    req.set_bucketname(bucket.toStdString());
    req.set_objectname(name.toStdString());
    auto signedUrl = run(QorMio::to().presign(req));
    QVERIFY(signedUrl);
    if (tamper.isEmpty()) {
      // The rows with no tampering are those the server must refuse to sign: Code 4 from Presign
      // itself.
      QCOMPARE(signedUrl->code(), 4);
      return;
    }
    QCOMPARE(signedUrl->code(), 0);
    QUrl url(QString::fromStdString(signedUrl->data()));
    // The object's current bytes, read without the signature, to show afterwards that the refused
    // PUT changed nothing.
    const Http before = http("GET", QUrl(url.toString(QUrl::RemoveQuery)));
    QUrlQuery q(url);
    if (tamper == "md5") {
      QString md5 = q.queryItemValue("md5");
      // Switches the first character between 'A' and 'B' ('A' becomes 'B', anything else becomes
      // 'A'), so the value always differs from the signed one.
      md5[0] = md5[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
      q.removeQueryItem("md5");
      q.addQueryItem("md5", md5);
    } else if (tamper == "expires") {
      const qint64 e = q.queryItemValue("expires").toLongLong();
      q.removeQueryItem("expires");
      // An expiry one hour later than the one that was signed.
      q.addQueryItem("expires", QString::number(e + 3600));
    } else {
      // A signature for 2001.jpg used on 2002.jpg.
      url.setPath(QStringLiteral("/qorgoods/2002.jpg"));
    }
    url.setQuery(q);
    // The front refuses each tampered link with 403.
    QCOMPARE(http("PUT", url, "overwritten").status, 403);
    // Nothing was stored.
    const Http after = http("GET", QUrl(url.toString(QUrl::RemoveQuery)));
    QCOMPARE(after.status, 200);
    // For the path row, "before" and "after" are different objects, so only the "overwritten"
    // check applies to it.
    if (tamper != "path") QCOMPARE(after.body, before.body);
    QVERIFY(after.body != "overwritten");
  }

  // The call log shows every call with its headers and request, but never a
  // secret: passwords are "***" and tokens their digest.
  void callLogHidesSecrets() {
    const Session s = loginAs(build::kRootAccount);
    QVERIFY(s.uid);
    quser::IDReq req;
    req.set_id(s.uid);
    QVERIFY(run(QorUser::to().getUser(req)));

    QFile f(QStringLiteral(QOR_DEVHOST_STATE "/calls.jsonl"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    // Searches the raw file for the digests of both passwords this run has used, and for the token
    // itself.
    QVERIFY(!all.contains(qorMd5(QStringLiteral("123456")).toUtf8()));
    QVERIFY(!all.contains(qorMd5(QStringLiteral("new-secret-9")).toUtf8()));
    QVERIFY(!all.contains(s.token.toUtf8()));

    const QList<QJsonObject> lines = callLog();
    // The test relies on the Login and the GetUser above being the last two calls the log
    // received.
    QVERIFY(lines.size() >= 2);
    const QJsonObject login = lines[lines.size() - 2];
    QCOMPARE(login["method"].toString(), QStringLiteral("/quser.User/Login"));
    QCOMPARE(login["request"].toObject()["Passwd"].toString(), QStringLiteral("***"));
    QCOMPARE(login["request"].toObject()["Acct"].toString(), QString(build::kRootAccount));
    const QJsonObject get = lines.last();
    QCOMPARE(get["method"].toString(), QStringLiteral("/quser.User/GetUser"));
    const QJsonObject headers = get["headers"].toObject();
    // Every entry that Header currently sends must be logged under its own name. Values match
    // exactly, except the token, which is logged as "sha256:" followed by the hex digest of the
    // token.
    for (const auto& [k, v] : Header::meta()) {
      const QString name = QString::fromStdString(k);
      QVERIFY2(headers.contains(name), qPrintable(name));
      if (k != "gateway-token") QCOMPARE(headers[name].toString(), QString::fromStdString(v));
    }
    QCOMPARE(headers["gateway-token"].toString(),
             "sha256:" +
                 QCryptographicHash::hash(s.token.toUtf8(), QCryptographicHash::Sha256).toHex());
    // Unset fields are absent; int64 values are JSON text.
    QCOMPARE(get["request"].toObject().keys(), QStringList{"ID"});
    QCOMPARE(get["request"].toObject()["ID"].toString(), QString::number(s.uid));
  }

  // Organisations: an added one is readable, editable, has its creator as
  // staff, and is gone with its staff after the delete.
  void organisationLifecycle() {
    const Session root = loginAs(build::kRootAccount);
    QVERIFY(root.uid);
    qshop::ShopInfo shop;
    shop.set_id(-1);
    shop.set_alias("测试机构");
    shop.set_info(R"({"name":"测试机构有限公司","owner":"某人","addr":"某地",)"
                  R"("idno":"1","idpic":"","phone":"1"})");
    shop.set_owner(root.uid);
    ANSWERED(added, QorShop::to().addShop(shop));
    QCOMPARE(added->code(), 0);
    // addShop answers the new organisation's id as decimal text.
    const qint64 sid = QString::fromStdString(added->data()).toLongLong();
    QVERIFY(sid > 0);

    qshop::KeyPageReq mine;  // the chooser's request: no page fields
    mine.set_tp(99);
    mine.set_id(root.uid);
    ANSWERED(chooser, QorShop::to().getMyShop(mine));
    // The platform account created it, so the chooser's list for that account must include it.
    QVERIFY(std::any_of(chooser->data().begin(), chooser->data().end(),
                        [&](const auto& s) { return s.id() == sid; }));
    // Switching to the staff member changes the metadata of the calls that follow, until the
    // platform account logs in again below.
    const Session staff = loginAs(QStringLiteral("13800000002"));  // staff of 1001 and 1002
    mine.set_id(staff.uid);
    ANSWERED(staffShops, QorShop::to().getMyShop(mine));
    QList<qint64> ids;
    for (const auto& s : staffShops->data()) ids << s.id();
    // Exactly the staff member's two organisations, in this order.
    QCOMPARE(ids, (QList<qint64>{1001, 1002}));
    // The edits below are made by the platform account again.
    QVERIFY(loginAs(build::kRootAccount).uid);

    shop.set_id(sid);
    shop.set_alias("测试机构（改）");
    QCOMPARE(codeOf(run(QorShop::to().setShop(shop))), 0);
    qshop::IDReq byId;
    byId.set_id(sid);
    ANSWERED(read, QorShop::to().getShop(byId));
    QCOMPARE(read->data().alias(), std::string("测试机构（改）"));
    QCOMPARE(read->data().owner(), qint64(root.uid));

    qshop::GetACLReq acl;
    acl.set_uid(101);
    acl.set_sid(sid);
    // User 101 is not yet staff of the new organisation: Code 4.
    QCOMPARE(codeOf(run(QorShop::to().getACL(acl))), 4);
    qshop::AddActorReq actor;
    actor.set_tp(0);
    actor.set_sid(sid);
    actor.set_uid(101);
    QCOMPARE(codeOf(run(QorShop::to().addActor(actor))), 0);
    // Adding the same user twice is refused with a nonzero Code.
    QVERIFY(codeOf(run(QorShop::to().addActor(actor))) > 0);  // already staff
    ANSWERED(rights, QorShop::to().getACL(acl));
    QCOMPARE(rights->code(), 0);
    QCOMPARE(rights->data(), std::string());  // a new staff member starts without rights
    qshop::GetActorsReq staffOf;
    staffOf.set_sid(sid);
    ANSWERED(actors, QorShop::to().getActors(staffOf));
    // The creator became staff when the organisation was added, and user 101 was added above.
    QCOMPARE(actors->data_size(), 2);  // the creator and the one added

    QCOMPARE(codeOf(run(QorShop::to().delShop(byId))), 0);
    QCOMPARE(codeOf(run(QorShop::to().getShop(byId))), 4);
    // Deleting the organisation also removes its staff: getActors answers Code 4.
    QCOMPARE(codeOf(run(QorShop::to().getActors(staffOf))), 4);
    byId.set_id(0);
    QVERIFY(codeOf(run(QorShop::to().delShop(byId))) > 0);  // never the platform
  }

  // The hall: a category, a product's placement in it, its order and its
  // state, as the category editor and the promotion areas change them.
  void hallPlacements() {
    const Session root = loginAs(build::kRootAccount);
    QVERIFY(root.uid);
    qcata::CataInfo cata;
    cata.set_parentid(111);
    cata.set_alias("新增节点");
    ANSWERED(added, QorCata::to().addCata(cata));
    QCOMPARE(added->code(), 0);
    // addCata answers the new node's id as decimal text.
    const qint64 cid = QString::fromStdString(added->data()).toLongLong();
    // The new node's id must differ from the existing category ids 10, 20 and 80.
    QVERIFY(cid > 0 && cid != 10 && cid != 20 && cid != 80);

    qcata::TagInfo tag;
    tag.set_tp(0);
    tag.set_oid(2001);
    tag.set_otp(4);
    tag.set_cid(cid);
    QCOMPARE(codeOf(run(QorCata::to().addTag(tag))), 0);
    qcata::TagReq ofProd;
    ofProd.set_tp(0);
    ofProd.set_oid(2001);
    ofProd.set_otp(4);
    ANSWERED(tags, QorCata::to().getTags(ofProd));
    qint64 tagId = 0;
    for (const auto& t : tags->data())
      if (t.cid() == cid) tagId = t.id();
    QVERIFY(tagId > 0);

    qcata::SetIntReq hat;
    hat.set_id(tagId);
    hat.set_key("Hat");
    hat.set_value(7);
    // setTagInt sets the placement's integer field named by the key: Hat becomes 7.
    QCOMPARE(codeOf(run(QorCata::to().setTagInt(hat))), 0);
    qcart::ActInfo ban;
    ban.set_tp(2);
    ban.set_oid(tagId);
    ban.set_prev(1);
    ban.set_next(0);
    ban.set_aid(root.uid);
    ban.set_action("下线");
    ban.set_info("分类管理");
    ban.set_shop("平台");
    // actBan is sent with tp 2 and the placement's id as oid, changing that placement's state from
    // 1 to 0.
    QCOMPARE(codeOf(run(QorDash::to().actBan(ban))), 0);
    qcata::AdReq ads;
    ads.set_tp(1);
    ads.set_cid(cid);
    ads.set_otp(4);
    ads.set_ban(1);
    ads.set_page(1);
    ANSWERED(listed, QorCata::to().getAd(ads));
    // The new category holds exactly this placement, with the Hat and state set above and the
    // product's own alias.
    QCOMPARE(listed->data_size(), 1);
    QCOMPARE(listed->data(0).hat(), qint64(7));
    QCOMPARE(listed->data(0).stat(), qint64(0));
    QCOMPARE(listed->data(0).alias(), std::string("高血压的日常管理"));

    qcata::IDReq byId;
    byId.set_id(111);  // has children
    // A category that still has children cannot be deleted.
    QVERIFY(codeOf(run(QorCata::to().delCata(byId))) > 0);
    byId.set_id(cid);
    QCOMPARE(codeOf(run(QorCata::to().delCata(byId))), 0);
    // Deleting the category leaves product 2001's other placements, so getTags still answers Code
    // 0.
    QCOMPARE(codeOf(run(QorCata::to().getTags(ofProd))), 0);  // its other placements stay
    // The deleted category has nothing left to list: Code 4.
    QCOMPARE(codeOf(run(QorCata::to().getAd(ads))), 4);
  }

  // Members and cards: certification, invitation, the card classes.
  void membersAndCards() {
    const Session root = loginAs(build::kRootAccount);
    QVERIFY(root.uid);
    quser::KeyPageReq pending;
    pending.set_id(0);
    pending.set_tp(99);
    pending.set_page(1);
    pending.set_pagesize(20);
    ANSWERED(waiting, QorUser::to().getUsers(pending));
    QVERIFY(waiting->data_size() > 0);
    // With tp 99, every returned member has stat 3.
    for (const auto& u : waiting->data()) QCOMPARE(u.stat(), qint64(3));

    quser::SetIntReq cert;
    cert.set_id(waiting->data(0).id());
    cert.set_key("Cert");
    cert.set_value(4);
    QCOMPARE(codeOf(run(QorUser::to().setUserInt(cert))), 0);
    // Repeating the same step on the same member is refused with a nonzero Code.
    QVERIFY(codeOf(run(QorUser::to().setUserInt(cert))) > 0);  // no second step from 4
    quser::IDReq byId;
    byId.set_id(cert.id());
    ANSWERED(member, QorUser::to().getUser(byId));
    QCOMPARE(member->data().stat(), qint64(4));

    quser::InvitReq invit;
    invit.set_ship(1);
    // The blanks around the account are dropped, since hasAcct below finds it without them.
    invit.set_acct(" 13700000001 ");
    invit.set_nick("新会员");
    invit.set_gender(1);
    invit.set_invid(root.uid);
    invit.set_notify(1);
    QCOMPARE(codeOf(run(QorUser::to().invit(invit))), 0);
    // A second invitation for the same account is refused.
    QVERIFY(codeOf(run(QorUser::to().invit(invit))) > 0);  // the account exists now
    quser::AcctReq acct;
    acct.set_acct("13700000001");
    ANSWERED(found, QorUser::to().hasAcct(acct));
    QCOMPARE(found->code(), 0);
    QCOMPARE(found->nick(), std::string("新会员"));

    quser::CardInfo tpl;
    tpl.set_owner(root.uid);
    tpl.set_tp(2);
    tpl.set_title("测试模板");
    tpl.set_btp(3);
    ANSWERED(added, QorCard::to().addCard(tpl));
    QCOMPARE(added->code(), 0);
    // The id from addCard lets setCard write the body to the same record.
    tpl.set_id(QString::fromStdString(added->data()).toLongLong());
    tpl.set_body(R"([{"id":"1","tp":0,"awes":[],"filter":{}}])");
    QCOMPARE(codeOf(run(QorCard::to().setCard(tpl))), 0);
    quser::KeyPageReq templates;
    templates.set_id(0);
    templates.set_tp(2);
    templates.set_page(1);
    templates.set_pagesize(20);
    ANSWERED(listed, QorCard::to().getCards(templates));
    // The new template is listed last, by its sort position, with the body written by setCard.
    QCOMPARE(listed->data(listed->data_size() - 1).id(), tpl.id());  // by sort position
    QCOMPARE(listed->data(listed->data_size() - 1).body(), tpl.body());
    // Every listed card has the requested tp.
    for (const auto& c : listed->data()) QCOMPARE(c.tp(), qint64(2));
    byId.set_id(tpl.id());
    QCOMPARE(codeOf(run(QorCard::to().delCard(byId))), 0);
    QCOMPARE(codeOf(run(QorCard::to().getCard(byId))), 4);
  }

  // The dashboard's figures: 14 days, newest first, a day apart.
  void keyFigures() {
    QVERIFY(loginAs(build::kRootAccount).uid);
    ANSWERED(kpi, QorDash::to().getKPI(qcart::TopReq()));
    // Exactly 14 daily rows, newest first.
    QCOMPARE(kpi->data_size(), 14);
    for (int i = 1; i < kpi->data_size(); ++i) {
      const qint64 gap = kpi->data(i - 1).day() - kpi->data(i).day();
      // 82800 and 90000 seconds are 23 and 25 hours, so a day shortened or lengthened by a
      // one-hour clock change still passes.
      QVERIFY2(gap >= 82800 && gap <= 90000, qPrintable(QString::number(gap)));  // DST-proof
    }
    // The newest day starts at local midnight.
    QCOMPARE(QDateTime::fromSecsSinceEpoch(kpi->data(0).day()).time(), QTime(0, 0));
    qshop::TopProdReq top;
    top.set_topn(10);
    ANSWERED(best, QorProd::to().prodTop(top));
    QVERIFY(best->data_size() > 1 && best->data_size() <= 10);
    // Sales never increase down the list.
    for (int i = 1; i < best->data_size(); ++i)
      QVERIFY(best->data(i - 1).sale() >= best->data(i).sale());
  }

  // Every JSON document of the demo data reads with the console's own models.
  void demoDocumentsDecode() {
    const Session root = loginAs(build::kRootAccount);
    QVERIFY(root.uid);
    auto text = [](const std::string& s) { return QString::fromStdString(s); };
    QString error;

    qshop::KeyPageReq mine;
    mine.set_tp(99);
    mine.set_id(root.uid);
    ANSWERED(shops, QorShop::to().getMyShop(mine));
    // The platform account's list holds at least three organisations, and each info document must
    // decode.
    QVERIFY(shops->data_size() >= 3);
    for (const auto& shop : shops->data())
      QVERIFY2(ShopInfoModel::fromInfo(text(shop.info()), &error), qPrintable(error));

    qshop::KeyPageReq prods;
    prods.set_id(0);
    // A page size but no page field, so every product in the demo data fits in one reply.
    prods.set_pagesize(100);
    ANSWERED(list, QorProd::to().prodShop(prods));
    QSet<qint64> kinds;
    for (const auto& item : list->data()) {
      qshop::IDReq byId;
      byId.set_id(item.id());
      ANSWERED(prod, QorProd::to().getProd(byId));
      // Each product is read in full, because the list rows are not assumed to carry the banner
      // and spec documents.
      kinds << prod->data().tp();
      QVERIFY2(LogosInfo::decode(QorOss::ban, text(prod->data().banner()), &error),
               qPrintable(error));
      const auto spec = TopicsModel::decode(text(prod->data().spec()), &error);
      QVERIFY2(spec, qPrintable(error));
      if (prod->data().tp() == 2) {  // a main line with the four item kinds, and a branch
        QCOMPARE(spec->list.size(), 2);
        QSet<qint64> items;
        for (const auto& a : spec->list[0].awes) items << a.tp;
        QCOMPARE(items, (QSet<qint64>{0, 1, 2, 3}));
        QCOMPARE(spec->list[1].tp, qint64(1));
      }
    }
    // The demo data must hold products of each of the three kinds.
    QCOMPARE(kinds, (QSet<qint64>{1, 2, 3}));

    qcart::GetRangReq all;
    all.set_tp(99);
    all.set_stat(99);
    all.set_page(1);
    all.set_pagesize(100);
    ANSWERED(requs, QorRequ::to().getRequByShop(all));
    QSet<qint64> stats, flows;
    for (const auto& r : requs->data()) {
      stats << r.stat();
      flows << r.act();
      QVERIFY2(HdDueModel::decode(text(r.due()), &error), qPrintable(error));
      // Only rows with exp 0 must carry an address that decodes with a road.
      if (r.exp() == 0) QVERIFY(AddrInfo::decode(text(r.addr())).road);
    }
    // The demo applications must cover each of these statuses and each of these flows.
    QCOMPARE(stats, (QSet<qint64>{0, 1, 2, 10, 20, 30, 31}));
    QCOMPARE(flows, (QSet<qint64>{0, 1, 2, 3, 4}));

    for (qint64 tp : {0, 1, 2}) {
      quser::KeyPageReq cards;
      // The tp 0 cards are listed for user 101; the other card classes are listed with id 0.
      cards.set_id(tp == 0 ? 101 : 0);
      cards.set_tp(tp);
      cards.set_page(1);
      cards.set_pagesize(100);
      ANSWERED(got, QorCard::to().getCards(cards));
      QVERIFY(got->data_size() > 0);
      for (const auto& c : got->data()) {
        const QString body = text(c.body());
        // A tp 0 card's body decodes as AwesModel, and any other class as TopicsModel.
        const bool ok = tp == 0 ? bool(AwesModel::decode(body, &error))
                                : bool(TopicsModel::decode(body, &error));
        QVERIFY2(ok, qPrintable(error));
      }
    }
  }

 private:
  // Held from initTestCase to cleanupTestCase, so the host runs for the whole program.
  std::unique_ptr<test::DevHostScope> _host;
};

// The test needs an event loop for its coroutines and network replies, but no widgets, so a
// GUI-less application is enough.
QTEST_GUILESS_MAIN(DevBackendTest)
#include "itst_devbackend.moc"
