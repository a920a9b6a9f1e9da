// A record's stored picture list (a product's or a review's Banner): a JSON
// array of objects whose "file" holds a stored name.
//
//   auto files = pictures::decode(QString::fromStdString(prod.banner()));
//   QString text = pictures::encode({"a.jpg", "b.jpg"});   // [{"file":"a.jpg"},...]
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
json::Json toJson(const QStringList& files);
// That array as text ("[]" for none).
QString encode(const QStringList& files);

}  // namespace qor::pictures
