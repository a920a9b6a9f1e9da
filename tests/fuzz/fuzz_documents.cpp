// Feeds arbitrary bytes to every reader of stored documents, picture lists,
// rights strings and login tokens. Besides not crashing, whatever a reader
// accepts must be written in a form that reads back and is written the same
// again.
#include "common/consts/mods.h"
#include "common/models/hd/hd_due.h"
#include "common/models/hd/hd_topic.h"
#include "common/models/info_addr.h"
#include "common/models/info_user.h"
#include "common/models/picture_list.h"
#include "common/models/shop_info.h"
#include "common/utils/jwt.h"
#include "common/utils/validator.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    __builtin_trap();
  }
}

template <class M>
void roundTrip(const QString& text, const char* what) {
  auto m = M::decode(text);
  if (!m) return;
  const QString written = m->encode();
  auto again = M::decode(written);
  check(bool(again), what);
  check(again->encode() == written, what);
}

// A picture list (a product's or a review's Banner) is only read: written,
// it goes through the logo list, which keeps what it read.
void pictureList(const QString& text) { (void)qor::pictures::decode(text); }

// A rights string (a staff record's ACL, the GetACL reply): every module has
// an answer; a module with its own flag set is granted; the editor's rows
// are 17 and read back from the string they make.
void rights(const QString& acl) {
  for (qor::QorMods m : qor::allMods()) (void)qor::QorAcl::hasAcl(m, acl);
  const QList<qor::QorMods> granted = qor::QorAcl::granted(acl);
  for (qor::QorMods m : granted) check(qor::QorAcl::hasAcl(m, acl), "granted module refused");
  const QList<qor::AclOption> rows = qor::QorAcl::options(acl);
  check(rows.size() == qor::kQorModsCount, "rights rows");
  const QString written = qor::QorAcl::text(rows);
  check(qor::QorAcl::options(written) == rows, "rights rows read back");
  QList<qor::QorMods> on;
  for (const auto& r : rows)
    if (r.granted) on << r.mod;
  check(qor::QorAcl::granted(written) == on, "rights written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  roundTrip<qor::TopicsModel>(text, "TopicsModel");
  roundTrip<qor::AwesModel>(text, "AwesModel");

  if (auto due = qor::HdDueModel::decode(text)) {
    for (const auto& a : due->lib) (void)a.encode();
  }

  const qor::UserInfo user = qor::UserInfo::decode(text);
  const auto userAgain = qor::UserInfo::fromJson(user.toJson());
  check(userAgain && userAgain->encode() == user.encode(), "UserInfo");
  const qor::AddrInfo addr = qor::AddrInfo::decode(text);
  const auto addrAgain = qor::AddrInfo::fromJson(addr.toJson());
  check(addrAgain && addrAgain->encode() == addr.encode(), "AddrInfo");

  if (auto shop = qor::ShopInfoModel::fromInfo(text)) {
    auto again = qor::ShopInfoModel::fromInfo(shop->encode());
    check(again && *again == *shop, "ShopInfoModel");
  }

  pictureList(text);
  rights(text);

  (void)qor::decodeJwtPayload(text);
  (void)qor::isPhone(text);
  (void)qor::isEmail(text);
  return 0;
}
