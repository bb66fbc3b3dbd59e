/*
 * Builds an alert entry from a JSON object field by field, and picks from the references and ids
 * read there the one text that names what the alert is about.
 */
#include "data/alerts/fleet_alert_entry.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

FleetAlertEntry FleetAlertEntry::fromJson(const fw::Json& object) {
  FleetAlertEntry entry;
  entry.id = fw::json::text(object, "id");
  // Severity and status take whatever their parsers return, so the outcome for an unknown or
  // absent value is settled there and not by the struct's defaults.
  entry.severity = parseAlertSeverity(fw::json::memberOrNull(object, "severity"));
  entry.status = parseAlertStatus(fw::json::memberOrNull(object, "status"));
  entry.title = fw::json::text(object, "title");
  entry.description = fw::json::optionalNonEmptyString(object, "description");
  entry.occurredAt = fw::json::text(object, "occurredAt");
  entry.createdAt = fw::json::text(object, "createdAt");
  entry.acknowledgedAt = fw::json::optionalNonEmptyString(object, "acknowledgedAt");
  // An empty id becomes none, so subjectLabel need only test for presence.
  entry.vehicleId = fw::json::optionalNonEmptyString(object, "vehicleId");
  entry.driverId = fw::json::optionalNonEmptyString(object, "driverId");
  entry.vehicle = AlertRef::fromJson(fw::json::memberOrNull(object, "vehicle"));
  entry.driver = AlertRef::fromJson(fw::json::memberOrNull(object, "driver"));
  entry.rule = AlertRef::fromJson(fw::json::memberOrNull(object, "rule"));
  return entry;
}

std::string FleetAlertEntry::subjectLabel() const {
  // A vehicle reference ends the search even when its label is empty.
  if (vehicle) return vehicle->label();
  if (vehicleId) return *vehicleId;
  if (driver) return driver->name.empty() ? driver->id : driver->name;
  if (driverId) return *driverId;
  return {};
}

}  // namespace app
