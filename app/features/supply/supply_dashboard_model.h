#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/supply/stock_item.h"
#include "data/supply/supply_summary.h"

namespace app::supply {

// One entry of the dashboard's fixed list of counters.
struct DashboardCounter {
  const char* summaryKey;
  const char* labelKey;
  const char* route;
  bool alerting;
  char32_t glyph;
};

const std::vector<DashboardCounter>& dashboardCounters();

// A counter as the dashboard shows it.
struct ShownCounter {
  const DashboardCounter* entry;
  std::int64_t count;

  // Drawn in red with a border: an alerting counter above 0.
  bool alarmed() const { return entry->alerting && count > 0; }
};

// The entries, in the list's order, whose key the summary counts (0 included) and whose
// route `canOpen` allows; none without a summary.
std::vector<ShownCounter> shownCounters(const std::optional<SupplySummary>& summary,
                                        const std::function<bool(std::string_view)>& canOpen);

// The columns of the counters' grid for the width given to it: 5 from 1400, 4 from 900,
// 3 from 560, else 2.
int dashboardColumns(int gridWidth);
// Width over height of a counter tile: 1.5 from 900, else 1.25.
double dashboardTileAspect(int gridWidth);

// Where a tap on a low-stock row leads: the open request when there is one and the user
// may open the requests, else the stock item; each id as one path segment. Empty when the
// id cannot be one.
std::string alertLocation(const StockAlert& alert, bool mayOpenRequests);

}  // namespace app::supply
