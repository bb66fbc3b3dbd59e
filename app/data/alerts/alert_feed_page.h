#pragma once

#include <cstdint>
#include <vector>

#include "data/alerts/fleet_alert_entry.h"

namespace app {

// One page of fleet alerts. The client always asks for the first 100.
struct AlertFeedPage {
  static constexpr std::int64_t kLimit = 100;

  std::vector<FleetAlertEntry> alerts;
  std::int64_t total = 0;
  std::int64_t page = 1;
  std::int64_t limit = kLimit;

  bool operator==(const AlertFeedPage&) const = default;
};

// The answer to restoring the default rules: how many the server created.
struct AlertSeedResult {
  std::int64_t created = 0;

  bool operator==(const AlertSeedResult&) const = default;
};

}  // namespace app
