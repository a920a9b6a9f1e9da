#include "common/models/picture_list.h"

#include <string>

namespace qor::pictures {

std::optional<QStringList> fromJson(const json::Json& json, QString* error) {
  return json::guarded(
      [&] {
        QStringList files;
        if (json.is_null()) return files;
        json::requireArray(json, "logos");
        std::size_t i = 0;
        for (const auto& el : json) {
          json::requireObject(el, "logos[" + std::to_string(i) + "]");
          files << json::text(el, "file");
          ++i;
        }
        return files;
      },
      error);
}

std::optional<QStringList> decode(const QString& text, QString* error) {
  const auto json = json::parse(text, error);
  if (!json) return std::nullopt;
  return fromJson(*json, error);
}

json::Json toJson(const QStringList& files) {
  json::Json array = json::Json::array();
  for (const QString& f : files) {
    json::Json j = json::Json::object();
    j["file"] = json::utf8(f);
    array.push_back(std::move(j));
  }
  return array;
}

QString encode(const QStringList& files) { return json::dump(toJson(files)); }

}  // namespace qor::pictures
