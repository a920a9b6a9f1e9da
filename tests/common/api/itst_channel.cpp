// The console's own channel over TLS to the dev backend: what the server sees
// of a call, and what a caller gets when the backend is gone.
#include "common/api/header.h"
#include "common/api/qorgate.h"
#include "common/utils/encrypt.h"
#include "support/devhost.h"
#include "support/testing.h"

#include <QCryptographicHash>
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
};

QTEST_GUILESS_MAIN(ItstChannel)
#include "itst_channel.moc"
