#pragma once

#include <vector>

#include "data/alerts/alert_feed_page.h"
#include "data/alerts/alert_rule.h"
#include "data/alerts/fleet_alert_entry.h"
#include "json/json.h"

namespace app {

// The readers of the server's alert envelopes, applied to its answers and to the offline
// store's rows alike. Each takes any decoded value and never fails on content.
namespace fleet_alert_dto_mapper {

// {"alerts", "total", "page", "limit"}: the objects of "alerts" in order; total "total"
// when it is a number, else the length of the "alerts" list as received; page 1 and limit
// 100 unless they are numbers.
AlertFeedPage feed(const fw::Json& answer);
// {"alert": {...}}; {} when "alert" is not an object.
FleetAlertEntry entry(const fw::Json& answer);
// {"rule": {...}}; {} when "rule" is not an object.
AlertRule rule(const fw::Json& answer);
// {"rules": [...]}: the objects in the server's order.
std::vector<AlertRule> rules(const fw::Json& answer);
// {"created": n, ...}: 0 when "created" is not a number.
AlertSeedResult seed(const fw::Json& answer);

}  // namespace fleet_alert_dto_mapper

}  // namespace app
