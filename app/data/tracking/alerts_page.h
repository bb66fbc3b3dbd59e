#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/alerts/fleet_alert.h"
#include "json/json.h"

namespace app {

// One page of alerts and the cursor of the next one.
struct AlertsPage {
  std::vector<FleetAlert> alerts;
  std::optional<std::string> nextCursor;

  // A further page exists: there is a cursor and it is not empty.
  bool hasMore() const { return nextCursor && !nextCursor->empty(); }

  bool operator==(const AlertsPage&) const = default;
};

// "nextCursor" when the body is an object and it is non-empty text; the alerts as
// parseAlerts reads them.
AlertsPage parseAlertsPage(const fw::Json& body);
// A bare list, or the list under "alerts", else "data", else "items".
std::vector<FleetAlert> parseAlerts(const fw::Json& reply);

}  // namespace app
