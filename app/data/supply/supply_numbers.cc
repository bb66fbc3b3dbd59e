/*
 * Writes quantities and dinar amounts as text and reads typed quantities back. Both writers format
 * the absolute value first and add the sign last, judging by the rounded digits.
 */
#include "data/supply/supply_numbers.h"

#include <json/json_numbers.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "base/time/rtl_text.h"
#include "data/wire/decimal_text.h"

namespace app::supply {

namespace {

constexpr std::string_view kNarrowNoBreakSpace = "\u202F";

// Whether a text of digits, with at most one point, holds nothing but zeros.
bool allZeros(std::string_view digits) {
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '.'; });
}

// A separator goes before a digit when the digits left are a multiple of three: in "1234" that is
// at index 1, giving "1 234".
std::string grouped(std::string_view whole) {
  std::string out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += kNarrowNoBreakSpace;
    out += whole[i];
  }
  return out;
}

}  // namespace

std::string formatQty(double value) {
  std::string magnitude;
  if (value == std::round(value)) {
    magnitude = wire::fixedDecimals(std::fabs(value), 0);
  } else {
    magnitude = wire::fixedDecimals(std::fabs(value), 3);
    // Three decimals were asked for, so a point stops the stripping before the whole part:
    // "10.000" becomes "10." and then "10".
    magnitude.erase(magnitude.find_last_not_of('0') + 1);
    if (magnitude.back() == '.') magnitude.pop_back();
  }
  // -0.0004 rounds to "0.000", is cut to "0" and so gets no sign.
  return (value < 0 && !allZeros(magnitude) ? "-" : "") + magnitude;
}

std::string formatDzd(double value) {
  const std::string magnitude = wire::fixedDecimals(std::fabs(value), 2);
  const auto point = magnitude.find('.');
  const std::string_view whole = std::string_view(magnitude).substr(0, point);
  const std::string_view decimals = std::string_view(magnitude).substr(point + 1);
  std::string text = value < 0 && !allZeros(magnitude) ? "-" : "";
  text += grouped(whole);
  if (decimals != "00") {
    text += ',';
    text += decimals;
  }
  return text + " DA";
}

std::optional<double> parseQuantity(std::string_view typed) {
  std::string text = fw::trimmedText(asciiDigits(typed));
  std::replace(text.begin(), text.end(), ',', '.');
  std::erase(text, ' ');
  if (text.empty()) return std::nullopt;
  // The whole text must read as a number: "1 234,5" arrives as "1234.5", but "1,234.5" as
  // "1.234.5", which is refused.
  const fw::Json number(text);
  return fw::json::finiteRealOf(&number);
}

}  // namespace app::supply
