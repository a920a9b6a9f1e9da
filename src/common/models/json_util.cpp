/*
 * Helpers for reading JSON into models. parse builds a tree with a nesting limit. The typed
 * getters look up a key, treat null as missing and throw ModelError naming the key when the type
 * is wrong. dump writes compact text. The models call these getters inside json::guarded lambdas.
 */
#include "common/models/json_util.h"

#include <limits>

namespace qor::json {

namespace {

std::string quoted(const char* key) { return std::string("\"") + key + "\""; }

// [[noreturn]] lets callers such as optInteger end on this call without a return statement. The
// message reads, for example, "age" must be text.
[[noreturn]] void wrongType(const char* key, const char* expected) {
  throw ModelError(quoted(key) + " must be " + expected);
}

// The library's tree builder, refusing documents nested deeper than
// kMaxDepth: it stops at the first container that would be that deep. (The
// library's parser with a callback would do the same, but it looks through
// the whole enclosing array at the end of each object, which makes an array
// of many objects take quadratic time.)
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  using nlohmann::detail::json_sax_dom_parser<Json>::json_sax_dom_parser;
  bool tooDeep = false;

  bool start_object(std::size_t n) { return _enter() && json_sax_dom_parser::start_object(n); }
  bool start_array(std::size_t n) { return _enter() && json_sax_dom_parser::start_array(n); }
  bool end_object() {
    --_depth;
    return json_sax_dom_parser::end_object();
  }
  bool end_array() {
    --_depth;
    return json_sax_dom_parser::end_array();
  }

 private:
  // Counts open containers. With the depth already at kMaxDepth, the next object or array is
  // refused, so at most kMaxDepth levels nest. Returning false makes sax_parse stop and return
  // false.
  bool _enter() {
    if (_depth >= kMaxDepth) {
      tooDeep = true;
      return false;
    }
    ++_depth;
    return true;
  }
  int _depth = 0;
};

}  // namespace

std::optional<Json> parse(const QString& text, QString* error) {
  const QByteArray bytes = text.toUtf8();
  try {
    Json value;
    DepthLimitedBuilder builder(value);
    // Syntax errors are thrown by the base builder and land in the catch below; a false return
    // here comes from a refused container.
    const bool read = Json::sax_parse(bytes.constData(), bytes.constData() + bytes.size(), &builder);
    if (!read || builder.tooDeep) {
      if (error) *error = QStringLiteral("JSON nested too deeply");
      return std::nullopt;
    }
    return value;
  } catch (const std::exception& e) {
    if (error) *error = QString::fromUtf8(e.what());
    return std::nullopt;
  }
}

QString dump(const Json& value) {
  try {
    // An indent of -1 gives a single line. Invalid UTF-8 inside strings is replaced instead of
    // throwing, and any other exception yields an empty QString.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
  } catch (const std::exception&) {
    return {};
  }
}

const Json* find(const Json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  // A key holding null counts as absent, so every getter below treats "x": null like a missing
  // key.
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

QString text(const Json& obj, const char* key, const QString& def) {
  auto v = optText(obj, key);
  return v ? *v : def;
}

std::optional<QString> optText(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) wrongType(key, "text");
  return QString::fromStdString(v->get_ref<const std::string&>());
}

qint64 integer(const Json& obj, const char* key, qint64 def) {
  auto v = optInteger(obj, key);
  return v ? *v : def;
}

std::optional<qint64> optInteger(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (!v) return std::nullopt;
  // Values above the qint64 maximum, such as 18446744073709551615, are held as unsigned and fail
  // as out of range. Fractions such as 1.5 and booleans fail as not an integer.
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
      wrongType(key, "an integer in range");
    return static_cast<qint64>(u);
  }
  if (v->is_number_integer()) return v->get<std::int64_t>();
  wrongType(key, "an integer");
}

std::optional<bool> optBool(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) wrongType(key, "true or false");
  return v->get<bool>();
}

const Json* optArray(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (v && !v->is_array()) wrongType(key, "an array");
  return v;
}

const Json* optObject(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (v && !v->is_object()) wrongType(key, "an object");
  return v;
}

void requireObject(const Json& value, const std::string& what) {
  // what labels the message, for example "topic must be an object".
  if (!value.is_object()) throw ModelError(what + " must be an object");
}

void requireArray(const Json& value, const std::string& what) {
  if (!value.is_array()) throw ModelError(what + " must be an array");
}

}  // namespace qor::json
