// A record's stored picture list (a product's or a review's Banner): a JSON
// array of objects whose "file" holds a stored name.
//
//   auto files = pictures::decode(QString::fromStdString(prod.banner()));
//
// Only read here: the screens write such a list through LogosInfo (logo.h),
// which keeps each entry's other keys and an unchanged list byte for byte.
#pragma once

#include "common/models/json_util.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qor::pictures {

// The names in list order; null reads as none. Anything else fails (nullopt,
// *error set); an element without "file" gives an empty name.
std::optional<QStringList> fromJson(const json::Json& json, QString* error = nullptr);
// The same from JSON text.
std::optional<QStringList> decode(const QString& text, QString* error = nullptr);

}  // namespace qor::pictures
