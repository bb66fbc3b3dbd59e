#pragma once

#include <state/provider.h>

#include "data/sync/one_shot_timers.h"

namespace app {

// The live vehicle screen's refresh timer. The main loop's, unless a test gives a clock of
// its own.
extern const fw::Provider<OneShotTimers> liveTrackingTimersProvider;

}  // namespace app
