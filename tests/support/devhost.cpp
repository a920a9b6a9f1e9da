/*
 * Runs a dev backend through a bash script, keeps the state folder it uses, and keeps fault rules
 * as JSON in that folder's faults.json. start() links the build's certificate into the folder,
 * clears the faults, marks the host as possibly up and runs the script's start; stop() runs its
 * stop. The first start() also registers an exit handler that runs the stop without Qt if the host
 * may still be up. The fault helpers only build rule objects, and addFault() reads the file,
 * appends one rule and writes it back.
 */
#include "support/devhost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

// Passed to posix_spawnp so the stop script inherits this program's environment.
extern char** environ;

namespace qor::test {
namespace {
// The program's own state folder; programs without one (the benches) share
// the one beside the certificate.
std::string& stateDirName() {
  // Initialised once, on the first call, to the certificate's folder; setStateDir() overwrites it
  // in place.
  static std::string dir = QFileInfo(QStringLiteral(QOR_DEVHOST_CERT)).path().toStdString();
  return dir;
}

// Whether this program may have a dev host up: stopped at exit if so.
std::atomic<bool> gUp{false};

// Returns the script's exit code. If the script runs past 60 s it is killed, given 5 s more, and
// -1 is returned; a crash also gives -1. Its output goes to this program's own channels.
int run(const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The dev host stops itself once this program has ended, however it ends.
  env.insert(QStringLiteral("DEVHOST_OWNER"), QString::number(::getpid()));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("bash"), QStringList{QStringLiteral(QOR_DEVHOST_SCRIPT)} + args);
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished(5000);
    return -1;
  }
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// At exit, without Qt (its objects may be gone by then).
void stopAtExit() {
  // The exchange makes the stop run at most once, and not at all after stop() or when start()
  // never ran.
  if (!gUp.exchange(false)) return;
  const std::string script = QOR_DEVHOST_SCRIPT;
  std::string stop = "stop";
  std::string bash = "bash";
  // posix_spawnp wants non-const strings, so the arguments live in std::string buffers: the
  // script, "stop" and the state folder.
  char* argv[] = {bash.data(), const_cast<char*>(script.c_str()), stop.data(),
                  stateDirName().data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "bash", nullptr, nullptr, argv, environ) != 0) return;
  int status = 0;
  // Waits for the stop script to end, retrying when a signal interrupts waitpid.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}
}  // namespace

QString DevHost::stateDir() { return QString::fromStdString(stateDirName()); }

void DevHost::setStateDir(const char* dir) { stateDirName() = dir; }

bool DevHost::start() {
  // The static's initialiser runs only once, so repeated starts register the handler once.
  static const bool kAtExit = (std::atexit(stopAtExit), true);
  (void)kAtExit;
  const QString state = stateDir();
  // The console trusts the build's one certificate: every state folder uses it.
  QDir().mkpath(state);
  const QString cert = state + QStringLiteral("/cert");
  const QString shared = QStringLiteral(QOR_DEVHOST_CERT);
  // If state/cert already resolves to the shared certificate it is left alone; otherwise whatever
  // is there is removed and replaced by a link, and a failed link fails the start.
  if (QFileInfo(cert).canonicalFilePath() != QFileInfo(shared).canonicalFilePath()) {
    QFile::remove(cert);
    if (!QFile::link(shared, cert)) return false;
  }
  // Cleared first so rules from an earlier run don't reach the new backend.
  setFaults({});
  // Set before the script runs, so a start that times out or fails is still stopped at exit.
  gUp = true;
  // Only exit code 0 counts as up; the script gets the state folder and the backend program's
  // path.
  const bool up = run({QStringLiteral("start"), state,
                       QStringLiteral(QOR_BUILD_DIR "/tools/devbackend/devbackend")}) == 0;
  // Nothing is done to the console's channel: a call that finds it still
  // failing from the backend that was stopped reconnects by itself.
  return up;
}

void DevHost::stop() {
  // The script's result is ignored; clearing the flag afterwards keeps the exit handler from
  // stopping again.
  run({QStringLiteral("stop"), stateDir()});
  gUp = false;
}

namespace {
QString faultsFile() { return DevHost::stateDir() + QStringLiteral("/faults.json"); }

QJsonArray readFaults() {
  QFile f(faultsFile());
  if (!f.open(QIODevice::ReadOnly)) return {};
  // A missing file, or content that is not a JSON array, gives an empty list.
  return QJsonDocument::fromJson(f.readAll()).array();
}
}  // namespace

bool DevHost::setFaults(const QJsonArray& rules) {
  QFile f(faultsFile());
  // An empty rule list deletes the file, and succeeds when there is no file left.
  if (rules.isEmpty()) return !f.exists() || f.remove();
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(QJsonDocument(rules).toJson(QJsonDocument::Compact)) > 0;
}

bool DevHost::addFault(const QJsonObject& rule) {
  QJsonArray rules = readFaults();
  rules.append(rule);
  return setFaults(rules);
}

QJsonObject replyFault(const QString& method, qint64 code, const QString& msg) {
  return {{"method", method}, {"code", code}, {"msg", msg}};
}

QJsonObject callFault(const QString& method, const QString& msg, int status,
                      const QJsonObject& match) {
  QJsonObject rule{{"method", method}, {"status", status}, {"msg", msg}};
  if (!match.isEmpty()) rule.insert("match", match);
  return rule;
}

QJsonObject shapeFault(const QString& method, Reply reply, int page, qint64 code,
                       const QString& msg, qint64 rows) {
  // Indexed by the value of Reply, so the order here must follow the enum: empty, code,
  // undecodable, rows.
  static const char* const kinds[] = {"empty", "code", "undecodable", "rows"};
  QJsonObject rule{{"method", method}, {"reply", QString::fromLatin1(kinds[int(reply)])}};
  // The page goes in only when positive; code and msg only for Reply::code, rows only for
  // Reply::rows.
  if (page > 0) rule.insert("page", page);
  if (reply == Reply::code) {
    rule.insert("code", code);
    rule.insert("msg", msg);
  }
  if (reply == Reply::rows) rule.insert("rows", rows);
  return rule;
}

QJsonObject longTextFault(const QString& method, const QString& field, qint64 bytes) {
  return {{"method", method}, {"reply", "long"}, {"field", field}, {"bytes", bytes}};
}

QJsonObject textFault(const QString& method, const QString& field, const QString& text) {
  // The same "long" reply as longTextFault, but naming the exact text instead of a byte count.
  return {{"method", method}, {"reply", "long"}, {"field", field}, {"text", text}};
}

QJsonObject chainFault(const QString& method, qint64 rows) {
  return {{"method", method}, {"reply", "chain"}, {"rows", rows}};
}

QJsonObject delayFault(const QString& method, int ms, const QJsonObject& match) {
  // The match object is added only when it has keys, as in callFault.
  QJsonObject rule{{"method", method}, {"delay_ms", ms}};
  if (!match.isEmpty()) rule.insert("match", match);
  return rule;
}

QString DevHost::dataDir() { return stateDir() + QStringLiteral("/data"); }

}  // namespace qor::test
