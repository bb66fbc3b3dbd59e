/*
 * Turns the server's availability answer into counts per state and a list of vehicles. The body is
 * read from the outside in: the summary's two count maps first, then each vehicle, which reads its
 * own place, trip and next trip. The type of each container is checked before its members are
 * read, so a malformed part leaves its fields at their defaults and the rest is still read.
 */
#include "data/fleet/fleet_availability.h"

#include <nlohmann/json.hpp>

#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>

#include "base/time/iso_date_time.h"

namespace app {

namespace {

// Each key in its text form; a number truncated toward zero, anything else 0.
std::map<std::string, int> countsOf(const fw::Json* value) {
  std::map<std::string, int> counts;
  if (!value || !value->is_object()) return counts;
  for (const auto& [state, count] : value->items()) {
    int n = 0;
    if (count.is_number()) {
      // Read as a double so that the range can be tested before the cast, which is undefined for
      // values an int cannot hold: 3.9 gives 3, 3e9 gives 0.
      const double real = count.get<double>();
      // Counts beyond an int's range are not counts the card could show; they read as 0.
      if (real > -2147483648.0 && real < 2147483648.0) n = static_cast<int>(real);
    }
    counts[state] = n;
  }
  return counts;
}

std::optional<Glib::DateTime> instantOf(const fw::Json& object, std::string_view key) {
  const fw::Json* value = fw::json::member(object, key);
  // get_ref throws on a value of another type, so anything but a string ends here.
  if (!value || !value->is_string()) return std::nullopt;
  return parseIsoDateTime(value->get_ref<const std::string&>());
}

// The customer is read only when there is no site: request number "R7" with customer "North" gives
// "R7 · North".
std::optional<std::string> tripTextOf(const fw::Json* trip) {
  if (!trip || !trip->is_object()) return std::nullopt;
  std::string where = fw::json::text(*trip, "site");
  if (!fw::json::member(*trip, "site")) where = fw::json::text(*trip, "customer");
  return fw::json::text(*trip, "requestNumber") + " · " + where;
}

}  // namespace

FleetVehicle FleetVehicle::fromJson(const fw::Json& object) {
  FleetVehicle v;
  v.id = fw::json::text(object, "id");
  v.name = fw::json::text(object, "name");
  v.kind = fw::json::text(object, "kind", "mixer");
  v.state = fw::json::text(object, "state", "no_gps");
  v.fixAt = instantOf(object, "fixAt");
  if (const fw::Json* place = fw::json::member(object, "place"); place && place->is_object())
    v.placeName = fw::json::optionalText(*place, "name");
  v.tripText = tripTextOf(fw::json::member(object, "trip"));
  // Without a site the request number stands in, so nextSite may hold either.
  if (const fw::Json* next = fw::json::member(object, "nextTrip"); next && next->is_object()) {
    v.nextTripAt = instantOf(*next, "at");
    v.nextSite =
        fw::json::member(*next, "site") ? fw::json::text(*next, "site") : fw::json::text(*next, "requestNumber");
  }
  return v;
}

FleetAvailability FleetAvailability::fromJson(const fw::Json& body) {
  FleetAvailability a;
  if (!body.is_object()) return a;
  if (const fw::Json* summary = fw::json::member(body, "summary"); summary && summary->is_object()) {
    a.mixers = countsOf(fw::json::member(*summary, "mixers"));
    a.pumps = countsOf(fw::json::member(*summary, "pumps"));
  }
  if (const fw::Json* vehicles = fw::json::member(body, "vehicles"); vehicles && vehicles->is_array())
    for (const auto& entry : *vehicles)
      if (entry.is_object()) a.vehicles.push_back(FleetVehicle::fromJson(entry));
  return a;
}

}  // namespace app
