#include "support/devhost.h"

#include <QFile>
#include <QJsonDocument>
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
  const bool up = run({QStringLiteral("start"), QStringLiteral(QOR_DEVHOST_STATE),
                       QStringLiteral(QOR_BUILD_DIR "/tools/devbackend/devbackend")}) == 0;
  // Nothing is done to the console's channel: a call that finds it still
  // failing from the backend that was stopped reconnects by itself.
  return up;
}

void DevHost::stop() { run({QStringLiteral("stop"), QStringLiteral(QOR_DEVHOST_STATE)}); }

namespace {
const QString kFaults = QStringLiteral(QOR_DEVHOST_STATE "/faults.json");

QJsonArray readFaults() {
  QFile f(kFaults);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).array();
}
}  // namespace

bool DevHost::setFaults(const QJsonArray& rules) {
  QFile f(kFaults);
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
  static const char* const kinds[] = {"empty", "code", "undecodable", "rows"};
  QJsonObject rule{{"method", method}, {"reply", QString::fromLatin1(kinds[int(reply)])}};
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
  return {{"method", method}, {"reply", "long"}, {"field", field}, {"text", text}};
}

QJsonObject chainFault(const QString& method, qint64 rows) {
  return {{"method", method}, {"reply", "chain"}, {"rows", rows}};
}

QJsonObject delayFault(const QString& method, int ms, const QJsonObject& match) {
  QJsonObject rule{{"method", method}, {"delay_ms", ms}};
  if (!match.isEmpty()) rule.insert("match", match);
  return rule;
}

QString DevHost::dataDir() { return QStringLiteral(QOR_DEVHOST_STATE "/data"); }

}  // namespace qor::test
