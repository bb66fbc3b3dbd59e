/*
 * Turns production numbers, instants and translated templates into screen text, leaving rounding,
 * zones and translation to shared helpers.
 */
#include "data/production/production_format.h"

#include <text/filled_text.h>

#include <cmath>

#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "data/wire/decimal_text.h"

namespace app {

std::string padTwo(std::int64_t value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return text;
}

std::string clockText(const Glib::DateTime& instant, std::string_view zone) {
  const Glib::DateTime local = toOrgLocal(instant, zone);
  return padTwo(local.get_hour()) + ":" + padTwo(local.get_minute());
}

// Wholeness is tested before rounding, so 11.98 takes the one-decimal branch and reads "12.0",
// while 12 reads "12".
std::string shortDecimal(double value) { return wire::fixedDecimals(value, value == std::trunc(value) ? 0 : 1); }

std::string durationText(std::optional<std::int64_t> minutes, std::string_view language) {
  return minutes ? formatDuration(*minutes, language) : "\u2014";
}

std::string filledText(std::string_view key, std::string_view language,
                       const std::vector<std::pair<std::string, std::string>>& values) {
  std::string text = tr(key, language);
  // Entries are filled in turn on the same text, so a value that itself holds the "{name}" of a
  // later entry gets that replaced too.
  for (const auto& [name, value] : values) text = fw::filled(text, "{" + name + "}", value);
  return text;
}

}  // namespace app
