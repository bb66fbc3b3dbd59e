#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/alerts/alert_trigger.h"
#include "json/json.h"

namespace app {

// The triggers that the server publishes for an organisation, in its order. Read from the
// server only, never stored offline.
struct AlertTriggerCatalogue {
  std::vector<AlertTrigger> triggers;

  // Not an object, or "triggers" not a list: empty. Elements that give no trigger are
  // left out. "localeByOrg" is not kept.
  static AlertTriggerCatalogue fromJson(const fw::Json& value);

  // The first trigger of exactly that event type; none for an absent or empty one.
  const AlertTrigger* triggerFor(const std::optional<std::string>& eventType) const;

  bool operator==(const AlertTriggerCatalogue&) const = default;
};

}  // namespace app
