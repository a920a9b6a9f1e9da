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

// Required text of 3 to `max` UTF-16 code units. Messages, in order of the
// tests: "validator_required" (empty), "validator_min" with size 3 (shorter
// than 3), "validator_max" with size `max` (longer than max). They are looked
// up when the validator is made.
Validator valRequired(int max);

// 9 to 16 characters of digits, an optional leading "+" and bracketed area
// code, and separators ("-", ".", "/", white space).
bool isPhone(const QString& text);
// name@domain.suffix (the character before the suffix may be any character).
bool isEmail(const QString& text);
// Looks like one JSON object with braces nested at most three deep, with only
// white space around it on its lines. Does not parse the JSON.
bool isJson(const QString& text);

// Whether the ECMAScript regular expression `pattern` (case-sensitive,
// single-line) finds a match in `text`. An invalid pattern gives false.
bool hasMatch(const QString& text, const QString& pattern);

}  // namespace qor
