#include "data/wire/decimal_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "json/json_text.h"

namespace app::wire {

namespace {

// Adds one unit in the last place to a text of digits (and at most one "."), carrying
// to the left; "9.9" becomes "10.0".
void incrementDigits(std::string& digits) {
  for (auto i = digits.size(); i-- > 0;) {
    if (digits[i] == '.') continue;
    if (digits[i] < '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::string fixedDecimals(double value, int decimals) {
  if (!std::isfinite(value)) return fw::textOf(nlohmann::ordered_json(value));
  if (decimals < 0) decimals = 0;
  const bool negative = value < 0;  // a negative value keeps its sign even when it rounds to zero
  // Every finite double has an exact decimal form with at most 1074 digits after the
  // point, so this is the value itself, not a rounding of it.
  std::array<char, 1500> buffer{};
  auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::fixed, 1074);
  if (error != std::errc()) return fw::textOf(nlohmann::ordered_json(value));
  std::string exact(buffer.data(), end);
  const auto point = exact.find('.');
  std::string kept = exact.substr(0, point + (decimals > 0 ? 1 + decimals : 0));
  // The first dropped digit decides: 5 and above (a tie included) rounds away from zero.
  const std::size_t firstDropped = point + 1 + decimals;
  if (firstDropped < exact.size() && exact[firstDropped] >= '5') incrementDigits(kept);
  return (negative ? "-" : "") + kept;
}

std::string shortestReal(double value) { return fw::textOf(nlohmann::ordered_json(value)); }

std::string fixedDecimalsIn(double value, int decimals, std::string_view language) {
  std::string text = fixedDecimals(value, decimals);
  if (language == "fr" && std::isfinite(value))
    if (const auto point = text.find('.'); point != std::string::npos) text[point] = ',';
  return text;
}

}  // namespace app::wire
