/*
 * Helpers that match wire texts, read typed numbers and format them for display.
 */
#include "data/alerts/alert_json.h"

#include <json/json_numbers.h>
#include <json/json_text.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace app::alert_json {

std::optional<std::size_t> wireIndexOf(const fw::Json& value, std::span<const std::string_view> wires) {
  if (!value.is_string()) return std::nullopt;
  const auto& text = value.get_ref<const std::string&>();
  for (std::size_t i = 0; i < wires.size(); ++i)
    if (wires[i] == text) return i;
  return std::nullopt;
}

// "12,5" is read as 12.5, but "1,234.5" becomes "1.234.5" and gives none: a comma is never a
// thousands separator.
std::optional<double> decimalNumber(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  const fw::Json value(std::move(text));
  return fw::json::realOf(&value);
}

std::string wholeForm(double value) {
  if (std::isinf(value)) return value > 0 ? "\u221E" : "-\u221E";
  // Beyond 2^53 every double is integral; up to 2^63 it still fits the integer form.
  constexpr double kIntegralUpTo = 9.2e18;
  // The bound lies just under 2^63, about 9.22e18, so the cast cannot overflow. Negative zero
  // passes too and prints as "0"; 1e19 and NaN go to textOf.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < kIntegralUpTo)
    return std::to_string(static_cast<std::int64_t>(value));
  return fw::textOf(fw::Json(value));
}

}  // namespace app::alert_json
