// Question items (`AweModel`) and a plain list of them (`AwesModel`, the body
// of a health-data card). Fields are public: the editors change them in place.
#pragma once

#include "common/models/hd/hd_optx.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace qor {

struct AweModel {
  QString id;     // 1-based position within its topic, as text
  qint64 tp = 0;  // AweTp: 0 choice, 1 indicator, 2 text, 3 picture
  QString title;
  // The answers: a JSON array whose values may be texts, numbers or objects
  // ({"file": name} for a picture item). None while not answered.
  std::optional<nlohmann::ordered_json> data;
  std::optional<QString> unit;   // indicator items
  std::optional<QString> range;  // indicator items, e.g. "80-120"
  QList<AweOptx> opts;           // choice items

  // Fails (nullopt, *error set) on a value of the wrong type, "data"
  // included when it is not an array.
  static std::optional<AweModel> fromJson(const nlohmann::ordered_json& json,
                                          QString* error = nullptr);
  // "id", "tp", "title" always; "data" when set (also when empty); "unit",
  // "range" and "opts" when not empty.
  nlohmann::ordered_json toJson() const;
  QString encode() const;

  bool operator==(const AweModel&) const = default;
};

struct AwesModel {
  QList<AweModel> list;

  // "" gives no items; otherwise the text must be a JSON array of item objects.
  static std::optional<AwesModel> decode(const QString& text, QString* error = nullptr);
  static std::optional<AwesModel> fromJson(const nlohmann::ordered_json& json,
                                           QString* error = nullptr);
  nlohmann::ordered_json toJson() const;  // an array, [] when empty
  QString encode() const;

  bool operator==(const AwesModel&) const = default;
};

}  // namespace qor
