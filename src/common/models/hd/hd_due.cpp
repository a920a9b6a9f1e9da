#include "common/models/hd/hd_due.h"

#include "common/models/json_util.h"

#include <cstdint>
#include <limits>

namespace qor {

std::optional<HdDueModel> HdDueModel::decode(const QString& text, QString* error) {
  if (text.isEmpty()) return HdDueModel{};
  auto doc = json::parse(text, error);
  if (!doc) return std::nullopt;
  return fromJson(*doc, error);
}

std::optional<HdDueModel> HdDueModel::fromJson(const nlohmann::ordered_json& json,
                                               QString* error) {
  return json::guarded(
      [&] {
        json::requireObject(json, "document");
        HdDueModel d;
        d.user = HDUserModel{};
        if (const auto* u = json::optObject(json, "user")) {
          QString err;
          d.user = HDUserModel::fromJson(*u, &err);
          if (!d.user) throw json::ModelError("user: " + err.toStdString());
        }
        if (const auto* l = json::optArray(json, "lib"))
          d.lib = json::readList<AweModel, QList<AweModel>>(*l, "lib");
        return d;
      },
      error);
}

}  // namespace qor

namespace qor {
namespace {

// Reads a Due event by event, keeping the person's fields and nothing else.
class PersonReader {
 public:
  using Json = nlohmann::ordered_json;
  HdDueModel out;
  std::string error;

  bool null() { return scalar(Kind::null); }
  bool boolean(bool) { return scalar(Kind::other); }
  bool number_integer(Json::number_integer_t v) {
    _int = v;
    return scalar(Kind::integer);
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    if (v > std::uint64_t(std::numeric_limits<qint64>::max())) return scalar(Kind::outOfRange);
    _int = qint64(v);
    return scalar(Kind::integer);
  }
  bool number_float(Json::number_float_t, const std::string&) { return scalar(Kind::other); }
  bool string(std::string& v) {
    _text = &v;
    return scalar(Kind::text);
  }
  bool binary(Json::binary_t&) { return scalar(Kind::other); }
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& k) {
    if (_depth == 1) _top = k;
    else if (_depth == 2 && _inUser) _field = k;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error = e.what();
    return false;
  }

 private:
  enum class Kind { null, integer, outOfRange, text, other, container };
  int _depth = 0;
  bool _inUser = false;
  std::string _top, _field;
  qint64 _int = 0;
  const std::string* _text = nullptr;

  bool fail(std::string why) {
    error = std::move(why);
    return false;
  }
  static std::string quoted(const std::string& k) { return "\"" + k + "\""; }

  // A value under a top-level key; false stops the reading.
  bool topValue(Kind kind, bool object) {
    if (_top == "user") {
      if (kind == Kind::null) {
        out.user = HDUserModel{};
        return true;
      }
      if (kind != Kind::container || !object) return fail("\"user\" must be an object");
      out.user = HDUserModel{};
      _inUser = true;
      return true;
    }
    if (_top == "lib" && kind != Kind::null && (kind != Kind::container || object))
      return fail("\"lib\" must be an array");
    return true;
  }

  bool userValue(Kind kind) {
    HDUserModel& u = *out.user;
    std::optional<qint64>* number = nullptr;
    std::optional<QString>* text = nullptr;
    if (_field == "uid") number = &u.uid;
    else if (_field == "gender") number = &u.gender;
    else if (_field == "birth") number = &u.birth;
    else if (_field == "idtp") number = &u.idtp;
    else if (_field == "acct") text = &u.acct;
    else if (_field == "nick") text = &u.nick;
    else if (_field == "ship") text = &u.ship;
    else if (_field == "name") text = &u.name;
    else if (_field == "idno") text = &u.idno;
    else if (_field == "addr") text = &u.addr;
    else return true;  // other keys are ignored
    if (kind == Kind::null) {
      if (number) number->reset();
      else text->reset();
      return true;
    }
    if (number) {
      if (kind == Kind::integer) {
        *number = _int;
        return true;
      }
      return fail("user: " + quoted(_field) +
                  (kind == Kind::outOfRange ? " must be an integer in range" : " must be an integer"));
    }
    if (kind != Kind::text) return fail("user: " + quoted(_field) + " must be text");
    *text = QString::fromUtf8(_text->data(), qsizetype(_text->size()));
    return true;
  }

  bool scalar(Kind kind) {
    if (_depth == 0) return fail("document must be an object");
    if (_depth == 1) return topValue(kind, false);
    if (_depth == 2 && _inUser) return userValue(kind);
    return true;
  }

  bool open(bool object) {
    if (_depth >= json::kMaxDepth) return fail("JSON nested too deeply");
    if (_depth == 0 && !object) return fail("document must be an object");
    if (_depth == 1 && !topValue(Kind::container, object)) return false;
    if (_depth == 2 && _inUser && !userValue(Kind::container)) return false;
    ++_depth;
    return true;
  }

  bool close() {
    --_depth;
    if (_depth == 1) _inUser = false;
    return true;
  }
};

}  // namespace

std::optional<HdDueModel> HdDueModel::decodePerson(std::string_view utf8, QString* error) {
  if (utf8.empty()) return HdDueModel{};
  PersonReader r;
  bool ok = false;
  try {
    ok = nlohmann::ordered_json::sax_parse(utf8.data(), utf8.data() + utf8.size(), &r);
  } catch (const std::exception& e) {
    r.error = e.what();
  }
  if (!ok) {
    if (error) *error = QString::fromStdString(r.error.empty() ? "not JSON" : r.error);
    return std::nullopt;
  }
  if (!r.out.user) r.out.user = HDUserModel{};  // an object without "user"
  return std::move(r.out);
}

}  // namespace qor
