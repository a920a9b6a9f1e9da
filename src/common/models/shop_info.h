// The owner details of an organisation, kept in its Info field.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace qor {

struct ShopInfoModel {
  QString name;   // organisation name
  QString owner;  // owner's name
  QString addr;
  QString idno;   // owner's identity document number
  QString idpic;  // picture of the identity document
  QString phone;

  // The owner details of an Info text, each key read on its own: a key that
  // is missing or holds no text stays empty, and so does every key of an
  // empty or unreadable text.
  static ShopInfoModel readInfo(const QString& text);
  // Fails on an empty text, text that is not a JSON object, and an object
  // that lacks one of the six keys or holds a non-text under one.
  static std::optional<ShopInfoModel> fromInfo(const QString& text, QString* error = nullptr);
  static std::optional<ShopInfoModel> fromJson(const nlohmann::ordered_json& json,
                                               QString* error = nullptr);
  // All six keys, always, in the order name, owner, addr, idno, idpic, phone.
  nlohmann::ordered_json toJson() const;
  QString encode() const;

  bool operator==(const ShopInfoModel&) const = default;
};

}  // namespace qor
