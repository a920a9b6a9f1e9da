#include "common/services/storage.h"

#include <QSettings>

namespace qor {

Storage::Storage() = default;
Storage::~Storage() = default;

Storage& Storage::instance() {
  static Storage s;
  return s;
}

Task<bool> Storage::init() {
  if (_settings) co_return false;
  _settings = std::make_unique<QSettings>(QStringLiteral("qor"), QStringLiteral("console"));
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
