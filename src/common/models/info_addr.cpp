#include "common/models/info_addr.h"

#include "common/models/json_util.h"
#include "common/utils/validator.h"

namespace qor {

namespace {

// For text that parsed as one JSON object: true when its braces, counted
// wherever they stand, nest at most three deep and the first "{" is closed by
// the last "}". Such text passes isJson (its expression matches from the
// first line); other text may pass it too, and is asked.
bool bracesClose(const QString& text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n && text.at(i) != QLatin1Char('{')) ++i;
  int depth = 0;
  for (; i < n; ++i) {
    const char16_t c = text.at(i).unicode();
    if (c == u'{') {
      if (++depth > 3) return false;
    } else if (c == u'}' && --depth == 0) {
      break;
    }
  }
  if (i >= n) return false;
  for (++i; i < n; ++i)  // only the white space JSON allows after the object
    if (const char16_t c = text.at(i).unicode(); c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
      return false;
  return true;
}

}  // namespace

AddrInfo AddrInfo::decode(const QString& text) {
  if (text.isEmpty()) return {};
  // The JSON reading is far cheaper than the expression, and both must pass.
  auto doc = json::parse(text);
  if (!doc || !doc->is_object()) return {};
  if (!bracesClose(text) && !isJson(text)) return {};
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
