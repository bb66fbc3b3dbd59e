#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "json/json.h"

// Lenient number readers: none when a value is absent, null or unreadable, never a
// failure. Texts are read as decimal numbers and never follow the process locale. The
// `…Of` readers take a value (a list element, or what `member`/`firstMember` found:
// nullptr reads as absent); the others read a member as `member` does.
namespace fw::json {

// A number or the text of one.
// A JSON number as a real; otherwise the text form read as a decimal number (white space
// around it allowed: an optional sign, digits with an optional fraction and exponent, or
// "Infinity"/"NaN").
std::optional<double> realOf(const Json* value);
std::optional<double> optionalReal(const Json& object, std::string_view key);
// A JSON integer as it is; otherwise the text form read as a decimal integer (optional
// sign and digits only), so that a real such as 2015.0 gives none; none when it does not
// fit 64 bits.
std::optional<std::int64_t> integerOf(const Json* value);
std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view key);
// As integerOf, but another JSON number is truncated toward zero.
std::optional<std::int64_t> truncatedIntegerOf(const Json* value);
std::optional<std::int64_t> optionalTruncatedInteger(const Json& object, std::string_view key);
// As integerOf, but another JSON number is rounded, halves away from zero.
std::optional<std::int64_t> roundedIntegerOf(const Json* value);
// As realOf, but "NaN" and the infinities are none: for the counts and measures of a
// report, where a value that is no finite number is no value.
std::optional<double> finiteRealOf(const Json* value);
std::optional<double> optionalFiniteReal(const Json& object, std::string_view key);
// The finite real rounded, halves away from zero, and held to the range of int; 0 when
// there is none.
int roundedInt(const Json& object, std::string_view key);

// JSON numbers only: a numeric text, a truth value or anything else is none (or 0 for the
// readers without `optional`).
// Any JSON number as a real.
std::optional<double> optionalNumber(const Json& object, std::string_view key);
double number(const Json& object, std::string_view key);
// A JSON integer as it is, a real truncated toward zero when it is finite and fits 64 bits.
std::optional<std::int64_t> optionalTruncatedNumber(const Json& object, std::string_view key);
std::int64_t truncatedNumber(const Json& object, std::string_view key);
// As optionalTruncatedNumber, but a present member that is no JSON number (a text "3"
// included) throws FormatError ("<key> is not a number"), and so does a real beyond 64
// bits ("<key> is out of range"): for a counter that decides the reading of a whole answer.
std::optional<std::int64_t> nullableTruncatedNumber(const Json& object, std::string_view key);
// As optionalNumber, but a present member that is no JSON number (a text "3" included)
// throws FormatError ("<key> is not a number"): for a value that a bridge must send as a
// number.
std::optional<double> nullableNumber(const Json& object, std::string_view key);

// The nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3); none for a value
// that is not finite or does not fit 64 bits.
std::optional<std::int64_t> roundHalfAway(double value);

}  // namespace fw::json
