#include "common/models/hd/hd_due.h"

#include "common/models/json_util.h"

#include <charconv>
#include <cstdint>
#include <cstring>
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
// A key given twice is read as the full reader reads it, by its last value:
// a wrong value is only held against the document once nothing after it
// replaced it, so the verdict waits for the end of the text.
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

  // After the whole text was read: the wrong values that were left, in the
  // order the full reader checks them (the person, its fields, the items).
  bool verdict() {
    if (!_userError.empty()) return fail(_userError);
    for (const std::string& e : _fieldErrors)
      if (!e.empty()) return fail(e);
    if (!_libError.empty()) return fail(_libError);
    return true;
  }

 private:
  enum class Kind { null, integer, outOfRange, text, other, container };
  // The person's fields, in the order the full reader reads them.
  enum Field { uid, acct, nick, ship, gender, birth, name, idtp, idno, addr, fieldCount, none };
  int _depth = 0;
  bool _inUser = false;
  std::string _top, _field;
  qint64 _int = 0;
  const std::string* _text = nullptr;
  std::string _userError, _libError;
  std::string _fieldErrors[fieldCount];

  bool fail(std::string why) {
    error = std::move(why);
    return false;
  }
  static std::string quoted(const std::string& k) { return "\"" + k + "\""; }

  // A value under a top-level key.
  void topValue(Kind kind, bool object) {
    if (_top == "user") {
      // Each "user" replaces the one before it, its wrong fields too.
      out.user = HDUserModel{};
      for (std::string& e : _fieldErrors) e.clear();
      _userError.clear();
      if (kind == Kind::null) return;
      if (kind != Kind::container || !object) _userError = "\"user\" must be an object";
      else _inUser = true;
      return;
    }
    if (_top == "lib") {
      _libError.clear();
      if (kind != Kind::null && (kind != Kind::container || object)) _libError = "\"lib\" must be an array";
    }
  }

  void userValue(Kind kind) {
    HDUserModel& u = *out.user;
    Field f = none;
    std::optional<qint64>* number = nullptr;
    std::optional<QString>* text = nullptr;
    if (_field == "uid") number = &u.uid, f = uid;
    else if (_field == "gender") number = &u.gender, f = gender;
    else if (_field == "birth") number = &u.birth, f = birth;
    else if (_field == "idtp") number = &u.idtp, f = idtp;
    else if (_field == "acct") text = &u.acct, f = acct;
    else if (_field == "nick") text = &u.nick, f = nick;
    else if (_field == "ship") text = &u.ship, f = ship;
    else if (_field == "name") text = &u.name, f = name;
    else if (_field == "idno") text = &u.idno, f = idno;
    else if (_field == "addr") text = &u.addr, f = addr;
    else return;  // other keys are ignored
    std::string& wrong = _fieldErrors[f];
    wrong.clear();
    if (kind == Kind::null) {
      if (number) number->reset();
      else text->reset();
      return;
    }
    if (number) {
      if (kind == Kind::integer) *number = _int;
      else
        wrong = "user: " + quoted(_field) +
                (kind == Kind::outOfRange ? " must be an integer in range" : " must be an integer");
      return;
    }
    if (kind != Kind::text) wrong = "user: " + quoted(_field) + " must be text";
    else *text = QString::fromUtf8(_text->data(), qsizetype(_text->size()));
  }

  bool scalar(Kind kind) {
    if (_depth == 0) return fail("document must be an object");
    if (_depth == 1) topValue(kind, false);
    else if (_depth == 2 && _inUser) userValue(kind);
    return true;
  }

  bool open(bool object) {
    if (_depth >= json::kMaxDepth) return fail("JSON nested too deeply");
    if (_depth == 0 && !object) return fail("document must be an object");
    if (_depth == 1) topValue(Kind::container, object);
    else if (_depth == 2 && _inUser) userValue(Kind::container);
    ++_depth;
    return true;
  }

  bool close() {
    --_depth;
    if (_depth == 1) _inUser = false;
    return true;
  }
};

