/*
 * Reads a company site from a JSON object member by member, with a default for what is missing and
 * the geofence flag derived from the geofence id.
 */
#include "data/sites/company_site.h"

#include <nlohmann/json.hpp>

#include "data/sites/site_json.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

CompanySite CompanySite::fromJson(const fw::Json& object) {
  using namespace fw::json;
  CompanySite site;
  site.id = text(object, "id");
  site.organizationId = text(object, "organizationId");
  site.name = text(object, "name");
  site.type = text(object, "type", "other");
  // 12.5 becomes 13; an absent radius leaves the field empty rather than 0.
  if (const auto radius = optionalNumber(object, "radiusM")) site.radiusM = roundHalfAway(*radius);
  site.address = optionalString(object, "address");
  site.latitude = optionalNumber(object, "latitude");
  site.longitude = optionalNumber(object, "longitude");
  site.status = text(object, "status", "active");
  site.notes = optionalString(object, "notes");
  site.geofenceId = fw::json::optionalNonEmptyText(object, "geofenceId");
  // Derived from the id just read, so that the two cannot disagree: an empty "geofenceId" gives no
  // id and false.
  site.hasGeofence = site.geofenceId.has_value();
  site.vehicleCount = site_json::countOf(object, "vehicles");
  site.version = optionalTruncatedNumber(object, "version");
  return site;
}

}  // namespace app
