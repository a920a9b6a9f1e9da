// The process-wide channel: built with its trusted roots on a worker, never on
// the thread that asks for a client, and calls made meanwhile wait for it
// without blocking that thread.
#include "common/api/channel.h"
#include "common/api/qorgate.h"
#include "common/utils/trust_roots.h"
#include "support/testing.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

class TstChannel : public QObject {
  Q_OBJECT

 private slots:
  void builtOnAWorkerWhileCallsWait() {
    // Hold the workers back, so that what happens on this thread shows.
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    QSemaphore hold;
    pool->start([&hold] { hold.acquire(); });

    qor::Grpc::prepare();
    auto slot = qor::Grpc::slot();
    QVERIFY(!slot->isSet());
    QVERIFY(!qor::trust::isReady());

    // A client from an accessor and a call on it: nothing is built here.
    bool done = false;
    qor::Reply<quser::GetUserResp> reply;
    auto run = [&]() -> qor::Task<> {
      reply = co_await qor::QorUser::to().getUser(quser::IDReq());
      done = true;
    };
    auto task = run();
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    QTRY_VERIFY(ticked);
    QVERIFY(!done);
    QVERIFY(!slot->isSet());
    QVERIFY(!qor::trust::isReady());

    // Let the worker build it: the waiting call goes out (nothing listens on
    // the build's backend here, so it fails) and the roots are read.
    hold.release();
    QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
    QVERIFY(slot->isSet());
    QVERIFY(qor::trust::isReady());
    QVERIFY(!qor::trust::certificates().isEmpty());
    QVERIFY(!reply.ok());
    QCOMPARE(qor::Grpc::channel(), slot->wait());
    pool->setMaxThreadCount(QThread::idealThreadCount());
  }
};

QTEST_MAIN(TstChannel)
#include "tst_channel.moc"
