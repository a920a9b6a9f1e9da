/*
 * Reads and writes question items, and lists of them, as ordered JSON. Each fromJson runs its
 * parsing inside json::guarded with the caller's error pointer. AwesModel reads each array element
 * into an AweModel through json::readList. toJson builds the JSON in the other direction, and
 * encode dumps that JSON to text.
 */
#include "common/models/hd/hd_awe.h"

#include "common/models/json_util.h"

namespace qor {

std::optional<AweModel> AweModel::fromJson(const nlohmann::ordered_json& json, QString* error) {
  return json::guarded(
      [&] {
        json::requireObject(json, "item");
        AweModel a;
        a.id = json::text(json, "id");
        a.tp = json::integer(json, "tp");
        a.title = json::text(json, "title");
        // Only an array is taken as "data"; when optArray yields nothing, the field stays none,
        // meaning not answered.
        if (const auto* d = json::optArray(json, "data")) a.data = *d;
        a.unit = json::optText(json, "unit");
        a.range = json::optText(json, "range");
        if (const auto* o = json::optArray(json, "opts"))
          a.opts = json::readList<AweOptx, QList<AweOptx>>(*o, "opts");
        return a;
      },
      error);
}

nlohmann::ordered_json AweModel::toJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["id"] = json::utf8(id);
  j["tp"] = tp;
  j["title"] = json::utf8(title);
  // A non-array value set by a caller is kept as the only answer, so that the
  // written item can be read again.
  if (data) {
    // Example: data set to 5 is written as "data": [5], while an empty array is written as [].
    if (data->is_array()) {
      j["data"] = *data;
    } else {
      auto one = nlohmann::ordered_json::array();
      one.push_back(*data);
      j["data"] = std::move(one);
    }
  }
  // An empty unit or range is left out of the output, just as a unit or range of none is.
  if (unit && !unit->isEmpty()) j["unit"] = json::utf8(*unit);
  if (range && !range->isEmpty()) j["range"] = json::utf8(*range);
  if (!opts.isEmpty()) {
    auto arr = nlohmann::ordered_json::array();
    for (const auto& o : opts) arr.push_back(o.toJson());
    j["opts"] = std::move(arr);
  }
  return j;
}

QString AweModel::encode() const { return json::dump(toJson()); }

std::optional<AwesModel> AwesModel::decode(const QString& text, QString* error) {
  // Empty text gives an empty list instead of a parse error; any other text must parse and be an
  // array of items, or the result is nullopt.
  if (text.isEmpty()) return AwesModel{};
  auto doc = json::parse(text, error);
  if (!doc) return std::nullopt;
  return fromJson(*doc, error);
}

std::optional<AwesModel> AwesModel::fromJson(const nlohmann::ordered_json& json,
                                             QString* error) {
  return json::guarded(
      [&] {
        json::requireArray(json, "items");
        AwesModel m;
        m.list = json::readList<AweModel, QList<AweModel>>(json, "items");
        return m;
      },
      error);
}

nlohmann::ordered_json AwesModel::toJson() const {
  auto arr = nlohmann::ordered_json::array();
  for (const auto& a : list) arr.push_back(a.toJson());
  return arr;
}

QString AwesModel::encode() const { return json::dump(toJson()); }

}  // namespace qor
