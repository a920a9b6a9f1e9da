/*
 * Reads a stored picture list into its names: null gives an empty list, anything but an array of
 * objects fails, and guarded turns the thrown ModelError into nullopt with *error set.
 */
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
          // The error names the failing position, e.g. "logos[2]".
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

}  // namespace qor::pictures
