#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>

#include "data/fleet/fleet_row.h"
#include "features/fleet/fleet_tone.h"

// What a truck card's chips say, as plain values, so that the rules are read without a
// window. Numbers with a unit and times are wrapped in left-to-right isolates.
namespace app {

struct ChipLook {
  char32_t glyph;
  std::string text;
  FleetTone tone;

  bool operator==(const ChipLook&) const = default;
};

// The age of a fix against `now`, on whole minutes (truncated): "just now" under a minute
// (and for a fix in the future), minutes under an hour, hours under 48 hours, else days.
// None when the fix time does not parse.
std::optional<std::string> sinceFix(const std::string& language, const std::string& fixTime, const Glib::DateTime& now);

// The tracker chip: the speed only above 5 km/h (halves away from zero), the fix's age
// for an offline vehicle with a readable fix time.
ChipLook gpsChipLook(const FleetRow& row, const std::string& language, const Glib::DateTime& now);

// The papers chip by the worst state, none while papers are unknown or the row has no
// state.
std::optional<ChipLook> papersChipLook(const FleetRow& row, bool papersKnown, const std::string& language);

// The driver chip: the linked driver's trimmed name ("—" when blank), or "No driver".
ChipLook driverChipLook(const FleetRow& row, const std::string& language);

}  // namespace app
