// One option of a choice item: its id, its text and the branch it jumps to.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace qor {

struct AweOptx {
  QString id;
  QString op;
  std::optional<QString> ex;  // id of the topic the option jumps to

  // Fails (nullopt, *error set) on a value of the wrong type.
  static std::optional<AweOptx> fromJson(const nlohmann::ordered_json& json,
                                         QString* error = nullptr);
  // {"id","op"} always, "ex" when not empty.
  nlohmann::ordered_json toJson() const;
  QString encode() const;

  bool operator==(const AweOptx&) const = default;
};

}  // namespace qor
