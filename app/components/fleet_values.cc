#include "components/fleet_values.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "text/trimmed_text.h"

namespace app {

namespace {

constexpr std::size_t kDayLength = 10;
constexpr std::string_view kNoDay = "—";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of ASCII digits from `at`; gives how many there were.
std::size_t skipDigits(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && isDigit(text[at])) ++at;
  return at - start;
}

// [+-]? (digits [. digits?] | . digits) ([eE] [+-]? digits)?, the whole text.
bool isDecimal(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = skipDigits(text, at);
  if (at < text.size() && text[at] == '.') {
    ++at;
    digits += skipDigits(text, at);
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (skipDigits(text, at) == 0) return false;
  }
  return at == text.size();
}

// Zero-padded to `width` digits, written digit by digit.
std::string padded(int value, int width) {
  std::string digits;
  for (int rest = value; rest > 0; rest /= 10) digits.insert(digits.begin(), static_cast<char>('0' + rest % 10));
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return digits;
}

}  // namespace

std::string fleetDay(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::string(kNoDay);
  const char* begin = text->data();
  const auto size = static_cast<gssize>(text->size());
  if (!g_utf8_validate(begin, size, nullptr)) return text->substr(0, kDayLength);
  if (g_utf8_strlen(begin, size) < static_cast<glong>(kDayLength)) return *text;
  const char* end = g_utf8_offset_to_pointer(begin, kDayLength);
  return std::string(begin, end);
}

std::string fleetDayToIso(const Glib::Date& date) {
  if (!date.valid()) throw std::invalid_argument("fleetDayToIso: the date is not valid");
  return padded(date.get_year(), 4) + "-" + padded(static_cast<int>(date.get_month()), 2) + "-" +
         padded(date.get_day(), 2) + "T00:00:00.000Z";
}

std::optional<double> fleetNumber(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string number = fw::trimmedText(*text);
  std::replace(number.begin(), number.end(), ',', '.');
  if (!isDecimal(number)) return std::nullopt;
  // from_chars reads no leading "+" and never looks at the locale.
  const std::size_t start = number[0] == '+' ? 1 : 0;
  double value = 0;
  const auto [end, error] = std::from_chars(number.data() + start, number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace app
