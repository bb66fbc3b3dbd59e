/*
 * Turns JSON members and loose text into C++ values, with a default or none where the content does
 * not fit. Lookups go through member, and the typed readers take the pointer it gives: they use a
 * JSON value directly when its kind fits and otherwise parse its text form with parseReal or
 * parseInteger. Rounding and truncating both end in inRange, which guards the cast to 64 bits. No
 * state is shared, but the pointers from member and firstMember point into the caller's object and
 * must not outlive it.
 */
#include "data/wire/wire_values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "data/text_form.h"
#include "json/json_text.h"

namespace app::wire {

namespace {

// A plain ASCII test: std::isdigit follows the C locale and is undefined for negative char values.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from `at`; gives how many there were.
std::size_t skipDigits(std::string_view text, std::size_t& at) {
  // `at` is moved past the digits for the caller, and a result of 0 means that it did not move.
  std::size_t start = at;
  while (at < text.size() && isDigit(text[at])) ++at;
  return at - start;
}

// Whether `text` (already trimmed, sign removed) is digits with an optional fraction and
// exponent, as a JSON or Dart reader of reals accepts them.
bool isDecimalReal(std::string_view text) {
  std::size_t at = 0;
  std::size_t whole = skipDigits(text, at);
  std::size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    fraction = skipDigits(text, at);
  }
  // One side of the point may be empty but not both: "5." and ".5" pass, "." does not.
  if (whole == 0 && fraction == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
    if (skipDigits(text, at) == 0) return false;
  }
  // Anything left over, as in "12 km", makes the whole text no number.
  return at == text.size();
}

// 2^63, the first value past the int64 range; -2^63 itself is in range.
constexpr double kTwoTo63 = 9223372036854775808.0;

std::optional<std::int64_t> inRange(double whole) {
  // The upper bound is excluded because the largest int64, 2^63 - 1, has no double of its own and
  // rounds to 2^63. Casting a double outside the range would be undefined.
  if (!std::isfinite(whole) || whole < -kTwoTo63 || whole >= kTwoTo63) return std::nullopt;
  return static_cast<std::int64_t>(whole);
}

std::optional<std::int64_t> jsonInteger(const fw::Json& value) {
  // Large unsigned values are caught before the signed read, which would wrap them:
  // 9223372036854775808 gives none, not a negative number.
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  return value.get<std::int64_t>();
}

}  // namespace