// The quick way through a Due: a strict reading of the JSON text that reads
// the value of each top-level "user" as PersonReader does and steps over
// everything else without building it. It answers only for text that is
// certainly well-formed and read alike by the full reader; anything it is
// not sure of (escapes in keys, \u escapes, exponents, very long numbers, a
// byte order mark, errors of any kind) it leaves to the full reader, which
// also gives the error's text.
class QuickDue {
 public:
  explicit QuickDue(std::string_view s)
      : _p(reinterpret_cast<const unsigned char*>(s.data())), _end(_p + s.size()) {}

  // The person, or none when the full reader must decide.
  std::optional<HdDueModel> read() {
    HdDueModel out;
    out.user = HDUserModel{};
    ws();
    if (!take('{')) return std::nullopt;
    ws();
    if (!take('}')) {
      while (true) {
        std::string_view key;
        bool escaped = false;
        if (!string(&key, &escaped) || escaped) return std::nullopt;
        ws();
        if (!take(':')) return std::nullopt;
        ws();
        if (key == "lib" && !(peek('[') || peek('n'))) return std::nullopt;
        if (key == "user") {
          if (!user(&*out.user)) return std::nullopt;
        } else if (!value(1)) {
          return std::nullopt;
        }
        ws();
        if (take('}')) break;
        if (!take(',')) return std::nullopt;
        ws();
      }
    }
    ws();
    if (_p != _end) return std::nullopt;
    return out;
  }

 private:
  const unsigned char* _p;
  const unsigned char* _end;

