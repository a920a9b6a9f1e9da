// What an application carries in its Due field: the person served and the
// answered items of the application form (read only).
#pragma once

#include "common/models/hd/hd_awe.h"
#include "common/models/hd/hd_user.h"

#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace qor {

struct HdDueModel {
  // None only for an empty document; a document without "user" gives a
  // person with every field none.
  std::optional<HDUserModel> user;
  QList<AweModel> lib;

  // "" gives neither person nor items; otherwise the text must be a JSON
  // object. Fails (nullopt, *error set) on anything else.
  static std::optional<HdDueModel> decode(const QString& text, QString* error = nullptr);
  // Only the person, from UTF-8 text: the whole text must still be a JSON
  // object (fails as decode does otherwise, on a wrong "user" or its fields,
  // and on a "lib" that is not an array), but the items are neither built
  // nor checked: `lib` stays empty. For readers that never show the items.
  static std::optional<HdDueModel> decodePerson(std::string_view utf8, QString* error = nullptr);
  static std::optional<HdDueModel> fromJson(const nlohmann::ordered_json& json,
                                            QString* error = nullptr);

  bool operator==(const HdDueModel&) const = default;
};

}  // namespace qor
