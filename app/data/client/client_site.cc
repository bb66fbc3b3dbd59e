/*
 * Reads a site from a JSON object and gives its map position once both coordinates are known.
 */
#include "data/client/client_site.h"

#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

namespace app {

ClientSite ClientSite::fromJson(const fw::Json& value) {
  ClientSite site;
  site.id = fw::json::text(value, "id");
  // A missing or empty name becomes the same dash as the member's default.
  site.name = fw::json::optionalNonEmptyString(value, "name").value_or("—");
  site.address = fw::json::optionalNonEmptyString(value, "address");
  site.latitude = fw::json::optionalNumber(value, "latitude");
  site.longitude = fw::json::optionalNumber(value, "longitude");
  site.contactName = fw::json::optionalNonEmptyString(value, "contactName");
  site.contactPhone = fw::json::optionalNonEmptyString(value, "contactPhone");
  return site;
}

std::optional<fw::map::LatLng> ClientSite::point() const {
  // Presence is tested, not value: a latitude of 0 still gives a point.
  if (!latitude || !longitude) return std::nullopt;
  return fw::map::LatLng{*latitude, *longitude};
}

}  // namespace app
