#include "data/sites/construction_site.h"

#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>

#include "data/sites/site_json.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

const ConstructionSitePage ConstructionSitePage::empty{};

namespace {

// The members of a site's row that it may lack, one bit each.
enum Optional : unsigned {
  kCustomerId = 1u << 0,
  kCustomerName = 1u << 1,
  kCustomer = 1u << 2,
  kRequestedVolume = 1u << 3,
  kVolume = 1u << 4,
  kReference = 1u << 5,
  kAddress = 1u << 6,
  kLatitude = 1u << 7,
  kLongitude = 1u << 8,
  kContactName = 1u << 9,
  kContactPhone = 1u << 10,
  kNotes = 1u << 11,
  kGeofence = 1u << 12,
  kCount = 1u << 13,
  kVersion = 1u << 14,
};

// Which of those members the row has, found in one pass over its keys: looking for a
// member that a row lacks compares it with every key, and a row lacks most of these.
unsigned optionalMembersOf(const fw::Json& object) {
  static const std::unordered_map<std::string_view, unsigned> bits = {
      {"customerId", kCustomerId},     {"customerName", kCustomerName}, {"customer", kCustomer},
      {"requestedVolumeM3", kRequestedVolume}, {"volumeM3", kVolume}, {"reference", kReference},
      {"address", kAddress},           {"latitude", kLatitude},         {"longitude", kLongitude},
      {"contactName", kContactName},   {"contactPhone", kContactPhone}, {"notes", kNotes},
      {"geofenceId", kGeofence},       {"_count", kCount},              {"version", kVersion}};
  unsigned present = 0;
  if (!object.is_object()) return present;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const auto found = bits.find(it.key());
    if (found != bits.end()) present |= found->second;
  }
  return present;
}

}  // namespace

ConstructionSite ConstructionSite::fromJson(const fw::Json& object) {
  using namespace fw::json;
  const unsigned has = optionalMembersOf(object);
  // A member the row lacks reads as none: only those it has are looked for.
  const auto string = [&](unsigned bit, std::string_view key) {
    return has & bit ? optionalString(object, key) : std::nullopt;
  };
  const auto real = [&](unsigned bit, std::string_view key) {
    return has & bit ? optionalNumber(object, key) : std::nullopt;
  };
  ConstructionSite site;
  site.id = text(object, "id");
  site.organizationId = text(object, "organizationId");
  site.name = text(object, "name");
  site.customerId = string(kCustomerId, "customerId");
  if (site.customerId && site.customerId->empty()) site.customerId.reset();
  site.customerName = string(kCustomerName, "customerName");
  if (!site.customerName && (has & kCustomer)) {
    const fw::Json* customer = member(object, "customer");
    if (customer && customer->is_object()) site.customerName = optionalString(*customer, "name");
  }
  site.requestedVolumeM3 = real(kRequestedVolume, "requestedVolumeM3");
  if (!site.requestedVolumeM3) site.requestedVolumeM3 = real(kVolume, "volumeM3");
  site.reference = string(kReference, "reference");
  site.address = string(kAddress, "address");
  site.latitude = real(kLatitude, "latitude");
  site.longitude = real(kLongitude, "longitude");
  site.contactName = string(kContactName, "contactName");
  site.contactPhone = string(kContactPhone, "contactPhone");
  site.status = text(object, "status", "active");
  site.notes = string(kNotes, "notes");
  site.hasGeofence = (has & kGeofence) && fw::json::optionalNonEmptyText(object, "geofenceId").has_value();
  site.missionCount = has & kCount ? site_json::countOf(object, "missions") : 0;
  site.version = has & kVersion ? optionalTruncatedNumber(object, "version") : std::nullopt;
  return site;
}

}  // namespace app
