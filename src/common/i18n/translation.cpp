/*
 * Resolves a key to text by trying the active locale and then the fallback, each by its full name
 * and then by its language, and fills "@name" placeholders in the result. Both locale names live
 * in one process-wide static that the setters overwrite and text() reads on every call, so a
 * change applies from the next lookup on.
 */
#include "common/i18n/translation.h"

namespace qor {

namespace {

struct Locales {
  QString active = QStringLiteral("zh_CN");
  QString fallback = QStringLiteral("en_US");
};

Locales& locales() {
  static Locales l;
  return l;
}

// Trims and turns "-" into "_": " zh-CN " becomes "zh_CN"; case is kept.
QString normalized(QString name) {
  name = name.trimmed();
  name.replace(QLatin1Char('-'), QLatin1Char('_'));
  return name;
}

// Everything before the first "_": "zh_CN" gives "zh", and a bare "zh" gives itself, so find then
// tries the same table twice.
QString languageOf(const QString& name) { return name.section(QLatin1Char('_'), 0, 0); }

// The text of `key` under locale `name`: its full name's table, then its
// language's.
const QString* find(const QString& name, const QString& key) {
  if (name.isEmpty()) return nullptr;
  const auto& tables = Translation::keys();
  for (const QString& code : {name, languageOf(name)}) {
    const auto t = tables.constFind(code);
    if (t == tables.constEnd()) continue;
    const auto hit = (*t)->constFind(key);
    if (hit != (*t)->constEnd()) return &hit.value();
  }
  return nullptr;
}

}  // namespace

const QHash<QString, const LocaleTable*>& Translation::keys() {
  static const QHash<QString, const LocaleTable*> k{
      {QStringLiteral("en"), &localeEn()},
      {QStringLiteral("zh"), &localeZh()},
  };
  return k;
}

void Translation::setLocale(const QString& name) { locales().active = normalized(name); }

QString Translation::locale() { return locales().active; }

void Translation::setFallbackLocale(const QString& name) {
  locales().fallback = normalized(name);
}

QString Translation::fallbackLocale() { return locales().fallback; }

QString Translation::text(const QString& key) {
  const Locales& l = locales();
  // An empty active locale skips the fallback too, and every key comes back as itself.
  if (l.active.isEmpty()) return key;
  if (const QString* t = find(l.active, key)) return *t;
  if (const QString* t = find(l.fallback, key)) return *t;
  return key;
}

QString Translation::text(const QString& key, const QMap<QString, QString>& params) {
  return fill(text(key), params);
}

QString Translation::fill(const QString& text, const QMap<QString, QString>& params) {
  if (params.isEmpty() || !text.contains(QLatin1Char('@'))) return text;
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype at = text.indexOf(QLatin1Char('@'), i);
    if (at < 0) {
      out += QStringView(text).mid(i);
      break;
    }
    out += QStringView(text).mid(i, at - i);
    // The longest parameter name that follows the "@".
    const QStringView rest = QStringView(text).mid(at + 1);
    const QString* value = nullptr;
    qsizetype matched = 0;
    // Each parameter whose name begins the rest of the text is tried, and only a strictly longer
    // one replaces the current match. With "size" and "sizeMax" both given, "@sizeMax" takes the
    // value of "sizeMax".
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
      if (it.key().isEmpty() || it.key().size() <= matched) continue;
      if (rest.startsWith(it.key())) {
        value = &it.value();
        matched = it.key().size();
      }
    }
    if (value) {
      out += *value;
      i = at + 1 + matched;
    } else {
      // No parameter follows, so the "@" is copied and scanning resumes right after it: "@@size"
      // gives "@" followed by the value of "size".
      out += QLatin1Char('@');
      i = at + 1;
    }
  }
  return out;
}

}  // namespace qor