// The pointer stays valid only while `object` lives and is not changed.
const fw::Json* member(const fw::Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

const fw::Json* firstMember(const fw::Json& object, std::initializer_list<std::string_view> keys) {
  for (auto key : keys)
    if (const fw::Json* found = member(object, key)) return found;
  return nullptr;
}

std::string textOf(const fw::Json* value) { return value ? fw::textOf(*value) : std::string(); }

std::string text(const fw::Json& object, std::string_view key) { return textOf(member(object, key)); }

std::string firstText(const fw::Json& object, std::initializer_list<std::string_view> keys) {
  return textOf(firstMember(object, keys));
}

std::optional<std::string> optionalText(const fw::Json& object, std::string_view key) {
  const fw::Json* value = member(object, key);
  if (!value) return std::nullopt;
  return fw::textOf(*value);
}

std::optional<std::string> nullableText(const fw::Json& object, std::string_view key) {
  const fw::Json* value = member(object, key);
  if (!value) return std::nullopt;
  std::string trimmed = trimmedText(fw::textOf(*value));
  // A text of blanks gives none here, while optionalText would give the blanks.
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::optional<std::string> stringOrNone(const fw::Json& object, std::string_view key) {
  const fw::Json* value = member(object, key);
  // The number 5 gives none here, while optionalText would give "5".
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<double> parseReal(std::string_view raw) {
  std::string text = trimmedText(raw);
  std::string_view body(text);
  bool negative = false;
  // The sign is taken off first because from_chars accepts no leading '+'. A second sign, as in
  // "+-5", then fails the digit check.
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body == "Infinity") return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (body == "NaN") return std::numeric_limits<double>::quiet_NaN();
  // Keeps out spellings that from_chars would take by itself, such as "inf" and "nan".
  if (!isDecimalReal(body)) return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  // Out of range still has a value in the JSON sense: an overflow is infinite, an
  // underflow zero.
  if (error == std::errc::result_out_of_range) {
    auto exponent = body.find_first_of("eE");
    // The character after the mark exists, since isDecimalReal asked for digits there. So 1e-400
    // becomes 0 and 1e400 infinite.
    bool tiny = exponent != std::string_view::npos && body[exponent + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (error != std::errc() || end != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<std::int64_t> parseInteger(std::string_view raw) {
  std::string text = trimmedText(raw);
  std::string_view body(text);
  const bool plus = !body.empty() && body.front() == '+';
  if (plus) body.remove_prefix(1);
  // Once a '+' is removed, no other sign may follow: "++5" and "+-5" give none.
  if (body.empty() || body.front() == '+' || (plus && body.front() == '-')) return std::nullopt;
  // A '-' stays in the text because from_chars reads it, which lets the lowest int64 be parsed
  // without overflow.
  std::size_t digitsAt = body.front() == '-' ? 1 : 0;
  if (digitsAt == body.size()) return std::nullopt;
  for (std::size_t i = digitsAt; i < body.size(); ++i)
    if (!isDigit(body[i])) return std::nullopt;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  // Too many digits end here as an out-of-range error and give none, not a clamped value.
  if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
  return value;
}

std::optional<double> realOf(const fw::Json* value) {
  if (!value) return std::nullopt;
  if (value->is_number()) return value->get<double>();
  // The string "12.5" is read as 12.5, while true becomes the text "true" and gives none.
  return parseReal(fw::textOf(*value));
}

std::optional<double> nullableDouble(const fw::Json& object, std::string_view key) {
  return realOf(member(object, key));
}

std::optional<std::int64_t> integerOf(const fw::Json* value) {
  if (!value) return std::nullopt;
  // The test holds for signed and unsigned JSON integers alike; jsonInteger tells them apart.
  if (value->is_number_integer()) return jsonInteger(*value);
  return parseInteger(fw::textOf(*value));
}

std::optional<std::int64_t> nullableInt(const fw::Json& object, std::string_view key) {
  return integerOf(member(object, key));
}

std::optional<std::int64_t> truncatedIntegerOf(const fw::Json* value) {
  // Only a JSON real is truncated. The number 2.7 gives 2, but the string "2.7" goes on to
  // parseInteger and gives none.
  if (value && value->is_number_float()) return truncateToInteger(value->get<double>());
  return integerOf(value);
}

std::optional<std::int64_t> roundedIntegerOf(const fw::Json* value) {
  // The number 2.5 gives 3, while the string "2.5" gives none.
  if (value && value->is_number_float()) return roundHalfAway(value->get<double>());
  return integerOf(value);
}

std::optional<std::int64_t> roundHalfAway(double value) {
  // std::round is defined as halves away from zero whatever the rounding mode, unlike
  // printf's or nearbyint's halves to even.
  return inRange(std::round(value));
}

std::optional<std::int64_t> truncateToInteger(double value) { return inRange(std::trunc(value)); }

bool flag(const fw::Json& object, std::string_view key) {
  const fw::Json* value = member(object, key);
  // The number 1 and the string "true" both count as false.
  return value && value->is_boolean() && value->get<bool>();
}

fw::Json objectOr(const fw::Json& object, std::string_view key) {
  const fw::Json* value = member(object, key);
  // Gives a copy, so unlike the pointer from member it may outlive `object`.
  return value && value->is_object() ? *value : fw::Json::object();
}

bool hasObject(const fw::Json& object, std::string_view key) {
  const fw::Json* value = member(object, key);
  return value && value->is_object();
}

}  // namespace app::wire
