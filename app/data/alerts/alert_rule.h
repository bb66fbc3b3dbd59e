#pragma once

#include <optional>
#include <string>

#include "data/alerts/alert_severity.h"
#include "json/json.h"

namespace app {

// One alert rule as the server keeps it (a record of /fleet-alert-rules, or a composed row
// of the offline store's "alertRules").
struct AlertRule {
  std::string id;
  std::string organizationId;
  std::string name;
  std::string eventType;
  AlertSeverity severity = AlertSeverity::warning;
  bool enabled = false;                // only the JSON value true
  std::optional<fw::Json> conditions;  // "conditionsJson" when it is an object

  static AlertRule fromJson(const fw::Json& object);

  // "" when there are no conditions or they are empty; else their JSON indented by two
  // blanks.
  std::string conditionsText() const;

  bool operator==(const AlertRule&) const = default;
};

}  // namespace app
