/*
 * Converts a topic filter between JSON and the model. Reading checks each key's type; writing
 * keeps only the values that are set.
 */
#include "common/models/hd/hd_filter.h"

#include "common/models/json_util.h"

namespace qor {

std::optional<FilterModel> FilterModel::fromJson(const nlohmann::ordered_json& json,
                                                 QString* error) {
  return json::guarded(
      [&] {
        json::requireObject(json, "filter");
        FilterModel f;
        f.age = json::optText(json, "age");
        f.gender = json::optBool(json, "gender");
        f.first = json::optBool(json, "first");
        return f;
      },
      error);
}

nlohmann::ordered_json FilterModel::toJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // Presence decides, not value: gender false is still written as false, but an empty age is
  // dropped and so reads back as none.
  if (age && !age->isEmpty()) j["age"] = json::utf8(*age);
  if (gender) j["gender"] = *gender;
  if (first) j["first"] = *first;
  return j;
}

QString FilterModel::encode() const { return json::dump(toJson()); }

}  // namespace qor
