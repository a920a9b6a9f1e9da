#include "common/models/info_addr.h"

#include "common/models/json_util.h"
#include "common/utils/validator.h"

namespace qor {

AddrInfo AddrInfo::decode(const QString& text) {
  if (text.isEmpty() || !isJson(text)) return {};
  auto doc = json::parse(text);
  if (!doc) return {};
  auto addr = fromJson(*doc);
  return addr ? *addr : AddrInfo{};
}

std::optional<AddrInfo> AddrInfo::fromJson(const nlohmann::ordered_json& json, QString* error) {
  return json::guarded(
      [&] {
        json::requireObject(json, "address");
        AddrInfo a;
        a.user = json::optText(json, "user");
        a.mobile = json::optText(json, "mobile");
        a.city = json::optText(json, "city");
        a.road = json::optText(json, "road");
        return a;
      },
      error);
}

nlohmann::ordered_json AddrInfo::toJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto [key, v] : {std::pair{"user", &user}, std::pair{"mobile", &mobile},
                        std::pair{"city", &city}, std::pair{"road", &road}}) {
    if (*v && !(*v)->isEmpty()) j[key] = json::utf8(**v);
  }
  return j;
}

QString AddrInfo::encode() const { return json::dump(toJson()); }

}  // namespace qor
