/*
 * Builds a VehiclePlace from the server's answer: the version, the current location, and one flat
 * list of places to move to. The flat list joins two JSON lists, and each entry's
 * `constructionSite` flag keeps its origin.
 */
#include "data/vehicle_page/vehicle_place.h"

#include <json/json_members.h>

#include <cmath>
#include <limits>

#include "base/time/iso_date_time.h"

namespace app {

namespace {

std::int64_t versionOf(const fw::Json& object) {
  const fw::Json* version = fw::json::member(object, "version");
  if (!version || !version->is_number()) return 1;
  // Integers are read directly, since a double cannot hold every integer above 2^53.
  if (version->is_number_integer()) return version->get<std::int64_t>();
  // Cuts towards zero, so 3.9 gives 3. The upper test below needs "at least" because the largest
  // int64 becomes 2^63 as a double, which is already out of range.
  const double whole = std::trunc(version->get<double>());
  // A whole part that no integer holds is no version this client can send back.
  if (!std::isfinite(whole) || whole < static_cast<double>(std::numeric_limits<std::int64_t>::min()) ||
      whole >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
    return 1;
  return static_cast<std::int64_t>(whole);
}

// Adds to the end of `to`, so the order of the calls sets the order of the places.
void appendPlaces(std::vector<EnginPlace>& to, const fw::Json& places, const char* key, bool constructionSite) {
  const fw::Json* list = fw::json::member(places, key);
  if (!list || !list->is_array()) return;
  for (const fw::Json& entry : *list) {
    if (!entry.is_object()) continue;
    EnginPlace place;
    place.id = fw::json::text(entry, "id");
    place.name = fw::json::text(entry, "name");
    place.constructionSite = constructionSite;
    if (constructionSite) {
      auto customer = fw::json::optionalString(entry, "customer");
      // An empty customer is left out, so a present one has text.
      if (customer && !customer->empty()) place.customer = std::move(customer);
    }
    to.push_back(std::move(place));
  }
}

}  // namespace

VehiclePlace VehiclePlace::fromJson(const fw::Json& object) {
  VehiclePlace place;
  place.version = versionOf(object);
  // Compared as optionals, so a missing source is simply unequal to "gps".
  place.fromGps = fw::json::optionalString(object, "locationSource") == std::optional<std::string>("gps");
  place.canEdit = fw::json::flag(object, "canEdit");
  if (auto fixAt = fw::json::optionalString(object, "fixAt")) place.fixAt = parseIsoDateTime(*fixAt);
  if (fw::json::hasObject(object, "location")) {
    const fw::Json& location = *fw::json::member(object, "location");
    place.locationType = fw::json::optionalNonEmptyString(location, "type");
    place.locationId = fw::json::optionalNonEmptyString(location, "id");
    place.locationName = fw::json::optionalNonEmptyString(location, "name");
    place.isBase = fw::json::flag(location, "isBase");
  }
  // Absent places become an empty object, and both calls then add nothing.
  const fw::Json places = fw::json::objectOrEmpty(object, "places");
  appendPlaces(place.places, places, "sites", false);
  appendPlaces(place.places, places, "constructionSites", true);
  return place;
}

}  // namespace app
