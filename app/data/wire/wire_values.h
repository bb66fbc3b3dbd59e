#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

// The value rules that every shared model reader is built from. None of them fails on
// content: a member that is absent, null or of another kind takes the rule's default.
// "Present" means present and not null throughout, so a chain "a, else b" falls through
// a null "a".
namespace app::wire {

// The member, or nullptr when it is absent or null (or `object` is no object).
const fw::Json* member(const fw::Json& object, std::string_view key);
// The first of `keys` whose member is present.
const fw::Json* firstMember(const fw::Json& object, std::initializer_list<std::string_view> keys);

// The text form: a string as it is, a number in its locale-free decimal form, a truth
// value as "true"/"false"; empty for nullptr.
std::string textOf(const fw::Json* value);
std::string text(const fw::Json& object, std::string_view key);
std::string firstText(const fw::Json& object, std::initializer_list<std::string_view> keys);
// None when absent, else the text form.
std::optional<std::string> optionalText(const fw::Json& object, std::string_view key);
// None when absent; otherwise the text form trimmed, none when that is empty.
std::optional<std::string> nullableText(const fw::Json& object, std::string_view key);
// The member when it is a JSON string, untouched; none for anything else.
std::optional<std::string> stringOrNone(const fw::Json& object, std::string_view key);

// A text that is a decimal number and nothing else (white space around it is allowed):
// an optional sign, digits with an optional fraction and exponent, or "Infinity"/"NaN".
// Never follows the process locale.
std::optional<double> parseReal(std::string_view text);
// Optional sign and decimal digits only; none when it does not fit 64 bits.
std::optional<std::int64_t> parseInteger(std::string_view text);

// A JSON number as a real; otherwise the text form parsed; none when it does not parse.
std::optional<double> realOf(const fw::Json* value);
std::optional<double> nullableDouble(const fw::Json& object, std::string_view key);
// A JSON integer as it is; otherwise the text form parsed as an integer (so a real such
// as 2015.0 gives none).
std::optional<std::int64_t> integerOf(const fw::Json* value);
std::optional<std::int64_t> nullableInt(const fw::Json& object, std::string_view key);
// A JSON integer as it is; another number truncated toward zero; otherwise the text
// form parsed as an integer; none when absent or unreadable.
std::optional<std::int64_t> truncatedIntegerOf(const fw::Json* value);
// A JSON integer as it is; another number rounded, halves away from zero; otherwise the
// text form parsed as an integer; none when absent or unreadable.
std::optional<std::int64_t> roundedIntegerOf(const fw::Json* value);

// The nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3); none for a value
// that is not finite or does not fit 64 bits.
std::optional<std::int64_t> roundHalfAway(double value);
// Toward zero; none for a value that is not finite or does not fit 64 bits.
std::optional<std::int64_t> truncateToInteger(double value);

// True only for the JSON value true.
bool flag(const fw::Json& object, std::string_view key);
// The member when it is a JSON object, else an empty object.
fw::Json objectOr(const fw::Json& object, std::string_view key);
// True when the member is present and a JSON object.
bool hasObject(const fw::Json& object, std::string_view key);

}  // namespace app::wire
