#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

// The production statistics: delivered concrete of one organisation over a span of days,
// optionally narrowed to one customer, mix, site, truck or driver. Read-only; the client
// shows the server's figures and rankings in the server's order.
namespace app {

// The key of statsProvider: two filters with the same seven values are the same key.
struct StatsFilter {
  std::optional<std::string> customerId;
  std::optional<std::string> driverId;
  std::string from;  // "YYYY-MM-DD"
  std::optional<std::string> mixId;
  std::optional<std::string> siteId;
  std::string to;  // "YYYY-MM-DD", included
  std::optional<std::string> vehicleId;

  bool operator==(const StatsFilter&) const = default;
};

// One row of any list of the answer.
struct StatsItem {
  std::string id;                     // "" when the answer has none
  std::string label;                  // the id when the answer gives no non-empty label
  std::optional<std::string> detail;  // none when empty
  double m3 = 0;
  std::int64_t loads = 0;
  std::optional<double> latitude;
  std::optional<double> longitude;

  // One item per JSON object of a JSON array, in order; anything else gives none.
  static std::vector<StatsItem> listOf(const fw::Json& value);
  bool operator==(const StatsItem&) const = default;
};

// The whole answer.
struct StatsData {
  std::string groupBy = "day";  // the unit of `series`: "day", "week" or "month"
  double deliveredM3 = 0;
  std::int64_t loads = 0;
  double avgLoadM3 = 0;
  std::int64_t orders = 0;
  std::int64_t customers = 0;
  std::optional<double> fulfilmentPct;
  std::int64_t excludedSuspiciousLoads = 0;
  std::vector<StatsItem> series;
  std::vector<StatsItem> byMix;
  std::vector<StatsItem> byCustomer;
  std::vector<StatsItem> bySite;
  std::vector<StatsItem> byTruck;
  std::vector<StatsItem> byDriver;
  std::vector<StatsItem> byWeekday;
  std::vector<StatsItem> mapSites;
  std::int64_t sitesWithoutPin = 0;

  // Never fails on missing or mistyped members: `totals` and `map` count only as objects.
  static StatsData fromJson(const fw::Json& map);
  bool operator==(const StatsData&) const = default;
};

// A JSON number truncated toward zero; 0 for anything else (a numeric text included).
std::int64_t wholeNumberOf(const fw::Json* value);
// A JSON number as a double; 0 for anything else.
double realNumberOf(const fw::Json* value);

// GET "/production/stats": "orgId" (the effective organisation, left out without one),
// "from", "to", then "customerId", "mixId", "siteId", "vehicleId", "driverId" each only
// when set. The organisation and the API client are read once when an entry starts. An
// answer without a body reads as {}; a body that is not an object fails the entry. Disposed
// when nobody watches a filter; its request runs to its end and a late answer is dropped.
extern const fw::FutureProviderFamily<StatsData, StatsFilter> statsProvider;

}  // namespace app

template <>
struct std::hash<app::StatsFilter> {
  std::size_t operator()(const app::StatsFilter& filter) const;
};
