#include "support/devhost.h"

#include <QProcess>
#include <QStringList>

namespace qor::test {
namespace {
int run(const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(QStringLiteral("bash"), QStringList{QStringLiteral(QOR_DEVHOST_SCRIPT)} + args);
  if (!p.waitForFinished(60000)) {
    p.kill();
    return -1;
  }
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
}  // namespace

bool DevHost::start() {
  return run({QStringLiteral("start"), QStringLiteral(QOR_DEVHOST_STATE),
              QStringLiteral(QOR_BUILD_DIR "/tools/devbackend/devbackend")}) == 0;
}

void DevHost::stop() { run({QStringLiteral("stop"), QStringLiteral(QOR_DEVHOST_STATE)}); }

QString DevHost::dataDir() { return QStringLiteral(QOR_DEVHOST_STATE "/data"); }

}  // namespace qor::test