  bool peek(unsigned char c) const { return _p < _end && *_p == c; }
  bool take(unsigned char c) {
    if (!peek(c)) return false;
    ++_p;
    return true;
  }
  void ws() {
    while (_p < _end && (*_p == ' ' || *_p == '\t' || *_p == '\n' || *_p == '\r')) ++_p;
  }
  bool in(std::size_t k, unsigned char lo, unsigned char hi) const {
    return _p + k < _end && _p[k] >= lo && _p[k] <= hi;
  }
  // One well-formed UTF-8 sequence of two to four bytes at _p.
  bool multibyte() {
    const unsigned char b = *_p;
    std::size_t n = 0;
    if (b >= 0xC2 && b <= 0xDF) n = in(1, 0x80, 0xBF) ? 2 : 0;
    else if (b == 0xE0) n = in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF)
      n = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    else if (b == 0xED) n = in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
    else if (b == 0xF0) n = in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    else if (b >= 0xF1 && b <= 0xF3)
      n = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    else if (b == 0xF4) n = in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    _p += n;
    return n != 0;
  }
  // A string; *text is what lies between the quotes, *escaped whether it
  // holds an escape.
  bool string(std::string_view* text, bool* escaped) {
    if (!take('"')) return false;
    const unsigned char* from = _p;
    while (_p < _end) {
      const unsigned char c = *_p;
      if (c == '"') {
        if (text) *text = std::string_view(reinterpret_cast<const char*>(from), std::size_t(_p - from));
        ++_p;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        *escaped = true;
        if (!in(1, 0, 0xFF)) return false;
        switch (_p[1]) {
          case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
            _p += 2;
            continue;
          default:
            return false;  // \u and anything else: the full reader's
        }
      }
      if (c < 0x80) ++_p;
      else if (!multibyte()) return false;
    }
    return false;
  }
  bool digits() {
    const unsigned char* from = _p;
    while (_p < _end && *_p >= '0' && *_p <= '9') ++_p;
    return _p != from;
  }
  bool number() {
    const unsigned char* from = _p;
    take('-');
    if (take('0')) {
      if (peek('0') || in(0, '1', '9')) return false;
    } else if (!digits()) {
      return false;
    }
    if (take('.') && !digits()) return false;
    if (peek('e') || peek('E')) return false;  // may not fit a double: the full reader's
    return _p - from <= 300;                    // nor may a number this long
  }
  bool word(std::string_view w) {
    if (std::size_t(_end - _p) < w.size() || std::memcmp(_p, w.data(), w.size()) != 0) return false;
    _p += w.size();
    return true;
  }
  // An integer that fits qint64.
  bool integer(std::optional<qint64>* v) {
    const unsigned char* from = _p;
    if (!number()) return false;
    qint64 n = 0;
    const auto* b = reinterpret_cast<const char*>(from);
    const auto* e = reinterpret_cast<const char*>(_p);
    const auto r = std::from_chars(b, e, n);
    if (r.ec != std::errc() || r.ptr != e) return false;  // a fraction, or out of range
    *v = n;
    return true;
  }
  // The value of "user": the person's fields as PersonReader reads them
  // (null gives a person with every field none; other keys are stepped over).
  bool user(HDUserModel* u) {
    *u = HDUserModel{};
    if (peek('n')) return word("null");
    if (!take('{')) return false;
    ws();
    if (take('}')) return true;
    while (true) {
      std::string_view key;
      bool escaped = false;
      if (!string(&key, &escaped) || escaped) return false;
      ws();
      if (!take(':')) return false;
      ws();
      std::optional<qint64>* number = nullptr;
      std::optional<QString>* text = nullptr;
      if (key == "uid") number = &u->uid;
      else if (key == "gender") number = &u->gender;
      else if (key == "birth") number = &u->birth;
      else if (key == "idtp") number = &u->idtp;
      else if (key == "acct") text = &u->acct;
      else if (key == "nick") text = &u->nick;
      else if (key == "ship") text = &u->ship;
      else if (key == "name") text = &u->name;
      else if (key == "idno") text = &u->idno;
      else if (key == "addr") text = &u->addr;
      if (!number && !text) {
        if (!value(2)) return false;
      } else if (peek('n')) {
        if (!word("null")) return false;
        if (number) number->reset();
        else text->reset();
      } else if (number) {
        if (!integer(number)) return false;
      } else {
        std::string_view t;
        bool esc = false;
        if (!string(&t, &esc) || esc) return false;
        *text = QString::fromUtf8(t.data(), qsizetype(t.size()));
      }
      ws();
      if (take('}')) return true;
      if (!take(',')) return false;
      ws();
    }
  }
  // A value inside `depth` open containers.
  bool value(int depth) {
    if (_p >= _end) return false;
    switch (*_p) {
      case '"': {
        bool escaped = false;
        return string(nullptr, &escaped);
      }
      case '{':
      case '[': {
        if (depth >= json::kMaxDepth) return false;
        const bool object = *_p == '{';
        const unsigned char close = object ? '}' : ']';
        ++_p;
        ws();
        if (take(close)) return true;
        while (true) {
          if (object) {
            bool escaped = false;
            if (!string(nullptr, &escaped)) return false;
            ws();
            if (!take(':')) return false;
            ws();
          }
          if (!value(depth + 1)) return false;
          ws();
          if (take(close)) return true;
          if (!take(',')) return false;
          ws();
        }
      }
      case 't': return word("true");
      case 'f': return word("false");
      case 'n': return word("null");
      default: return number();
    }
  }
};

}  // namespace

std::optional<HdDueModel> HdDueModel::decodePerson(std::string_view utf8, QString* error) {
  if (utf8.empty()) return HdDueModel{};
  if (auto quick = QuickDue(utf8).read()) return quick;
  PersonReader r;
  bool ok = false;
  try {
    ok = nlohmann::ordered_json::sax_parse(utf8.data(), utf8.data() + utf8.size(), &r);
  } catch (const std::exception& e) {
    r.error = e.what();
  }
  if (ok) ok = r.verdict();
  if (!ok) {
    if (error) *error = QString::fromStdString(r.error.empty() ? "not JSON" : r.error);
    return std::nullopt;
  }
  if (!r.out.user) r.out.user = HDUserModel{};  // an object without "user"
  return std::move(r.out);
}

}  // namespace qor
