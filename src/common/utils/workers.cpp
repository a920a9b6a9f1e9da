#include "common/utils/workers.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace qor {
namespace {

void finishJobs() { workers()->waitForDone(); }

}  // namespace

QThreadPool* workers() {
  static QThreadPool* const pool = [] {
    auto* p = new QThreadPool;  // lives as long as the process
    p->setObjectName(QStringLiteral("qor.workers"));
    // Half the cores: the UI thread, the network thread and Qt's own pool
    // keep cores of their own while a page of pictures is decoded.
    p->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    // Jobs still running end before the application is taken down, as those
    // of the global pool do.
    qAddPostRoutine(finishJobs);
    return p;
  }();
  return pool;
}

}  // namespace qor
