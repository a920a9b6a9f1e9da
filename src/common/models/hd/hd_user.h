// The person an application serves (read only). Every field may be missing.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace qor {

struct HDUserModel {
  std::optional<qint64> uid;   // the member's user id
  std::optional<QString> acct;
  std::optional<QString> nick;
  std::optional<QString> ship;   // relation of the person to the member
  std::optional<qint64> gender;  // 0 "-", 1 male, 2 female
  std::optional<qint64> birth;   // seconds since the epoch
  std::optional<QString> name;
  std::optional<qint64> idtp;
  std::optional<QString> idno;
  std::optional<QString> addr;

  // Other keys are ignored; fails on a value of the wrong type.
  static std::optional<HDUserModel> fromJson(const nlohmann::ordered_json& json,
                                             QString* error = nullptr);

  bool operator==(const HDUserModel&) const = default;
};

}  // namespace qor
