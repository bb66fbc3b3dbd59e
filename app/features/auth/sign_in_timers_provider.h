#pragma once

#include <state/provider.h>

#include "data/sync/one_shot_timers.h"

namespace app {

// The timers of the sign-in screens: the QR sign-in's poll, the cap on the wait for the
// start-up organisation and the splash screen's pause. The main loop's, unless a test
// gives a clock of its own.
extern const fw::Provider<OneShotTimers> signInTimersProvider;

}  // namespace app
