/*
 * Reads an alert rule from JSON and renders its conditions as text.
 */
#include "data/alerts/alert_rule.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

AlertRule AlertRule::fromJson(const fw::Json& object) {
  AlertRule rule;
  rule.id = fw::json::text(object, "id");
  rule.organizationId = fw::json::text(object, "organizationId");
  rule.name = fw::json::text(object, "name");
  rule.eventType = fw::json::text(object, "eventType");
  rule.severity = parseAlertSeverity(fw::json::memberOrNull(object, "severity"));
  rule.enabled = fw::json::flag(object, "enabled");
  // Anything but an object leaves conditions unset.
  if (fw::json::hasObject(object, "conditionsJson")) rule.conditions = fw::json::memberOrNull(object, "conditionsJson");
  return rule;
}

std::string AlertRule::conditionsText() const {
  // An empty object gives an empty text, not "{}"; other conditions are printed with an indent of
  // two spaces.
  if (!conditions || conditions->empty()) return {};
  return conditions->dump(2);
}

}  // namespace app
