/*
 * Reads the server's verdicts on vehicle papers, for one vehicle or for the whole fleet, into
 * structs with simple queries on top. Unexpected content does not raise an error here: unknown
 * states fall back to "missing", unusable counts to 0, and list entries that are not objects are
 * passed over. The states are taken from the server, not worked out from dates or counts.
 */
#include "data/fleet/vehicle_papers.h"


#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>

namespace app {

namespace {

// The match is exact, so "Valid" reads as "missing". The fallback makes an unknown state look like
// an absent paper, not like a valid one.
std::string oneOf(const fw::Json& object, std::string_view key, std::initializer_list<std::string_view> known) {
  const auto value = fw::json::optionalString(object, key);
  if (value)
    for (std::string_view k : known)
      if (*value == k) return *value;
  return "missing";
}

std::optional<std::string> nonEmptyText(const fw::Json& object, std::string_view key) {
  auto value = fw::json::optionalString(object, key);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

int countOf(const fw::Json& object, std::string_view key) {
  const fw::Json* value = fw::json::member(object, key);
  // Booleans are turned away first, so that true cannot be taken for a count of 1.
  if (!value || value->is_boolean()) return 0;
  const auto n = fw::json::truncatedIntegerOf(value);
  // The range is checked before the cast narrows the number. A value outside int becomes 0 and is
  // not clamped to the limit.
  if (!n || *n > std::numeric_limits<int>::max() || *n < std::numeric_limits<int>::min()) return 0;
  return static_cast<int>(*n);
}

// The objects of the member's list; nothing when it is absent or no list.
std::vector<const fw::Json*> objectsIn(const fw::Json& body, std::string_view key) {
  // The pointers refer into the parsed body, so they must be used while it is alive and unchanged.
  std::vector<const fw::Json*> out;
  const fw::Json* list = fw::json::member(body, key);
  if (!list || !list->is_array()) return out;
  for (const auto& item : *list)
    if (item.is_object()) out.push_back(&item);
  return out;
}

}  // namespace

VehiclePaper VehiclePaper::fromJson(const fw::Json& object) {
  VehiclePaper p;
  if (const fw::Json* type = fw::json::member(object, "documentType")) p.documentType = fw::textOf(*type);
  p.status = oneOf(object, "status", {"valid", "expiring", "expired", "missing"});
  p.documentId = nonEmptyText(object, "documentId");
  p.documentNumber = nonEmptyText(object, "documentNumber");
  p.expiresAt = nonEmptyText(object, "expiresAt");
  return p;
}

bool VehiclePaper::isMissing() const { return status == "missing" || !documentId; }

// An "expired" paper without a documentId counts as missing, so it is not due; the same paper with
// an id is.
bool VehiclePaper::isDue() const { return !isMissing() && (status == "expired" || status == "expiring"); }

VehiclePapers VehiclePapers::fromJson(const fw::Json& body) {
  VehiclePapers out;
  for (const fw::Json* paper : objectsIn(body, "papers")) out.papers.push_back(VehiclePaper::fromJson(*paper));
  return out;
}

VehiclePapersStatus VehiclePapersStatus::fromJson(const fw::Json& object) {
  VehiclePapersStatus s;
  s.vehicleId = fw::json::text(object, "vehicleId");
  s.worst = oneOf(object, "worst", {"expired", "missing", "expiring", "valid"});
  s.expired = countOf(object, "expired");
  s.expiring = countOf(object, "expiring");
  s.missing = countOf(object, "missing");
  return s;
}

FleetPapersSummary FleetPapersSummary::fromJson(const fw::Json& body) {
  FleetPapersSummary out;
  for (const fw::Json* entry : objectsIn(body, "vehicles")) {
    VehiclePapersStatus status = VehiclePapersStatus::fromJson(*entry);
    if (status.vehicleId.empty()) continue;
    // The key needs its own copy, because the status that holds the id is moved into the map in
    // the same call.
    std::string id = status.vehicleId;
    out.byVehicle.insert_or_assign(std::move(id), std::move(status));
  }
  return out;
}

// Null means the summary has no entry for the vehicle, which differs from an entry whose worst is
// "missing". The pointer refers into the map and must not outlive it.
const VehiclePapersStatus* FleetPapersSummary::statusOf(const std::string& vehicleId) const {
  auto it = byVehicle.find(vehicleId);
  return it == byVehicle.end() ? nullptr : &it->second;
}

}  // namespace app
