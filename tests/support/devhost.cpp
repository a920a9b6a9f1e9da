#include "support/devhost.h"

#include <QFile>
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
  setFaults({});
  return run({QStringLiteral("start"), QStringLiteral(QOR_DEVHOST_STATE),
              QStringLiteral(QOR_BUILD_DIR "/tools/devbackend/devbackend")}) == 0;
}

void DevHost::stop() { run({QStringLiteral("stop"), QStringLiteral(QOR_DEVHOST_STATE)}); }

bool DevHost::setFaults(const QStringList& lines) {
  QFile f(QStringLiteral(QOR_DEVHOST_STATE "/faults"));
  if (lines.isEmpty()) return !f.exists() || f.remove();
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  return true;
}

QString DevHost::dataDir() { return QStringLiteral(QOR_DEVHOST_STATE "/data"); }

}  // namespace qor::test
