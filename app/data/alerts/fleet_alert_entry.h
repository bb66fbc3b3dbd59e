#pragma once

#include <optional>
#include <string>

#include "data/alerts/alert_ref.h"
#include "data/alerts/alert_severity.h"
#include "data/alerts/alert_status.h"
#include "json/json.h"

namespace app {

// One fleet alert raised by the server's alert rules (a record of /fleet-alerts, or a
// composed row of the offline store's "fleetAlerts").
struct FleetAlertEntry {
  std::string id;
  AlertSeverity severity = AlertSeverity::warning;
  AlertStatus status = AlertStatus::open;
  std::string title;
  std::optional<std::string> description;
  std::string occurredAt;  // ISO 8601 as sent
  std::string createdAt;
  std::optional<std::string> acknowledgedAt;
  std::optional<std::string> vehicleId;
  std::optional<std::string> driverId;
  std::optional<AlertRef> vehicle;
  std::optional<AlertRef> driver;
  std::optional<AlertRef> rule;

  // Any object, the empty one included; a value that is not an object reads as {}.
  static FleetAlertEntry fromJson(const fw::Json& object);

  bool isResolved() const { return status == AlertStatus::resolved; }
  // Acknowledge and resolve are offered for open and acknowledged alerts.
  bool canChangeLifecycle() const { return status != AlertStatus::resolved; }
  // The vehicle reference's label; else the vehicle id; else the driver reference's name
  // (its id when the name is empty); else the driver id; else "".
  std::string subjectLabel() const;

  bool operator==(const FleetAlertEntry&) const = default;
};

}  // namespace app
