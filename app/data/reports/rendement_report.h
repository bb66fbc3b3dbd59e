#pragma once

#include <async/task.h>
#include <http/url_encoding.h>
#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/reports/rendement_models.h"
#include "json/json.h"

namespace fw {
class Ref;
}

namespace app {

// The periods of the productivity reports, in the order the screens offer them.
enum class RendementPeriod { today, yesterday, week, month, lastMonth };
inline constexpr std::array<RendementPeriod, 5> kRendementPeriods{RendementPeriod::today, RendementPeriod::yesterday,
                                                                  RendementPeriod::week, RendementPeriod::month,
                                                                  RendementPeriod::lastMonth};
// The member's name: "today", "yesterday", "week", "month", "lastMonth".
std::string_view rendementPeriodName(RendementPeriod period);

// The first and last calendar day (both included) that `period` covers on the
// organisation's `today`, each written yyyy-MM-dd.
std::pair<std::string, std::string> rendementRange(RendementPeriod period, std::chrono::year_month_day today);

// The key of a fleet report: the organisation and its span of days.
struct RendementParams {
  std::optional<std::string> orgId;
  std::string from;  // yyyy-MM-dd
  std::string to;    // yyyy-MM-dd, included
  bool operator==(const RendementParams&) const = default;
};

// The key of one driver's report.
struct RendementDriverParams {
  RendementParams params;
  std::string driverId;
  bool operator==(const RendementDriverParams&) const = default;
};

// How long a report may take to answer once asked; a long period reads every truck's GPS.
// A setting only so that tests can shorten it.
extern const fw::Provider<std::chrono::milliseconds> reportReceiveTimeoutProvider;

// The reports' fetch: GET `path` with `query` through the shared API client, whose
// options all stay but the receive time-out, which is reportReceiveTimeoutProvider's on
// this request. An answer sets the online flag, a connectivity failure clears it; every
// failure reaches the caller as the HTTP client gave it. Watches the API client.
fw::Task<fw::Json> getReport(fw::Ref& ref, std::string path, fw::QueryParameters query);

// GET "/reports/rendement" with "orgId", "from", "to"; without an organisation the
// empty report and no request. Kept once loaded.
extern const fw::FutureProviderFamily<RendementReport, RendementParams> rendementReportProvider;
// GET "/reports/rendement/driver" with "orgId", "from", "to", "driverId"; without an
// organisation the empty detail and no request. Kept once loaded.
extern const fw::FutureProviderFamily<RendementDetail, RendementDriverParams> rendementDriverProvider;

}  // namespace app

template <>
struct std::hash<app::RendementParams> {
  std::size_t operator()(const app::RendementParams& params) const;
};

template <>
struct std::hash<app::RendementDriverParams> {
  std::size_t operator()(const app::RendementDriverParams& params) const;
};
