#pragma once

#include <state/provider.h>

#include "data/sync/one_shot_timers.h"

namespace app {

// The timers of the fleet screens: the list's position refresh and the availability's
// reload. The main loop's, unless a test gives a clock of its own.
extern const fw::Provider<OneShotTimers> fleetTimersProvider;

}  // namespace app
