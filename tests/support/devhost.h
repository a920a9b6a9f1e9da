// Starts and stops the dev backend with its TLS front for one test program.
#pragma once

#include <QString>
#include <QStringList>

namespace qor::test {

class DevHost {
 public:
  // Starts the backend (fresh demo data) and its front; false when it did not come up.
  static bool start();
  static void stop();
  // Folder of the front's files (buckets, "/file/").
  static QString dataDir();
  // Failures the backend answers from now on, one line per method:
  // "/qcart.Dash/GetKPI 4 没有数据" (that reply Code and Msg) or
  // "/quser.Card/SetCard status down" (the call fails). Empty: none.
  static bool setFaults(const QStringList& lines);
};

// Starts the dev host for the lifetime of a scope.
class DevHostScope {
 public:
  DevHostScope() { ok = DevHost::start(); }
  ~DevHostScope() { DevHost::stop(); }
  bool ok = false;
};

}  // namespace qor::test
