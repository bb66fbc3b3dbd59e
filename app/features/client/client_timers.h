#pragma once

#include <state/provider.h>

#include "data/sync/one_shot_timers.h"

namespace app {

// The portal's refresh timers. The main loop's, unless a test gives a clock of its own.
extern const fw::Provider<OneShotTimers> clientTimersProvider;

}  // namespace app
