// The organisation editor's reader of an Info text (each owner detail read on
// its own) on arbitrary bytes. Besides not crashing: what the strict reader
// accepts, it reads alike; what it reads is written in a form that both
// readers read back the same.
#include "common/models/shop_info.h"

#include "fuzz_check.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const qor::ShopInfoModel read = qor::ShopInfoModel::readInfo(text);
  if (auto strict = qor::ShopInfoModel::fromInfo(text))
    check(*strict == read, "the readers read different details");
  const QString written = read.encode();
  check(qor::ShopInfoModel::readInfo(written) == read, "the details written read back otherwise");
  const auto again = qor::ShopInfoModel::fromInfo(written);
  check(again && *again == read, "the details written are refused");
  return 0;
}
