#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <vector>

#include "data/tracking/history_params.h"
#include "data/tracking/history_position.h"
#include "data/tracking/trip_summary.h"
#include "data/tracking/trips_params.h"

namespace app {

// A vehicle's trip totals over a period; all 0 when the answer has none.
extern const fw::FutureProviderFamily<TripSummary, TripsParams> tripsProvider;
// A vehicle's positions over a period, at most the key's limit. Released once nothing
// watches it: a live view asks for a new period on every refresh.
extern const fw::FutureProviderFamily<std::vector<HistoryPosition>, HistoryParams> historyProvider;

}  // namespace app
