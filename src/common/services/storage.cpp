#include "common/services/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace qor {
namespace {

// The store holds the login token: on systems where it is a file, the file is
// readable by its owner alone and lives in a folder only the owner can enter.
void restrictToOwner(const QSettings& settings) {
#ifndef Q_OS_WIN
  if (settings.format() != QSettings::NativeFormat && settings.format() != QSettings::IniFormat)
    return;
  const QFileInfo file(settings.fileName());
  const QString dir = file.absolutePath();
  if (!QDir().mkpath(dir)) return;
  QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (QFile::exists(file.absoluteFilePath()))
    QFile::setPermissions(file.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner);
#else
  (void)settings;
#endif
}

}  // namespace

Storage::Storage() = default;
Storage::~Storage() = default;

Storage& Storage::instance() {
  static Storage s;
  return s;
}

Task<bool> Storage::init() {
  if (_settings) co_return false;
  _settings = std::make_unique<QSettings>(QStringLiteral("qor"), QStringLiteral("console"));
  restrictToOwner(*_settings);
  co_return _settings->status() == QSettings::NoError;
}

void Storage::closeForTest() { _settings.reset(); }

QString Storage::getString(const QString& key) const {
  if (!_settings) return {};
  return _settings->value(key).toString();
}

qint64 Storage::getInt(const QString& key, bool* ok) const {
  if (ok) *ok = true;
  if (!_settings || !_settings->contains(key)) return 0;
  bool good = false;
  const qint64 v = _settings->value(key).toLongLong(&good);
  if (!good) {
    if (ok) *ok = false;
    return 0;
  }
  return v;
}

bool Storage::flush() {
  _settings->sync();
  // Each write replaces the file, with the default rights.
  restrictToOwner(*_settings);
  return _settings->status() == QSettings::NoError;
}

Task<bool> Storage::setString(const QString& key, const QString& value) {
  if (!_settings) co_return false;
  _settings->setValue(key, value);
  co_return flush();
}

Task<bool> Storage::setInt(const QString& key, qint64 value) {
  if (!_settings) co_return false;
  _settings->setValue(key, value);
  co_return flush();
}

Task<bool> Storage::remove(const QString& key) {
  if (!_settings) co_return false;
  _settings->remove(key);
  co_return flush();
}

}  // namespace qor
