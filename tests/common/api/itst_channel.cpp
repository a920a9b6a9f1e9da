// The console's own channel over TLS to the dev backend: what the server sees
// of a call, and what a caller gets when the backend is gone.
#include "common/api/header.h"
#include "common/api/qorgate.h"
#include "common/utils/encrypt.h"
#include "support/devhost.h"
#include "support/testing.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
// The last call the backend logged.
QJsonObject lastCall() {
  QFile f(qor::test::DevHost::dataDir() + "/../calls.jsonl");
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
  return QJsonDocument::fromJson(lines.last()).object();
}
qor::Task<qor::Reply<quser::LoginResp>> login(const QString& acct, const QString& pwd) {
  quser::LoginReq req;
  req.set_acct(acct.toStdString());
  req.set_passwd(qor::qorMd5(pwd).toStdString());
  co_return co_await qor::QorUser::to().login(req);
}
}  // namespace

class ItstChannel : public QObject {
  Q_OBJECT
 private slots:
  void headersAsTheServerSeesThem() {
    qor::test::DevHostScope host;
    QVERIFY(host.ok);
    QVERIFY(qor::test::await(qor::Header::instance().init()));
    auto r = qor::test::await(login("13366472024", "123456"));
    QVERIFY2(r.ok(), r.status().error_message().c_str());
    QCOMPARE(r->code(), qint64(0));
    const QJsonObject call = lastCall();
    QCOMPARE(call["method"].toString(), QString("/quser.User/Login"));
    const QJsonObject seen = call["headers"].toObject();
    for (const auto& [k, v] : qor::Header::meta()) {
      const QString name = QString::fromStdString(k);
      QVERIFY2(seen.contains(name), qPrintable(name));
      if (name != "gateway-token") QCOMPARE(seen[name].toString(), QString::fromStdString(v));
    }
    QCOMPARE(seen["gateway-userid"].toString(), QString("0"));
    QCOMPARE(seen["gateway-token"].toString(), QString(""));

    // After the login build the next call carries the user and the token.
    const QString token = QString::fromStdString(r->token());
    QVERIFY(qor::test::await(qor::Header::instance().init(r->data().id(), token)));
    quser::IDReq id;
    id.set_id(r->data().id());
    auto u = qor::test::await([&]() -> qor::Task<qor::Reply<quser::GetUserResp>> {
      co_return co_await qor::QorUser::to().getUser(id);
    }());
    QVERIFY(u.ok());
    QCOMPARE(u->code(), qint64(0));
    QCOMPARE(QString::fromStdString(u->data().acct()), QString("13366472024"));
    const QJsonObject seen2 = lastCall()["headers"].toObject();
    QCOMPARE(seen2["gateway-userid"].toString(), QString::number(r->data().id()));
    QCOMPARE(seen2["gateway-token"].toString(),
             "sha256:" + QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
    QVERIFY(seen2["gateway-signature"].toString() != seen["gateway-signature"].toString());
  }

  void stoppedBackendIsATransportError() {
    {
      qor::test::DevHostScope host;
      QVERIFY(host.ok);
      QVERIFY(qor::test::await(qor::Header::instance().init()));
      QVERIFY(qor::test::await(login("13366472024", "123456")).ok());
    }
    // The same process-wide channel, with the backend gone.
    auto r = qor::test::await(login("13366472024", "123456"));
    QVERIFY(!r.ok());
    QVERIFY(!r.status().ok());
  }

  // The backend away for a while and back: the channel waits out its
  // reconnect back-off before it connects again by itself, and calls fail
  // with the old cause meanwhile. After a retry the very first call reaches
  // the backend.
  void firstCallAfterARetryReachesTheBackend() {
    QVERIFY(qor::test::DevHost::start());
    QVERIFY(qor::test::await(qor::Header::instance().init()));
    qor::Grpc::retry();  // the last test left the channel failing
    QVERIFY(qor::test::await(login("13366472024", "123456")).ok());
    qor::test::DevHost::stop();
    // Failed attempts, each making the channel's next wait longer.
    QElapsedTimer away;
    away.start();
    while (away.elapsed() < 12000) {
      QVERIFY(!qor::test::await(login("13366472024", "123456")).ok());
      QTest::qWait(1000);
    }
    QVERIFY(qor::test::DevHost::start());
    qor::Grpc::retry();
    auto r = qor::test::await(login("13366472024", "123456"));
    QVERIFY2(r.ok(), r.status().error_message().c_str());
    QCOMPARE(r->code(), qint64(0));
  }

  // A retry while the backend is still away: the call fails as before, after
  // a short wait for the connection, not never.
  void retryWhileStillAwayFails() {
    qor::test::DevHost::stop();
    QVERIFY(!qor::test::await(login("13366472024", "123456")).ok());
    QElapsedTimer t;
    t.start();
    qor::Grpc::retry();
    auto r = qor::test::await(login("13366472024", "123456"));
    QVERIFY(!r.ok());
    QCOMPARE(r.status().error_code(), grpc::StatusCode::UNAVAILABLE);
    QVERIFY2(t.elapsed() < qor::Grpc::kRetryWait.count() + 2000, qPrintable(QString::number(t.elapsed())));
  }
};

QTEST_GUILESS_MAIN(ItstChannel)
#include "itst_channel.moc"
