#pragma once

#include <glibmm/datetime.h>
#include <ui/color.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/fleet/fleet_availability.h"

// What the fleet availability card says, as plain values, so that its rules are read
// without a window.
namespace app {

// The six states the card counts, in the order of its chips.
inline constexpr std::string_view kAvailabilityChipStates[] = {"available", "busy",   "at_site",
                                                               "on_road",   "no_gps", "blocked"};

// A state's label key ("fa_" and the state) and colour (green #16A34A for "available", …;
// slate for a state the card does not know).
std::string availabilityLabelKey(std::string_view state);
fw::ui::Color availabilityColour(std::string_view state);

// The age of a fix: nothing without one; whole minutes (cut toward zero, kept between 0
// and 2^30) under an hour, hours rounded (halves away from zero) under 48, else days.
std::string availabilityAgo(const std::optional<Glib::DateTime>& fixAt, const Glib::DateTime& now,
                            std::string_view language);

// A time as "HH:mm" on the organisation's clock of `zone`; nothing without a time.
std::string availabilityTime(const std::optional<Glib::DateTime>& at, std::string_view zone);

// Where the vehicle is: its trip, else its place and the fix's age, else "On the road" and
// the fix's age while on the road, else nothing.
std::string availabilityWhere(const FleetVehicle& vehicle, const Glib::DateTime& now, std::string_view language);

// The lines below a row's name, joined by a line break: where it is, and "next … → …"
// when it has a next site.
std::string availabilityDetail(const FleetVehicle& vehicle, const Glib::DateTime& now, std::string_view zone,
                               std::string_view language);

// "Pumps: {available} available of {total}", nothing when the pumps add up to 0.
std::string availabilityPumpsLine(const FleetAvailability& availability, std::string_view language);

// The rows the card shows and the text of its toggle: collapsed, the first `collapsedRows`
// mixers with a position; expanded, every vehicle. The toggle shows "Show less" while
// expanded, "Show all (n more)" while fewer rows than vehicles are shown, else nothing.
struct AvailabilityRows {
  std::vector<const FleetVehicle*> rows;
  std::string toggle;
};
AvailabilityRows availabilityRows(const FleetAvailability& availability, int collapsedRows, bool expanded,
                                  std::string_view language);

}  // namespace app
