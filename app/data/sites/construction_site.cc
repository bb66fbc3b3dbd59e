#include "data/sites/construction_site.h"

#include <nlohmann/json.hpp>

#include "data/sites/site_json.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

const ConstructionSitePage ConstructionSitePage::empty{};

ConstructionSite ConstructionSite::fromJson(const fw::Json& object) {
  using namespace fw::json;
  ConstructionSite site;
  site.id = text(object, "id");
  site.organizationId = text(object, "organizationId");
  site.name = text(object, "name");
  site.customerId = optionalString(object, "customerId");
  if (site.customerId && site.customerId->empty()) site.customerId.reset();
  site.customerName = optionalString(object, "customerName");
  if (!site.customerName) {
    const fw::Json* customer = member(object, "customer");
    if (customer && customer->is_object()) site.customerName = optionalString(*customer, "name");
  }
  site.requestedVolumeM3 = optionalNumber(object, "requestedVolumeM3");
  if (!site.requestedVolumeM3) site.requestedVolumeM3 = optionalNumber(object, "volumeM3");
  site.reference = optionalString(object, "reference");
  site.address = optionalString(object, "address");
  site.latitude = optionalNumber(object, "latitude");
  site.longitude = optionalNumber(object, "longitude");
  site.contactName = optionalString(object, "contactName");
  site.contactPhone = optionalString(object, "contactPhone");
  site.status = text(object, "status", "active");
  site.notes = optionalString(object, "notes");
  site.hasGeofence = fw::json::optionalNonEmptyText(object, "geofenceId").has_value();
  site.missionCount = site_json::countOf(object, "missions");
  site.version = optionalTruncatedNumber(object, "version");
  return site;
}

}  // namespace app
