// Who a topic applies to: an age range, a gender and "first time only".
// A field that is none does not restrict.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace qor {

struct FilterModel {
  std::optional<QString> age;  // "7-18", "7" or "-18"
  std::optional<bool> gender;  // true male, false female
  std::optional<bool> first;   // true: first time only

  bool isEmpty() const { return (!age || age->isEmpty()) && !gender && !first; }

  static std::optional<FilterModel> fromJson(const nlohmann::ordered_json& json,
                                             QString* error = nullptr);
  // "age" when not empty; "gender" and "first" whenever they are set.
  nlohmann::ordered_json toJson() const;
  QString encode() const;

  bool operator==(const FilterModel&) const = default;
};

}  // namespace qor
