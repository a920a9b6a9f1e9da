/*
 * Owner details kept as a JSON object in an organisation's Info text. readInfo is lenient and
 * fills whatever string keys it finds; fromInfo and fromJson are strict, needing an object with
 * all six keys as text, and report the first problem through *error. toJson and encode always
 * write all six keys in a fixed order.
 */
#include "common/models/shop_info.h"

#include "common/models/json_util.h"

namespace qor {

namespace {

// Missing or null throws "is missing" with the key; a non-text value throws from optText, which
// names the key itself.
QString required(const nlohmann::ordered_json& j, const char* key) {
  auto v = json::optText(j, key);
  if (!v) throw json::ModelError(std::string("\"") + key + "\" is missing");
  return *v;
}

}  // namespace

ShopInfoModel ShopInfoModel::readInfo(const QString& text) {
  ShopInfoModel m;
  if (text.isEmpty()) return m;
  const auto doc = json::parse(text);
  // Empty, unparseable or non-object text yields a model with every field empty, never an error.
  if (!doc || !doc->is_object()) return m;
  auto take = [&](const char* key, QString& into) {
    const json::Json* v = json::find(*doc, key);
    // A value that is not a string is skipped rather than thrown on, leaving that field empty.
    if (v && v->is_string()) into = QString::fromStdString(v->get<std::string>());
  };
  take("name", m.name);
  take("owner", m.owner);
  take("addr", m.addr);
  take("idno", m.idno);
  take("idpic", m.idpic);
  take("phone", m.phone);
  return m;
}

std::optional<ShopInfoModel> ShopInfoModel::fromInfo(const QString& text, QString* error) {
  // Rejected before parsing, because an empty text would otherwise fail inside the parser with a
  // less direct message.
  if (text.isEmpty()) {
    if (error) *error = QStringLiteral("empty text");
    return std::nullopt;
  }
  auto doc = json::parse(text, error);
  if (!doc) return std::nullopt;
  return fromJson(*doc, error);
}

std::optional<ShopInfoModel> ShopInfoModel::fromJson(const nlohmann::ordered_json& json,
                                                     QString* error) {
  return json::guarded(
      [&] {
        // Throws for a non-object; guarded turns the throw into nullopt with *error set.
        json::requireObject(json, "owner details");
        ShopInfoModel s;
        // Keys are checked in this order and the first failure ends the read, e.g. {"name":"A"}
        // fails with "\"owner\" is missing".
        s.name = required(json, "name");
        s.owner = required(json, "owner");
        s.addr = required(json, "addr");
        s.idno = required(json, "idno");
        s.idpic = required(json, "idpic");
        s.phone = required(json, "phone");
        return s;
      },
      error);
}

nlohmann::ordered_json ShopInfoModel::toJson() const {
  // Empty fields are still written as "", so the result always has the same six keys.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["name"] = json::utf8(name);
  j["owner"] = json::utf8(owner);
  j["addr"] = json::utf8(addr);
  j["idno"] = json::utf8(idno);
  j["idpic"] = json::utf8(idpic);
  j["phone"] = json::utf8(phone);
  return j;
}

QString ShopInfoModel::encode() const { return json::dump(toJson()); }

}  // namespace qor
