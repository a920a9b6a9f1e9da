/*
 * Holds the module and picture-kind tables and the rights-string rules. Each table is indexed by
 * the enum value, so its order must match the enum declaration; out-of-range values read as empty
 * text. The rights string is split on ":" and flag i belongs to module i.
 */
#include "common/consts/mods.h"

#include <QStringList>

namespace qor {

namespace {

struct ModInfo {
  const char* name;
  const char* label;
};

// Row i must be the module with enum value i; modName and modLabel read by that index.
constexpr std::array<ModInfo, kQorModsCount> kMods{{
    {"admin", "系统管理员"},
    {"dash", "经营指标查看"},
    {"requ", "申请管理员(审批+签收+查看)"},
    {"requAct", "申请审批"},
    {"requExp", "申请发货"},
    {"requRec", "申请签收&签到"},
    {"requView", "申请查看"},
    {"hall", "大厅管理"},
    {"ai", "健康助手"},
    {"shop", "商家管理"},
    {"goods", "项目管理员(基本+填报+发布+推广)"},
    {"goodsBase", "项目基本"},
    {"goodsSpec", "项目填报"},
    {"goodsPub", "项目发布"},
    {"goodsAd", "项目推广"},
    {"actor", "权限管理"},
    {"user", "用户管理"},
}};

constexpr std::array<const char*, 7> kOss{"user", "shop", "goods", "cata", "tag", "ban", "card"};

const ModInfo& info(QorMods mod) {
  static constexpr ModInfo kNone{"", ""};
  const auto i = static_cast<std::size_t>(mod);
  // An out-of-range module reads as the empty name and label rather than indexing past the table.
  return i < kMods.size() ? kMods[i] : kNone;
}

const char* ossText(QorOss kind) {
  const auto i = static_cast<std::size_t>(kind);
  return i < kOss.size() ? kOss[i] : "";
}

}  // namespace

const std::array<QorMods, kQorModsCount>& allMods() {
  static const auto mods = [] {
    std::array<QorMods, kQorModsCount> a{};
    // The array holds every enum value in order, relying on the values running from 0 to
    // kQorModsCount - 1.
    for (int i = 0; i < kQorModsCount; ++i) a[static_cast<std::size_t>(i)] = QorMods(i);
    return a;
  }();
  return mods;
}

QString modName(QorMods mod) { return QString::fromLatin1(info(mod).name); }

QString toString(QorMods mod) { return QStringLiteral("QorMods.") + modName(mod); }

QString modLabel(QorMods mod) { return QString::fromUtf8(info(mod).label); }

bool QorAcl::hasAcl(QorMods mod, const QString& acl) {
  const QStringList flags = acl.split(QLatin1Char(':'));
  // A missing flag counts as off, so the admin check below works before the length check, e.g. "1"
  // alone grants every module.
  auto on = [&flags](int i) { return i < flags.size() && flags[i] == QLatin1String("1"); };
  if (on(0)) return true;
  if (flags.size() < kQorModsCount) return false;
  const int m = static_cast<int>(mod);
  if (m < 0 || m >= kQorModsCount) return false;
  // With 17 flags, "0:0:1" followed by zeros grants requExp through flag 2 even though its own
  // flag is "0".
  if (m >= static_cast<int>(QorMods::requAct) && m <= static_cast<int>(QorMods::requView) &&
      on(static_cast<int>(QorMods::requ)))
    return true;
  if (m >= static_cast<int>(QorMods::goodsBase) && m <= static_cast<int>(QorMods::goodsAd) &&
      on(static_cast<int>(QorMods::goods)))
    return true;
  return on(m);
}

QList<QorMods> QorAcl::granted(const QString& acl) {
  QList<QorMods> out;
  // granted lists only the modules' own flags; it does not expand admin, requ or goods as hasAcl
  // does.
  if (acl.isEmpty()) return out;
  const QStringList flags = acl.split(QLatin1Char(':'));
  if (flags.size() < kQorModsCount) return out;
  for (int i = 0; i < kQorModsCount; ++i)
    if (flags.at(i) == QLatin1String("1")) out << allMods()[i];
  return out;
}

QList<AclOption> QorAcl::options(const QString& acl) {
  const QStringList flags = acl.split(QLatin1Char(':'));
  const bool full = flags.size() >= kQorModsCount;
  QList<AclOption> out;
  for (int i = 0; i < kQorModsCount; ++i) {
    const QorMods mod = allMods()[i];
    bool granted = full && flags.at(i) == QLatin1String("1");
    // A first flag "1" checks the admin row even for a short string, where every other row stays
    // unchecked.
    if (mod == QorMods::admin && flags.first() == QLatin1String("1")) granted = true;
    out << AclOption{mod, granted, modLabel(mod)};
  }
  return out;
}

// Seventeen rows from options give back a full 17-flag string.
QString QorAcl::text(const QList<AclOption>& rows) {
  QStringList flags;
  for (const auto& o : rows) flags << (o.granted ? QStringLiteral("1") : QStringLiteral("0"));
  return flags.join(QLatin1Char(':'));
}

QString ossName(QorOss kind) { return QString::fromLatin1(ossText(kind)); }

QString toString(QorOss kind) { return QStringLiteral("QorOss.") + ossName(kind); }

QString bucket(QorOss kind) { return QStringLiteral("qor") + ossName(kind); }

bool byId(QorOss kind) {
  switch (kind) {
    case QorOss::user:
    case QorOss::shop:
    case QorOss::goods:
    case QorOss::cata:
    case QorOss::tag:
      return true;
    case QorOss::ban:
    case QorOss::card:
      return false;
  }
  // Reached only for a value outside the enum's named kinds.
  return false;
}

}  // namespace qor
