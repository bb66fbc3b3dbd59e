/*
 * Turns the fleet's availability into the texts, colours and rows of its card. The functions keep
 * no state: the time, the zone and the language come in as arguments, so the same input gives the
 * same output. The detail of a row builds on where the vehicle is, which in turn builds on the age
 * of its fix. A missing time, place or site gives an empty text or leaves out its line instead of
 * failing.
 */
#include "data/fleet/fleet_availability_texts.h"

#include <text/filled_text.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "data/auth/session_failure.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"

namespace app {

namespace {

// In microseconds, the unit in which Glib gives the difference of two times.
constexpr std::int64_t kMinute = 60LL * 1000000;
constexpr std::int64_t kMostMinutes = 1073741824;
constexpr fw::ui::Color kSlate = fw::ui::Color::rgb(0x64748B);

struct StateLook {
  std::string_view state;
  fw::ui::Color colour;
};
// States are matched by exact text; one that is not listed gets the same slate as "no_fix" and
// "no_gps".
constexpr StateLook kLooks[] = {
    {"available", fw::ui::Color::rgb(0x16A34A)},
    {"busy", fw::ui::Color::rgb(0x2563EB)},
    {"at_site", fw::ui::Color::rgb(0xEA580C)},
    {"on_road", fw::ui::Color::rgb(0x0891B2)},
    {"at_garage", fw::ui::Color::rgb(0x9333EA)},
    {"no_fix", kSlate},
    {"no_gps", kSlate},
    {"blocked", fw::ui::Color::rgb(0xDC2626)},
};

std::int64_t roundedHalfAway(double value) { return static_cast<std::int64_t>(std::round(value)); }

// The filled text is isolated as left-to-right, so its number keeps its place inside a
// right-to-left line.
std::string counted(const char* key, std::int64_t n, std::string_view language) {
  return isolateLeftToRight(fillCount(tr(key, language), n));
}

int countOf(const std::map<std::string, int>& counts, const std::string& state) {
  auto it = counts.find(state);
  return it == counts.end() ? 0 : it->second;
}

}  // namespace

std::string availabilityLabelKey(std::string_view state) { return "fa_" + std::string(state); }

fw::ui::Color availabilityColour(std::string_view state) {
  for (const StateLook& look : kLooks)
    if (look.state == state) return look.colour;
  return kSlate;
}

std::string availabilityAgo(const std::optional<Glib::DateTime>& fixAt, const Glib::DateTime& now,
                            std::string_view language) {
  if (!fixAt) return {};
  // A fix 90 s old gives 90000000 / 60000000 = 1 minute; a fix later than `now` gives a negative
  // count, raised to 0.
  const std::int64_t minutes = std::clamp<std::int64_t>(now.difference(*fixAt) / kMinute, 0, kMostMinutes);
  if (minutes < 60) return counted("faMinAgo", minutes, language);
  // 90 minutes are 1.5 hours, shown as 2.
  const std::int64_t hours = roundedHalfAway(static_cast<double>(minutes) / 60);
  // Days come from the hours already rounded: 2850 minutes are 47.5 hours, rounded to 48, so the
  // text says 2 days. 60 hours are 2.5 days, shown as 3.
  if (hours >= 48) return counted("faDAgo", roundedHalfAway(static_cast<double>(hours) / 24), language);
  return counted("faHAgo", hours, language);
}

std::string availabilityTime(const std::optional<Glib::DateTime>& at, std::string_view zone) {
  if (!at) return {};
  const Glib::DateTime local = toOrgLocal(*at, zone);
  // Five characters and the terminator fit in the eight bytes.
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", local.get_hour(), local.get_minute());
  return text;
}

std::string availabilityWhere(const FleetVehicle& vehicle, const Glib::DateTime& now, std::string_view language) {
  // The first of these tests that holds decides, so a trip hides the place and the age.
  if (vehicle.tripText) return *vehicle.tripText;
  if (vehicle.placeName) return *vehicle.placeName + " · " + availabilityAgo(vehicle.fixAt, now, language);
  if (vehicle.state == "on_road")
    return tr(availabilityLabelKey("on_road"), language) + " · " + availabilityAgo(vehicle.fixAt, now, language);
  return {};
}

std::string availabilityDetail(const FleetVehicle& vehicle, const Glib::DateTime& now, std::string_view zone,
                               std::string_view language) {
  std::vector<std::string> lines;
  if (std::string where = availabilityWhere(vehicle, now, language); !where.empty()) lines.push_back(std::move(where));
  if (vehicle.nextSite && !vehicle.nextSite->empty()) {
    // The site goes in last, so a site name that happens to contain "{at}" is not filled in turn.
    std::string next =
        fw::filled(tr("faNext", language), "{at}", isolateLeftToRight(availabilityTime(vehicle.nextTripAt, zone)));
    lines.push_back(fw::filled(std::move(next), "{site}", *vehicle.nextSite));
  }
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : "\n") + line;
  return joined;
}

std::string availabilityPumpsLine(const FleetAvailability& availability, std::string_view language) {
  std::int64_t total = 0;
  // Pumps in every state count towards the total, not just the states with a chip.
  for (const auto& [state, count] : availability.pumps) total += count;
  if (total <= 0) return {};
  std::string line =
      fw::filled(tr("faPumps", language), "{available}", std::to_string(countOf(availability.pumps, "available")));
  return fw::filled(std::move(line), "{total}", std::to_string(total));
}

AvailabilityRows availabilityRows(const FleetAvailability& availability, int collapsedRows, bool expanded,
                                  std::string_view language) {
  AvailabilityRows shown;
  for (const FleetVehicle& vehicle : availability.vehicles) {
    if (!expanded) {
      // Tested before a row is added, so a limit of 0 shows no row.
      if (static_cast<int>(shown.rows.size()) >= collapsedRows) break;
      // A vehicle skipped here does not use up one of the collapsed rows.
      if (vehicle.kind != "mixer" || vehicle.state == "no_gps") continue;
    }
    // The rows point into `availability`, which must outlive them and keep its vehicles unchanged.
    shown.rows.push_back(&vehicle);
  }
  // Hidden vehicles of any kind count: with 10 vehicles and 3 rows shown, the toggle says 7 more.
  if (expanded)
    shown.toggle = tr("faLess", language);
  else if (shown.rows.size() < availability.vehicles.size())
    shown.toggle =
        fillCount(tr("faMore", language), static_cast<std::int64_t>(availability.vehicles.size() - shown.rows.size()));
  return shown;
}

}  // namespace app
