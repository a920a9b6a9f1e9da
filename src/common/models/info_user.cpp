/*
 * Converts a profile's personal details between JSON and UserInfo. decode screens the text with
 * isJson before parsing and turns every failure into a default record. fromJson checks each key's
 * type, and toJson writes the integers always and the texts only when not empty.
 */
#include "common/models/info_user.h"

#include "common/models/json_util.h"
#include "common/utils/validator.h"

namespace qor {

namespace {

// Treats none and empty text alike, so an empty string reads back as none.
void putText(nlohmann::ordered_json& j, const char* key, const std::optional<QString>& v) {
  if (v && !v->isEmpty()) j[key] = json::utf8(*v);
}

}  // namespace

UserInfo UserInfo::decode(const QString& text) {
  if (text.isEmpty() || !isJson(text)) return {};
  auto doc = json::parse(text);
  if (!doc) return {};
  auto info = fromJson(*doc);
  return info ? *info : UserInfo{};
}

std::optional<UserInfo> UserInfo::fromJson(const nlohmann::ordered_json& json, QString* error) {
  return json::guarded(
      [&] {
        json::requireObject(json, "info");
        UserInfo u;
        u.name = json::optText(json, "name");
        // birth, idtp and lictp fall back to json::integer's default when missing or null. A
        // non-integer value fails the whole record, which decode then replaces with the empty one.
        u.birth = json::integer(json, "birth");
        u.idtp = json::integer(json, "idtp");
        u.idno = json::optText(json, "idno");
        u.ida = json::optText(json, "ida");
        u.idb = json::optText(json, "idb");
        u.addr = json::optText(json, "addr");
        u.lictp = json::integer(json, "lictp");
        u.licno = json::optText(json, "licno");
        u.lica = json::optText(json, "lica");
        u.licb = json::optText(json, "licb");
        u.licaddr = json::optText(json, "licaddr");
        return u;
      },
      error);
}

nlohmann::ordered_json UserInfo::toJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  putText(j, "name", name);
  // Written even when zero, so a default record encodes to an object holding these three keys.
  j["birth"] = birth;
  j["idtp"] = idtp;
  putText(j, "idno", idno);
  putText(j, "ida", ida);
  putText(j, "idb", idb);
  putText(j, "addr", addr);
  j["lictp"] = lictp;
  putText(j, "licno", licno);
  putText(j, "lica", lica);
  putText(j, "licb", licb);
  putText(j, "licaddr", licaddr);
  return j;
}

QString UserInfo::encode() const { return json::dump(toJson()); }

}  // namespace qor
