/*
 * Converts between the texts of the fleet forms and days or numbers. Days are cut or assembled as
 * plain text, without any time zone conversion, and typed numbers are left to the shared decimal
 * reader.
 */
#include "components/fleet_values.h"

#include <glib.h>

#include <stdexcept>
#include <system_error>

#include "text/typed_decimal.h"

namespace app {

namespace {

constexpr std::size_t kDayLength = 10;
constexpr std::string_view kNoDay = "—";

// Zero-padded to `width` digits, written digit by digit.
std::string padded(int value, int width) {
  std::string digits;
  // Zero yields no digits here and is filled up by the padding: with width 2, 5 gives "05" and 0
  // gives "00".
  for (int rest = value; rest > 0; rest /= 10) digits.insert(digits.begin(), static_cast<char>('0' + rest % 10));
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return digits;
}

}  // namespace

std::string fleetDay(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::string(kNoDay);
  const char* begin = text->data();
  const auto size = static_cast<gssize>(text->size());
  // The UTF-8 functions below need valid input, so other text is cut by bytes instead.
  if (!g_utf8_validate(begin, size, nullptr)) return text->substr(0, kDayLength);
  if (g_utf8_strlen(begin, size) < static_cast<glong>(kDayLength)) return *text;
  // Ten characters can take more than ten bytes, so the cut is found by character and cannot split
  // one.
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
  return fw::typedDecimal(*text);
}

}  // namespace app
