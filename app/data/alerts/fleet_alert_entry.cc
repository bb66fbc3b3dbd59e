#include "data/alerts/fleet_alert_entry.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "data/alerts/alert_json.h"

namespace app {

FleetAlertEntry FleetAlertEntry::fromJson(const fw::Json& object) {
  using alert_json::nonEmptyString;
  using alert_json::valueOf;
  FleetAlertEntry entry;
  entry.id = fw::json::text(object, "id");
  entry.severity = parseAlertSeverity(valueOf(object, "severity"));
  entry.status = parseAlertStatus(valueOf(object, "status"));
  entry.title = fw::json::text(object, "title");
  entry.description = nonEmptyString(object, "description");
  entry.occurredAt = fw::json::text(object, "occurredAt");
  entry.createdAt = fw::json::text(object, "createdAt");
  entry.acknowledgedAt = nonEmptyString(object, "acknowledgedAt");
  entry.vehicleId = nonEmptyString(object, "vehicleId");
  entry.driverId = nonEmptyString(object, "driverId");
  entry.vehicle = AlertRef::fromJson(valueOf(object, "vehicle"));
  entry.driver = AlertRef::fromJson(valueOf(object, "driver"));
  entry.rule = AlertRef::fromJson(valueOf(object, "rule"));
  return entry;
}

std::string FleetAlertEntry::subjectLabel() const {
  if (vehicle) return vehicle->label();
  if (vehicleId) return *vehicleId;
  if (driver) return driver->name.empty() ? driver->id : driver->name;
  if (driverId) return *driverId;
  return {};
}

}  // namespace app
