#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <map>
#include <string>

#include "data/production/production_data.h"

namespace app {

// The production day of the effective organisation for a day "yyyy-MM-dd": GET
// "/production/day" with "date" and, when there is an effective organisation, "orgId"
// (both read at each request, not watched). A failed request or an answer whose strict
// members have the wrong kind is the provider's error.
//
// Both families are disposed when nobody watches a key. Their requests are never
// cancelled: a request runs to its end on its own, and an answer that arrives after the
// last watcher left is dropped.
extern const fw::FutureProviderFamily<ProductionDay, std::string> productionDayProvider;

// The month calendar for a month "yyyy-MM": GET "/production/calendar" with "month" and
// the organisation as above; day text to its volume.
extern const fw::FutureProviderFamily<std::map<std::string, CalendarDay>, std::string> productionCalendarProvider;

}  // namespace app
