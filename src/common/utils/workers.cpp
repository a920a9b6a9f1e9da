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
    p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    // Jobs still running end before the application is taken down, as those
    // of the global pool do.
    qAddPostRoutine(finishJobs);
    return p;
  }();
  return pool;
}

}  // namespace qor
