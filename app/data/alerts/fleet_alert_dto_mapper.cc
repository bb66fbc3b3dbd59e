/*
 * Turns decoded alert envelopes into typed values: the object or list under a known member goes to
 * the fromJson of its type, and a number that cannot be read takes a default.
 */
#include "data/alerts/fleet_alert_dto_mapper.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

namespace app::fleet_alert_dto_mapper {

AlertFeedPage feed(const fw::Json& answer) {
  AlertFeedPage page;
  const fw::Json* list = fw::json::member(answer, "alerts");
  for (const fw::Json& row : fw::json::objectsOf(list)) page.alerts.push_back(FleetAlertEntry::fromJson(row));
  // Counts the raw list and not the rows kept: if one of 3 items is not an object, the page has 2
  // alerts but a fallback total of 3. An absent or non-list "alerts" counts as 0.
  const std::int64_t received = list && list->is_array() ? static_cast<std::int64_t>(list->size()) : 0;
  page.total = fw::json::optionalTruncatedNumber(answer, "total").value_or(received);
  page.page = fw::json::optionalTruncatedNumber(answer, "page").value_or(1);
  page.limit = fw::json::optionalTruncatedNumber(answer, "limit").value_or(AlertFeedPage::kLimit);
  return page;
}

FleetAlertEntry entry(const fw::Json& answer) {
  return FleetAlertEntry::fromJson(fw::json::objectOrEmpty(answer, "alert"));
}

AlertRule rule(const fw::Json& answer) { return AlertRule::fromJson(fw::json::objectOrEmpty(answer, "rule")); }

std::vector<AlertRule> rules(const fw::Json& answer) {
  std::vector<AlertRule> read;
  for (const fw::Json& row : fw::json::listOfObjects(answer, "rules")) read.push_back(AlertRule::fromJson(row));
  return read;
}

AlertSeedResult seed(const fw::Json& answer) {
  return AlertSeedResult{fw::json::optionalTruncatedNumber(answer, "created").value_or(0)};
}

}  // namespace app::fleet_alert_dto_mapper
