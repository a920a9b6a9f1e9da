/*
 * Reads the served person from a JSON object, taking each known key as optional text or an
 * optional integer.
 */
#include "common/models/hd/hd_user.h"

#include "common/models/json_util.h"

namespace qor {

std::optional<HDUserModel> HDUserModel::fromJson(const nlohmann::ordered_json& json,
                                                 QString* error) {
  return json::guarded(
      [&] {
        json::requireObject(json, "user");
        HDUserModel u;
        // Integers must be JSON integers: "12" as text, 1.5 or true fails the whole read instead
        // of leaving the field none.
        u.uid = json::optInteger(json, "uid");
        u.acct = json::optText(json, "acct");
        u.nick = json::optText(json, "nick");
        u.ship = json::optText(json, "ship");
        u.gender = json::optInteger(json, "gender");
        u.birth = json::optInteger(json, "birth");
        u.name = json::optText(json, "name");
        u.idtp = json::optInteger(json, "idtp");
        u.idno = json::optText(json, "idno");
        u.addr = json::optText(json, "addr");
        return u;
      },
      error);
}

}  // namespace qor
