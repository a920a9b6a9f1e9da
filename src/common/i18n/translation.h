// Texts looked up by key in the table of the active language.
//
//   toast(trKey("err_server"));                         // "服务器开小差儿了"
//   trKey("validator_min", {{"size", "2"}});            // "长度少于 2"
//
// Lookup, first hit wins: the table registered under the active locale's full
// name ("zh_CN"), then under its language ("zh"), then the same for the
// fallback locale ("en_US", "en"), else the key itself. Without an active
// locale every key stands for itself.
#pragma once

#include <QHash>
#include <QMap>
#include <QString>

namespace qor {

using LocaleTable = QHash<QString, QString>;

const LocaleTable& localeEn();
const LocaleTable& localeZh();

class Translation {
 public:
  // The registered tables by locale or language name: "en" and "zh".
  static const QHash<QString, const LocaleTable*>& keys();

  // Locale names as "zh_CN" (or "zh-CN", or a bare language "zh"); "" for none.
  // The console runs with zh_CN and the fallback en_US.
  static void setLocale(const QString& name);
  static QString locale();
  static void setFallbackLocale(const QString& name);
  static QString fallbackLocale();

  static QString text(const QString& key);
  // Fills "@name" placeholders from `params`. Each placeholder is matched once,
  // the longest name first, and values are put in as they are: a value that
  // holds "@other" stays so. Placeholders without a value stay unchanged.
  static QString text(const QString& key, const QMap<QString, QString>& params);
  static QString fill(const QString& text, const QMap<QString, QString>& params);
};

inline QString trKey(const QString& key) { return Translation::text(key); }
inline QString trKey(const QString& key, const QMap<QString, QString>& params) {
  return Translation::text(key, params);
}

}  // namespace qor
