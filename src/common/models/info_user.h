// The personal details in a profile's Info: legal name, birth date, identity
// and licence documents, address.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace qor {

struct UserInfo {
  std::optional<QString> name;
  qint64 birth = 0;  // seconds since the epoch
  qint64 idtp = 0;   // kind of identity document
  std::optional<QString> idno;
  std::optional<QString> ida;  // picture of the document's front
  std::optional<QString> idb;  // picture of the document's back
  std::optional<QString> addr;
  qint64 lictp = 0;  // kind of licence
  std::optional<QString> licno;
  std::optional<QString> lica;  // first licence picture
  std::optional<QString> licb;  // second licence picture
  std::optional<QString> licaddr;

  // Never fails: text that is empty, does not look like a JSON object or
  // cannot be read gives the empty record.
  static UserInfo decode(const QString& text);
  static std::optional<UserInfo> fromJson(const nlohmann::ordered_json& json,
                                          QString* error = nullptr);
  // "birth", "idtp", "lictp" always; the texts when not empty.
  nlohmann::ordered_json toJson() const;
  QString encode() const;

  bool operator==(const UserInfo&) const = default;
};

}  // namespace qor
