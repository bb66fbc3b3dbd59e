#include "data/tracking/alerts_page.h"

#include <nlohmann/json.hpp>

#include "json/json_lists.h"
#include "json/json_members.h"

namespace app {

AlertsPage parseAlertsPage(const fw::Json& body) {
  AlertsPage page;
  page.alerts = parseAlerts(body);
  auto cursor = fw::json::optionalString(body, "nextCursor");
  if (cursor && !cursor->empty()) page.nextCursor = std::move(cursor);
  return page;
}

std::vector<FleetAlert> parseAlerts(const fw::Json& reply) {
  std::vector<FleetAlert> alerts;
  for (const auto& row : fw::json::replyObjects(reply, {"alerts", "data", "items"}))
    alerts.push_back(FleetAlert::fromJson(row));
  return alerts;
}

}  // namespace app
