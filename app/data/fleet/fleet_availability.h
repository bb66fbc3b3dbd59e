#pragma once

#include <glibmm/datetime.h>

#include <json/json.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

// One vehicle of the fleet's availability as the server works it out from positions and
// trips. Every reading is lenient: a missing field takes its default.
struct FleetVehicle {
  std::string id;
  std::string name;
  std::string kind = "mixer";    // the card tells "mixer" and "pump" apart
  std::string state = "no_gps";  // "available", "busy", "at_site", "on_road", …
  std::optional<Glib::DateTime> fixAt;
  std::optional<std::string> placeName;
  // "<requestNumber> · <site or customer>" while on a trip.
  std::optional<std::string> tripText;
  std::optional<Glib::DateTime> nextTripAt;
  std::optional<std::string> nextSite;

  static FleetVehicle fromJson(const fw::Json& object);
};

// The answer of GET "/fleet/availability": mixer and pump counts per state, and the
// vehicles in the server's order (entries that are not objects skipped).
struct FleetAvailability {
  std::map<std::string, int> mixers;
  std::map<std::string, int> pumps;
  std::vector<FleetVehicle> vehicles;

  // An answer that is not an object reads as an empty one.
  static FleetAvailability fromJson(const fw::Json& body);
};

}  // namespace app
