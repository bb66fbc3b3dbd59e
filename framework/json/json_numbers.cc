/*
 * Reads JSON numbers, and for some readers texts that spell one, into doubles and 64-bit integers.
 * A value goes first through a test of its JSON kind; what is not a number is turned into its text
 * form and parsed by parseReal or parseInteger, unless numberMember has already dropped it. Floats
 * bound for an integer are truncated or rounded first and then pass inRange, which guards the
 * cast. The member readers add a lookup to the `Of` readers, so both follow the same rules.
 */
#include "json/json_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "json/format_error.h"
#include "json/json_members.h"
#include "json/json_text.h"
#include "text/trimmed_text.h"

namespace fw::json {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from `at`; gives how many there were.
std::size_t skipDigits(std::string_view text, std::size_t& at) {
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
  // Digits may be missing on one side of the point but not on both: "5." and ".5" pass, "." does
  // not.
  if (whole == 0 && fraction == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    // An exponent needs at least one digit, so "1e" and "1e+" are refused. parseReal relies on
    // this when it looks at the character after the "e".
    if (skipDigits(text, at) == 0) return false;
  }
  return at == text.size();
}

// A text that is a decimal number and nothing else (white space around it is allowed).
std::optional<double> parseReal(std::string_view raw) {
  std::string text = trimmedText(raw);
  std::string_view body(text);
  bool negative = false;
  // std::from_chars takes no leading plus, so the sign is split off here and put back at the end.
  // One sign at most is removed: "+-5" leaves "-5", which isDecimalReal refuses.
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body == "Infinity")
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (body == "NaN") return std::numeric_limits<double>::quiet_NaN();
  // The shape is checked before std::from_chars, which by itself would also accept spellings such
  // as "inf" and "nan".
  if (!isDecimalReal(body)) return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  // Out of range still has a value in the JSON sense: an overflow is infinite, an
  // underflow zero.
  if (error == std::errc::result_out_of_range) {
    // "1e400" becomes infinite and "1e-400" zero. The character after the "e" exists, because
    // isDecimalReal has asked for a digit there.
    auto exponent = body.find_first_of("eE");
    bool tiny = exponent != std::string_view::npos && body[exponent + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (error != std::errc() || end != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

// Optional sign and decimal digits only; none when it does not fit 64 bits.
std::optional<std::int64_t> parseInteger(std::string_view raw) {
  std::string text = trimmedText(raw);
  std::string_view body(text);
  // Only a plus is removed, as std::from_chars does not take one. A minus stays in the text, so
  // that -9223372036854775808 can be read although its positive counterpart does not fit.
  const bool plus = !body.empty() && body.front() == '+';
  if (plus) body.remove_prefix(1);
  // After a removed plus, "+-5" would be left as "-5" and parse as a number, so a second sign is
  // refused here.
  if (body.empty() || body.front() == '+' || (plus && body.front() == '-')) return std::nullopt;
  std::size_t digitsAt = body.front() == '-' ? 1 : 0;
  if (digitsAt == body.size()) return std::nullopt;
  for (std::size_t i = digitsAt; i < body.size(); ++i)
    if (!isDigit(body[i])) return std::nullopt;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  // The characters are known to be digits by now, so an error here means overflow:
  // "9223372036854775808" gives none.
  if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
  return value;
}

// 2^63, the first value past the int64 range; -2^63 itself is in range.
constexpr double kTwoTo63 = 9223372036854775808.0;

std::optional<std::int64_t> inRange(double whole) {
  // Casting a double outside the int64 range is undefined, so the range is tested first. NaN fails
  // both comparisons and needs the isfinite test.
  if (!std::isfinite(whole) || whole < -kTwoTo63 || whole >= kTwoTo63) return std::nullopt;
  return static_cast<std::int64_t>(whole);
}

std::optional<std::int64_t> jsonInteger(const Json& value) {
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    // An unsigned value above 9223372036854775807 would turn negative in the cast, so it gives
    // none.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  return value.get<std::int64_t>();
}

const Json* numberMember(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  return value && value->is_number() ? value : nullptr;
}

}  // namespace

std::optional<double> realOf(const Json* value) {
  if (!value) return std::nullopt;
  if (value->is_number()) return value->get<double>();
  // A truth value ends here as "true" or "false", which parseReal refuses.
  return parseReal(textOf(*value));
}

std::optional<double> optionalReal(const Json& object, std::string_view key) { return realOf(member(object, key)); }

std::optional<std::int64_t> integerOf(const Json* value) {
  if (!value) return std::nullopt;
  if (value->is_number_integer()) return jsonInteger(*value);
  return parseInteger(textOf(*value));
}

std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view key) {
  return integerOf(member(object, key));
}

std::optional<std::int64_t> truncatedIntegerOf(const Json* value) {
  // -2.7 gives -2. The text "2.7" is no JSON float, so it goes on to integerOf and gives none.
  if (value && value->is_number_float()) return inRange(std::trunc(value->get<double>()));
  return integerOf(value);
}

std::optional<std::int64_t> optionalTruncatedInteger(const Json& object, std::string_view key) {
  return truncatedIntegerOf(member(object, key));
}

std::optional<std::int64_t> roundedIntegerOf(const Json* value) {
  // 2.5 gives 3, but the text "2.5" gives none, since integerOf takes no fraction.
  if (value && value->is_number_float()) return roundHalfAway(value->get<double>());
  return integerOf(value);
}

std::optional<double> finiteRealOf(const Json* value) {
  const std::optional<double> real = realOf(value);
  if (!real || !std::isfinite(*real)) return std::nullopt;
  return real;
}

std::optional<double> optionalFiniteReal(const Json& object, std::string_view key) {
  return finiteRealOf(member(object, key));
}

int roundedInt(const Json& object, std::string_view key) {
  // Unlike roundedIntegerOf, this starts from the real reader, so the text "2.5" counts and gives
  // 3.
  const std::int64_t rounded = roundHalfAway(optionalFiniteReal(object, key).value_or(0.0)).value_or(0);
  // Clamping comes before the narrowing cast: 3000000000 gives 2147483647 where int has 32 bits.
  return static_cast<int>(
      std::clamp<std::int64_t>(rounded, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<double> optionalNumber(const Json& object, std::string_view key) {
  // Texts are already dropped by numberMember, so realOf never reaches its parser from here.
  return realOf(numberMember(object, key));
}

double number(const Json& object, std::string_view key) { return optionalNumber(object, key).value_or(0.0); }

std::optional<std::int64_t> optionalTruncatedNumber(const Json& object, std::string_view key) {
  return truncatedIntegerOf(numberMember(object, key));
}

std::int64_t truncatedNumber(const Json& object, std::string_view key) {
  return optionalTruncatedNumber(object, key).value_or(0);
}

std::optional<std::int64_t> nullableTruncatedNumber(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value) return std::nullopt;
  if (!value->is_number()) throw FormatError(std::string(key) + " is not a number");
  const std::optional<std::int64_t> whole = truncatedIntegerOf(value);
  // The kind is settled above, so none can only mean a number that is not finite or does not fit
  // int64.
  if (!whole) throw FormatError(std::string(key) + " is out of range");
  return whole;
}

std::optional<double> nullableNumber(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value) return std::nullopt;
  if (!value->is_number()) throw FormatError(std::string(key) + " is not a number");
  return value->get<double>();
}

std::optional<std::int64_t> roundHalfAway(double value) {
  // std::round is defined as halves away from zero whatever the rounding mode, unlike
  // printf's or nearbyint's halves to even.
  return inRange(std::round(value));
}

}  // namespace fw::json
