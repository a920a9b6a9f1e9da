// Reading and writing the JSON documents that records keep in string fields.
//
// Readers here throw `ModelError` on a value of the wrong type; the models
// catch it at their public entry points (fromJson / decode), so no exception
// leaves a model.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

namespace qor::json {

using Json = nlohmann::ordered_json;

// Documents nested deeper than this are refused when read: copying and
// writing a JSON value recurse once per level.
inline constexpr int kMaxDepth = 128;

class ModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses UTF-8 JSON text. On failure yields nullopt and, when given, sets
// *error. Never throws.
std::optional<Json> parse(const QString& text, QString* error = nullptr);

// Compact JSON text (no spaces), UTF-8, non-ASCII kept as is. Never throws.
QString dump(const Json& value);

// The value under `key` of an object, or nullptr when the key is missing or
// holds null (both read as "not given").
const Json* find(const Json& obj, const char* key);

// Typed reads of object members. Missing or null gives the default / nullopt;
// any other type throws ModelError naming the key.
QString text(const Json& obj, const char* key, const QString& def = {});
std::optional<QString> optText(const Json& obj, const char* key);
qint64 integer(const Json& obj, const char* key, qint64 def = 0);
std::optional<qint64> optInteger(const Json& obj, const char* key);
std::optional<bool> optBool(const Json& obj, const char* key);
// The array under `key`, or nullptr when missing or null.
const Json* optArray(const Json& obj, const char* key);
// The object under `key`, or nullptr when missing or null.
const Json* optObject(const Json& obj, const char* key);

// Throws ModelError when `value` is not an object; `what` names it.
void requireObject(const Json& value, const std::string& what);
void requireArray(const Json& value, const std::string& what);

inline std::string utf8(const QString& s) { return s.toStdString(); }

// Runs `read` (which may throw ModelError or a JSON exception) and turns a
// failure into nullopt with *error set.
template <class F>
auto guarded(F&& read, QString* error) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const std::exception& e) {
    if (error) *error = QString::fromUtf8(e.what());
    return std::nullopt;
  }
}

// Reads every element of an array with a reader of the form
// `std::optional<T> fromJson(const Json&, QString*)`, prefixing a failure
// with the element's position.
template <class T, class List>
List readList(const Json& array, const std::string& what) {
  List out;
  out.reserve(static_cast<qsizetype>(array.size()));
  std::size_t i = 0;
  for (const auto& el : array) {
    QString err;
    auto v = T::fromJson(el, &err);
    if (!v) throw ModelError(what + "[" + std::to_string(i) + "]: " + err.toStdString());
    out.push_back(std::move(*v));
    ++i;
  }
  return out;
}

}  // namespace qor::json
