// Access modules and the rights rule; picture kinds and their buckets.
#pragma once

#include <QList>
#include <QString>

#include <array>

namespace qor {

// A module's position is the index of its flag in the rights string.
enum class QorMods {
  admin,
  dash,
  requ,
  requAct,
  requExp,
  requRec,
  requView,
  hall,
  ai,
  shop,
  goods,
  goodsBase,
  goodsSpec,
  goodsPub,
  goodsAd,
  actor,
  user,
};

inline constexpr int kQorModsCount = 17;

// Every module, in flag order.
const std::array<QorMods, kQorModsCount>& allMods();
// "admin", "requAct", ...
QString modName(QorMods mod);
// "QorMods.admin", ...
QString toString(QorMods mod);
// The label the rights editor shows, e.g. "系统管理员".
QString modLabel(QorMods mod);

// One row of the rights editor.
struct AclOption {
  QorMods mod;
  bool granted = false;
  QString label;

  bool operator==(const AclOption&) const = default;
};

class QorAcl {
 public:
  // The rights rule alone. `acl` is 17 flags "1" or "0" joined by ":".
  // A first flag "1" grants everything; fewer than 17 flags grant nothing;
  // flag 2 also grants modules 3 to 6 and flag 10 modules 11 to 14; otherwise
  // the module's own flag decides. Only the exact text "1" grants, and flags
  // beyond the 17th are ignored.
  static bool hasAcl(QorMods mod, const QString& acl);
  // The modules whose own flag is "1", in flag order; none for fewer than 17 flags.
  static QList<QorMods> granted(const QString& acl);
  // The rights editor's 17 rows, in flag order: each row's own flag when all
  // 17 are there, else none; a first flag "1" always grants the first row.
  static QList<AclOption> options(const QString& acl);
  // The flags of the rows joined by ":".
  static QString text(const QList<AclOption>& rows);
};

// Picture kinds; each has a bucket of its own in the object store.
enum class QorOss { user, shop, goods, cata, tag, ban, card };

// "user", "shop", ...
QString ossName(QorOss kind);
// "QorOss.user", ...
QString toString(QorOss kind);
// "qor" followed by the kind's name: "qoruser", "qorgoods", ...
QString bucket(QorOss kind);
// Whether pictures of the kind are named after their record id (user, shop,
// goods, cata, tag) rather than by a stored file name (ban, card).
bool byId(QorOss kind);

}  // namespace qor
