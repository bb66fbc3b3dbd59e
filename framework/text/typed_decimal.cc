#include "text/typed_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "text/trimmed_text.h"

namespace fw {

namespace {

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

}  // namespace

std::optional<double> typedDecimal(std::string_view text) {
  std::string number = trimmedText(text);
  std::replace(number.begin(), number.end(), ',', '.');
  if (!isDecimal(number)) return std::nullopt;
  // from_chars reads no leading "+" and never looks at the locale.
  const std::size_t start = number[0] == '+' ? 1 : 0;
  double value = 0;
  const auto [end, error] = std::from_chars(number.data() + start, number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace fw
