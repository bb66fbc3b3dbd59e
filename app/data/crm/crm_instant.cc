/*
 * Parses CRM times to UTC microseconds and compares them with a clock in milliseconds. The
 * comparison goes through the parser, so both treat a missing offset alike.
 */
#include "data/crm/crm_instant.h"

#include <string>

#include "base/time/iso_date_time.h"

namespace app {

namespace {

// Whether the text ends in a zone: "Z" or a signed offset after its time part.
bool hasOffset(std::string_view text) {
  // Starting at position 8 skips the hyphens between year, month and day, so they are not taken
  // for an offset sign. A bare "2024-03-10" finds no time part and counts as having no zone.
  const std::size_t time = text.find_first_of("Tt ", 8);
  if (time == std::string_view::npos) return false;
  return text.find_first_of("Zz+-", time) != std::string_view::npos;
}

}  // namespace

std::optional<std::int64_t> crmInstantUs(std::string_view text) {
  std::optional<Glib::DateTime> parsed = parseIsoDateTime(text);
  if (!parsed) return std::nullopt;
  Glib::DateTime at = *parsed;
  if (!hasOffset(text)) {
    // Keeps the clock reading and changes only the zone: "2024-03-10T09:00:00" becomes 09:00 UTC.
    at = Glib::DateTime::create_utc(parsed->get_year(), parsed->get_month(), parsed->get_day_of_month(),
                                    parsed->get_hour(), parsed->get_minute(), parsed->get_seconds());
    if (!at) return std::nullopt;
  }
  return at.to_unix() * 1'000'000 + at.get_microsecond();
}

bool crmBefore(const std::optional<std::string>& text, std::int64_t nowMs) {
  if (!text) return false;
  const std::optional<std::int64_t> at = crmInstantUs(*text);
  return at && *at < nowMs * 1000;
}

}  // namespace app
