#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <optional>
#include <set>
#include <string>

#include "data/sync/one_shot_timers.h"

namespace app {

// The ids of an organisation's construction sites that are active today, from GET
// /construction-sites/active-today ("siteIds"; items that are not text in their text
// form; any other answer: none). Without an organisation: none, nothing sent. It lives
// while watched, and while watched it fetches again every 300 s (a one-shot timer that
// refreshes it, cancelled when it goes). A failure fails it; its watchers keep the
// last set through the asynchronous value.
extern const fw::FutureProviderFamily<std::set<std::string>, std::optional<std::string>> activeTodaySiteIdsProvider;

// The timers of that refresh; tests give a clock of their own.
extern const fw::Provider<OneShotTimers> activeTodayTimersProvider;

inline constexpr std::chrono::seconds kActiveTodayRefresh{300};

}  // namespace app
