// Form validators and the text tests behind them.
//
// Regular expressions follow the ECMAScript rules: matching runs over UTF-16
// code units, `\w` is an ASCII letter, digit or "_", `\s` any ECMAScript white
// space or line terminator, `\d` an ASCII digit; matching is case-sensitive.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace qor {

// Answers the message to show for a field's text, or nothing when it passes.
using Validator = std::function<std::optional<QString>(const QString&)>;

// The lower bound of valRequired and how its texts are chosen.
struct LengthRule {
  int min = 3;
  // Blanks around the text do not count.
  bool trimmed = false;
  // A field's own messages; an empty one keeps the translated message.
  QString required = {};
  QString tooShort = {};
  QString tooLong = {};
};

// Required text of `rule.min` to `max` UTF-16 code units. Messages, in order
// of the tests: "validator_required" (empty), "validator_min" with size
// `rule.min` (shorter), "validator_max" with size `max` (longer than max),
// each unless the rule names its own. They are looked up when the validator
// is made.
//
//   valRequired(20)                                   // 3 to 20
//   valRequired(20, {.min = 2})                       // 2 to 20
Validator valRequired(int max, LengthRule rule = {});

// 9 to 16 characters of digits, an optional leading "+" and bracketed area
// code, and separators ("-", ".", "/", white space).
bool isPhone(const QString& text);
// name@domain.suffix (the character before the suffix may be any character).
bool isEmail(const QString& text);
// An account typed as a phone number, as it is sent and looked up: without
// the blanks around and inside it (" 139 0000 0197 " is "13900000197");
// none when the text without its blanks is no phone number (an e-mail
// address, say), which then goes as the caller takes it.
std::optional<QString> phoneDigits(const QString& text);
// Looks like one JSON object with braces nested at most three deep, with only
// white space around it on its lines. Does not parse the JSON.
bool isJson(const QString& text);

// Whether the ECMAScript regular expression `pattern` (case-sensitive,
// single-line) finds a match in `text`. An invalid pattern gives false.
bool hasMatch(const QString& text, const QString& pattern);

}  // namespace qor
