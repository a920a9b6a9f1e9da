/*
 * Converts a choice option between a JSON object and the model, checking each key's type on read.
 */
#include "common/models/hd/hd_optx.h"

#include "common/models/json_util.h"

namespace qor {

std::optional<AweOptx> AweOptx::fromJson(const nlohmann::ordered_json& json, QString* error) {
  return json::guarded(
      [&] {
        json::requireObject(json, "option");
        AweOptx o;
        // A missing or null id or op gives json::text's default rather than failing; only a value
        // of the wrong type fails.
        o.id = json::text(json, "id");
        o.op = json::text(json, "op");
        o.ex = json::optText(json, "ex");
        return o;
      },
      error);
}

nlohmann::ordered_json AweOptx::toJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["id"] = json::utf8(id);
  j["op"] = json::utf8(op);
  if (ex && !ex->isEmpty()) j["ex"] = json::utf8(*ex);
  return j;
}

QString AweOptx::encode() const { return json::dump(toJson()); }

}  // namespace qor
