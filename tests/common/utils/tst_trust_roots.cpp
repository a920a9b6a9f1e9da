// The trusted roots of the picture downloads: read once, on the console's
// workers, however many downloads ask for them while the read runs.
#include "common/utils/trust_roots.h"
#include "common/utils/workers.h"

#include <QThreadPool>
#include <QtTest>

using namespace qor;

class TstTrustRoots : public QObject {
  Q_OBJECT

 private slots:
  // A page of pictures asks for the roots twenty times before they are read:
  // one job reads them and every caller waits for that one. A job per caller
  // would take every worker with jobs that only wait for the first (and, on
  // Qt's global pool, hold up the UI thread's painting meanwhile).
  void oneReadForEveryCaller() {
    QVERIFY(!trust::isReady());
    QList<QFuture<void>> waits;
    for (int i = 0; i < 20; ++i) waits << trust::ready();
    QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
    QVERIFY2(workers()->activeThreadCount() <= 1, qPrintable(QString::number(workers()->activeThreadCount())));
    for (QFuture<void>& f : waits) f.waitForFinished();
    QVERIFY(trust::isReady());
    QVERIFY(!trust::certificates().isEmpty());
    QVERIFY(!trust::pem().empty());
    QVERIFY(trust::ready().isFinished());  // once read, at once
  }
};

QTEST_MAIN(TstTrustRoots)
#include "tst_trust_roots.moc"
