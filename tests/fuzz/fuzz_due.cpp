// The spreadsheet export's partial reader of an application's Due (the person
// only) against the full reader, on arbitrary bytes. Both accept or both
// refuse, and when both accept they read the same person. The one case they
// may part: the partial reader never reads the items, so it may accept a
// document whose items the full reader refuses; the full reader must then
// accept that document without its items, and read the same person from it.
//
// The export reads Due from the wire, where it is valid UTF-8; other bytes
// only have to be read or refused without a fault.
#include "common/models/hd/hd_due.h"
#include "common/models/json_util.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto partial = qor::HdDueModel::decodePerson(bytes);
  if (partial) check(partial->lib.isEmpty(), "the partial reader built items");

  const QByteArray raw(bytes.data(), qsizetype(size));
  const QString text = QString::fromUtf8(raw);
  if (text.toUtf8() != raw) {
    (void)qor::HdDueModel::decode(text);
    return 0;
  }
  const auto full = qor::HdDueModel::decode(text);
  if (full) {
    check(bool(partial), "the partial reader refused what the full reader read");
    check(partial->user == full->user, "the readers read different persons");
    return 0;
  }
  if (!partial) return 0;
  // Only the items may be what the full reader refused.
  auto doc = qor::json::parse(text);
  check(doc && doc->is_object(), "the partial reader read what is no JSON object");
  doc->erase("lib");
  const auto bare = qor::HdDueModel::fromJson(*doc);
  check(bool(bare), "the partial reader read a person the full reader refuses");
  check(bare->user == partial->user, "the readers read different persons without items");
  return 0;
}
