// A delivery address: recipient, phone, city and street.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace qor {

struct AddrInfo {
  std::optional<QString> user;  // recipient
  std::optional<QString> mobile;
  std::optional<QString> city;
  std::optional<QString> road;

  // Never fails: text that is empty, does not look like a JSON object (a plain
  // address) or cannot be read gives a record with every field none.
  static AddrInfo decode(const QString& text);
  static std::optional<AddrInfo> fromJson(const nlohmann::ordered_json& json,
                                          QString* error = nullptr);
  // Each key only when its text is not empty.
  nlohmann::ordered_json toJson() const;
  QString encode() const;

  bool operator==(const AddrInfo&) const = default;
};

}  // namespace qor
