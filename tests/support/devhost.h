// Starts and stops the dev backend with its TLS front for one test program.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace qor::test {

class DevHost {
 public:
  // Starts the backend (fresh demo data) and its front; false when it did not come up.
  // A dev host still up when the program ends, however it ends, is stopped.
  static bool start();
  static void stop();
  // The dev host's state folder: the program's own (QOR_DEVHOST_STATE).
  static QString stateDir();
  static void setStateDir(const char* dir);
  // Folder of the front's files (buckets, "/file/").
  static QString dataDir();
  // The failure rules the backend answers from now on (its faults.json, see
  // its README); empty: none. addFault appends one rule.
  static bool setFaults(const QJsonArray& rules);
  static bool addFault(const QJsonObject& rule);
};

// A rule: calls of `method` get that reply Code and Msg.
QJsonObject replyFault(const QString& method, qint64 code, const QString& msg = {});
// A rule: calls of `method` (whose request has the fields of `match`) fail
// with that gRPC status.
QJsonObject callFault(const QString& method, const QString& msg, int status = 14,
                      const QJsonObject& match = {});

// How a reply rule reshapes the method's own reply, for any method.
enum class Reply {
  empty,        // Code 0 without rows
  code,         // the rule's Code and Msg, without rows (after the last page: Code 4)
  undecodable,  // a reply the console cannot decode
  rows,         // the reply's first row repeated to `rows` rows; a reply
                // without rows gets Code 0 and `rows` blank ones (a list
                // that never ends)
};
// A rule: calls of `method` (of page `page`, 0: any) get their reply
// reshaped; `code` and `msg` for Reply::code, `rows` for Reply::rows.
QJsonObject shapeFault(const QString& method, Reply reply, int page = 0, qint64 code = 0,
                       const QString& msg = {}, qint64 rows = 0);

// A rule: calls of `method` get the string field `field` of their first row
// made `bytes` bytes long (a hostile name, say).
QJsonObject longTextFault(const QString& method, const QString& field, qint64 bytes);

// A rule: calls of `method` get the string field `field` of their first row
// set to `text` (a document written by another client, say).
QJsonObject textFault(const QString& method, const QString& field, const QString& text);

// A rule: calls of `method` get their first row alone, copied to `rows`
// rows, each the child of the one before (a tree `rows` levels deep).
QJsonObject chainFault(const QString& method, qint64 rows);

// A rule: calls of `method` (whose request has the fields of `match`) get
// their own reply `ms` milliseconds late.
QJsonObject delayFault(const QString& method, int ms, const QJsonObject& match = {});

#ifdef QOR_DEVHOST_STATE
// Each test program has a state folder of its own, named at its build.
namespace {
[[maybe_unused]] const bool kDevHostStateSet = (DevHost::setStateDir(QOR_DEVHOST_STATE), true);
}
#endif

// Starts the dev host for the lifetime of a scope.
class DevHostScope {
 public:
  DevHostScope() { ok = DevHost::start(); }
  ~DevHostScope() { DevHost::stop(); }
  bool ok = false;
};

}  // namespace qor::test
