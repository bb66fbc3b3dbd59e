/*
 * Formats the lab's values for display: verdicts as label keys and colours, numbers, times and
 * server messages. Numbers take one of two paths: qcNum writes them here with a decimal point,
 * while qcNumIn and qcMeasure leave the language's form to the shared formatters. A missing value
 * shows as a dash in both, and so does one that is not finite. Times are converted to the given
 * zone before any part of them is read.
 */
#include "data/lab/qc_text.h"

#include <text/trimmed_text.h>
#include <text/typed_decimal.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/i18n/number_format.h"
#include "base/time/org_time.h"
#include "data/production/production_format.h"

namespace app {

namespace {

// Plain ASCII ranges, so the locale has no influence. The bytes of an accented letter in UTF-8
// match none of them and count as prose.
bool codeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == ':' || c == '-';
}

// The digits of `value`'s shortest decimal form rounded to `digits` decimals, halves
// away from zero, as fixed-point text.
std::string roundedDecimal(double value, int digits) {
  char shortest[64];
  // Rounding works on the digits a reader would see, not on the binary value: 1.005 to two
  // decimals gives 1.01, where printf would give 1.00. The sign is set aside here and put back at
  // the end.
  const auto written = std::to_chars(shortest, shortest + sizeof shortest, std::abs(value), std::chars_format::fixed);
  std::string text(shortest, written.ptr);
  const std::size_t point = text.find('.');
  std::string whole = point == std::string::npos ? text : text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  // The first dropped digit alone decides, and it must be read before resize cuts it off. The same
  // resize pads short fractions, so 2.5 becomes "2.50" for two decimals.
  const bool up = fraction.size() > static_cast<std::size_t>(digits) && fraction[digits] >= '5';
  fraction.resize(digits, '0');
  std::string digitsText = whole + fraction;
  if (up) {
    int i = static_cast<int>(digitsText.size()) - 1;
    // Adds one to the last kept digit and carries over nines. For 9.96 to one decimal, "99" turns
    // to "00", the loop runs off the front and a 1 is inserted: "100", split again as "10.0".
    for (; i >= 0; --i) {
      if (digitsText[i] == '9') {
        digitsText[i] = '0';
      } else {
        ++digitsText[i];
        break;
      }
    }
    if (i < 0) digitsText.insert(digitsText.begin(), '1');
  }
  // Counted from the right, because a carry may have made the whole part one digit longer.
  const std::size_t wholeLength = digitsText.size() - digits;
  std::string result = digitsText.substr(0, wholeLength);
  if (digits > 0) result += "." + digitsText.substr(wholeLength);
  // A negative value that rounds to zero loses its sign: -0.04 to one decimal is "0.0", not
  // "-0.0".
  const bool zero = result.find_first_not_of("0.") == std::string::npos;
  return (value < 0 && !zero ? "-" : "") + result;
}

std::string two(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

std::string qcConformityLabel(std::string_view conformity) {
  if (conformity == "conforming") return "qcConforming";
  if (conformity == "nonconforming") return "qcNonConforming";
  if (conformity == "informative") return "qcInformative";
  return "qcPending";
}

// Tests the same verdicts as qcConformityLabel, and both treat an unknown one as pending; a new
// verdict must be added to both.
std::uint32_t qcConformityColor(std::string_view conformity) {
  if (conformity == "conforming") return kLabGreen;
  if (conformity == "nonconforming") return kLabRed;
  if (conformity == "informative") return kLabBlue;
  return kLabGrey;
}

std::string qcNum(std::optional<double> value, int digits) {
  if (!value || !std::isfinite(*value)) return "—";
  // A whole value is written without decimals whatever `digits` says: 28 gives "28". One that only
  // rounds to a whole number keeps them: 27.96 to one decimal gives "28.0".
  if (*value == std::trunc(*value)) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, *value, std::chars_format::fixed, 0);
    return std::string(text, written.ptr);
  }
  // A negative count becomes 0, because roundedDecimal uses it as an index and a length.
  return roundedDecimal(*value, digits < 0 ? 0 : digits);
}

std::string qcNumIn(std::optional<double> value, std::string_view language, int digits) {
  if (!value || !std::isfinite(*value)) return "—";
  return formatDecimal(*value, digits, language);
}

std::string qcMeasure(std::optional<double> value, std::string_view unit, std::string_view language, int digits) {
  if (!value || !std::isfinite(*value)) return "—";
  return formatQuantity(*value, unit, language, digits);
}

std::optional<double> qcParse(std::string_view text) { return fw::typedDecimal(text); }

std::optional<std::string> qcReadable(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string trimmed = fw::trimmedText(*text);
  if (trimmed.empty()) return std::nullopt;
  // One character outside the code alphabet, such as a space, makes the text a message, returned
  // untrimmed. "time_limit_exceeded" gives none, and so does any single plain word.
  for (const char c : trimmed)
    if (!codeCharacter(c)) return text;
  return std::nullopt;
}

std::string qcFill(std::string_view key, std::string_view language,
                   const std::vector<std::pair<std::string, std::string>>& values) {
  return filledText(key, language, values);
}

std::string qcHm(const Glib::DateTime& instant, std::string_view zone) {
  const Glib::DateTime local = toOrgLocal(instant, zone);
  return two(local.get_hour()) + ":" + two(local.get_minute());
}

std::string qcDate(const std::optional<Glib::DateTime>& instant, std::string_view zone) {
  if (!instant) return "—";
  const Glib::DateTime local = toOrgLocal(*instant, zone);
  // Day and hour use the same zone, so 23:30 UTC on 3 May shows as "04/05 00:30" one hour east.
  // qcHm gets the original instant because it converts by itself.
  return two(local.get_day_of_month()) + "/" + two(local.get_month()) + " " + qcHm(*instant, zone);
}

}  // namespace app
