#include "common/utils/validator.h"

#include "common/i18n/translation.h"

#include <cstdint>
#include <locale>
#include <regex>
#include <string>

namespace qor {

namespace {

// std::regex_traits with the ECMAScript character classes: the library's
// own traits take `\w` and `\s` from the locale instead.
struct EcmaTraits : std::regex_traits<wchar_t> {
  using char_class_type = std::uint32_t;

  enum : char_class_type {
    kDigit = 1u << 0,
    kWord = 1u << 1,
    kSpace = 1u << 2,
    kAlpha = 1u << 3,
    kUpper = 1u << 4,
    kLower = 1u << 5,
    kXdigit = 1u << 6,
    kPunct = 1u << 7,
    kCntrl = 1u << 8,
    kBlank = 1u << 9,
    kPrint = 1u << 10,
    kGraph = 1u << 11,
  };

  // \d, \w, \s (and their upper-case negations, passed in as the same
  // letter), plus the POSIX class names with ASCII meanings.
  template <class It>
  char_class_type lookup_classname(It first, It last, bool /*icase*/ = false) const {
    std::string name;
    for (; first != last; ++first) {
      const auto c = static_cast<char32_t>(*first);
      if (c > 0x7f) return 0;
      name.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    if (name == "d" || name == "digit") return kDigit;
    if (name == "w") return kWord;
    if (name == "s" || name == "space") return kSpace;
    if (name == "alpha") return kAlpha;
    if (name == "alnum") return kAlpha | kDigit;
    if (name == "upper") return kUpper;
    if (name == "lower") return kLower;
    if (name == "xdigit") return kXdigit;
    if (name == "punct") return kPunct;
    if (name == "cntrl") return kCntrl;
    if (name == "blank") return kBlank;
    if (name == "print") return kPrint;
    if (name == "graph") return kGraph;
    return 0;
  }

  // Equivalence classes ([[=a=]]) are not ECMAScript: each character is only
  // equivalent to itself. (The library's version asks the locale's collation
  // for every character tested against a bracket expression.)
  template <class It>
  string_type transform_primary(It first, It last) const {
    return string_type(first, last);
  }

  static bool ecmaSpace(char32_t c) {
    switch (c) {
      case 0x09: case 0x0a: case 0x0b: case 0x0c: case 0x0d: case 0x20:
      case 0xa0: case 0x1680: case 0x2028: case 0x2029: case 0x202f:
      case 0x205f: case 0x3000: case 0xfeff:
        return true;
      default:
        return c >= 0x2000 && c <= 0x200a;
    }
  }

  bool isctype(wchar_t ch, char_class_type f) const {
    const auto c = static_cast<char32_t>(ch);
    const bool digit = c >= '0' && c <= '9';
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    const bool graph = c > 0x20 && c < 0x7f;
    if ((f & kDigit) && digit) return true;
    if ((f & kWord) && (digit || upper || lower || c == '_')) return true;
    if ((f & kSpace) && ecmaSpace(c)) return true;
    if ((f & kAlpha) && (upper || lower)) return true;
    if ((f & kUpper) && upper) return true;
    if ((f & kLower) && lower) return true;
    if ((f & kXdigit) && (digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return true;
    if ((f & kPunct) && graph && !digit && !upper && !lower) return true;
    if ((f & kCntrl) && (c < 0x20 || c == 0x7f)) return true;
    if ((f & kBlank) && (c == ' ' || c == '\t')) return true;
    if ((f & kPrint) && (graph || c == ' ')) return true;
    if ((f & kGraph) && graph) return true;
    return false;
  }
};

using EcmaRegex = std::basic_regex<wchar_t, EcmaTraits>;

// ECMAScript matches over UTF-16 code units, so each unit becomes one
// character (surrogates stay apart, as in ECMAScript without the "u" flag).
std::wstring units(const QString& text) {
  std::wstring w;
  w.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) w.push_back(static_cast<wchar_t>(c.unicode()));
  return w;
}

// Compiles for the breadth-first matcher where the library has it: its stack
// use does not grow with the text, while the depth-first one recurses once
// per character and can exhaust the stack on long input. Patterns with back
// references (none of the fixed ones) need the depth-first matcher.
std::optional<EcmaRegex> compile(const std::wstring& p, bool multiline) {
  auto flags = std::regex_constants::ECMAScript;
  if (multiline) flags |= std::regex_constants::multiline;
  EcmaRegex re;
  re.imbue(std::locale::classic());
#ifdef __GLIBCXX__
  try {
    re.assign(p, flags | std::regex_constants::__polynomial);
    return re;
  } catch (const std::exception&) {
    // fall through: back references, or an invalid pattern
  }
#endif
  try {
    re.assign(p, flags);
    return re;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool search(const EcmaRegex& re, const std::wstring& text) {
  try {
    return std::regex_search(text, re);
  } catch (const std::exception&) {
    return false;
  }
}

constexpr const wchar_t* kPhonePattern = LR"(^[+]*[(]{0,1}[0-9]{1,4}[)]{0,1}[-\s./0-9]*$)";
constexpr const wchar_t* kEmailPattern = LR"(^\w+([-+.]\w+)*@\w+([-.]\w+)*.\w+([-.]\w+)*$)";
constexpr const wchar_t* kJsonPattern =
    LR"(^[\s\n]*\{(?:[^{}]|\{(?:[^{}]|\{[^{}]*\})*\})*\}[\s\n]*$)";

// The fixed expressions, compiled once (they are valid, so never none).
const std::optional<EcmaRegex>& phoneRegex() {
  static const auto re = compile(kPhonePattern, false);
  return re;
}
const std::optional<EcmaRegex>& emailRegex() {
  static const auto re = compile(kEmailPattern, false);
  return re;
}
const std::optional<EcmaRegex>& jsonRegex() {
  static const auto re = compile(kJsonPattern, true);
  return re;
}

}  // namespace

Validator valRequired(int max, LengthRule rule) {
  auto pick = [](const QString& own, const QString& key, const QString& size) {
    if (!own.isEmpty()) return own;
    if (size.isEmpty()) return trKey(key);
    return trKey(key, {{QStringLiteral("size"), size}});
  };
  const QString required = pick(rule.required, QStringLiteral("validator_required"), {});
  const QString tooShort =
      pick(rule.tooShort, QStringLiteral("validator_min"), QString::number(rule.min));
  const QString tooLong = pick(rule.tooLong, QStringLiteral("validator_max"), QString::number(max));
  const int min = rule.min;
  const bool trimmed = rule.trimmed;
  return [=](const QString& input) -> std::optional<QString> {
    const QString text = trimmed ? input.trimmed() : input;
    if (text.isEmpty()) return required;
    if (text.size() < min) return tooShort;
    if (text.size() > max) return tooLong;
    return std::nullopt;
  };
}

bool hasMatch(const QString& text, const QString& pattern) {
  auto re = compile(units(pattern), false);
  return re && search(*re, units(text));
}

bool isPhone(const QString& text) {
  if (text.size() < 9 || text.size() > 16) return false;
  const auto& re = phoneRegex();
  return re && search(*re, units(text));
}

std::optional<QString> phoneDigits(const QString& text) {
  QString compact;
  compact.reserve(text.size());
  for (const QChar ch : text)
    if (!ch.isSpace()) compact.append(ch);
  if (!isPhone(compact)) return std::nullopt;
  return compact;
}

bool isEmail(const QString& text) {
  const auto& re = emailRegex();
  return re && search(*re, units(text));
}

bool isJson(const QString& text) {
  const auto& re = jsonRegex();
  if (!re) return false;
  // The library treats only "\n" and "\r" as line breaks for ^ and $;
  // ECMAScript also has U+2028 and U+2029. Every part of this pattern treats
  // the four alike, so the two are matched as "\n".
  std::wstring w = units(text);
  for (auto& c : w)
    if (c == 0x2028 || c == 0x2029) c = L'\n';

  // A plain search tries the expression at every line start and lets the
  // leading white space run to its end each time: quadratic in blank lines.
  // From a line start the expression can only continue at the first
  // character that is not white space, and only if that is "{"; line starts
  // in the same run of white space lead to the same "{". So it is tried once
  // per such "{", from a line start before it, and anchored there.
  const std::size_t n = w.size();
  std::size_t lineStart = 0;
  std::size_t brace = 0;  // the first character at or after lineStart that is not white space
  bool known = false;
  std::size_t tried = n;  // the "{" last tried
  while (true) {
    if (!known || brace < lineStart) {
      known = true;
      brace = lineStart;
      while (brace < n && EcmaTraits::ecmaSpace(static_cast<char32_t>(w[brace]))) ++brace;
    }
    if (brace < n && w[brace] == L'{' && brace != tried) {
      tried = brace;
      try {
        std::match_results<std::wstring::const_iterator> m;
        if (std::regex_search(w.cbegin() + static_cast<std::ptrdiff_t>(lineStart), w.cend(), m, *re,
                              std::regex_constants::match_continuous))
          return true;
      } catch (const std::exception&) {
        return false;
      }
    }
    std::size_t next = lineStart;
    while (next < n && w[next] != L'\n' && w[next] != L'\r') ++next;
    if (next >= n) return false;
    lineStart = next + 1;
  }
}

}  // namespace qor
