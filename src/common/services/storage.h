// The console's only access to the preference store.
//
// Keys: "token" (text), "sid" (integer), "shop" (text), "theme" and "lang"
// (text, read only). On Linux the store is the file
// ~/.config/qor/console.conf (QSettings, $XDG_CONFIG_HOME if set).
#pragma once

#include "common/frame/task.h"

#include <QString>

#include <memory>

class QSettings;

namespace qor {

class Storage {
 public:
  static Storage& instance();

  // Opens the store; a second call fails.
  Task<bool> init();
  bool isOpen() const { return _settings != nullptr; }

  // "" when absent (or before init).
  QString getString(const QString& key) const;
  // 0 when absent; when the stored value is not an integer, 0 and *ok false.
  qint64 getInt(const QString& key, bool* ok = nullptr) const;

  // Store at once; yield whether the store reports success.
  Task<bool> setString(const QString& key, const QString& value);
  Task<bool> setInt(const QString& key, qint64 value);
  Task<bool> remove(const QString& key);

  // Closes the store so that init() can open it again (tests only).
  void closeForTest();

 private:
  Storage();
  ~Storage();
  bool flush();
  std::unique_ptr<QSettings> _settings;
};

}  // namespace qor
