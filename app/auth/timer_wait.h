#pragma once

#include <async/task.h>

#include <chrono>

#include "data/sync/one_shot_timers.h"

namespace app {

// Resumes once `delay` has passed on `timers`. Dropping the waiting task cancels the
// timer.
fw::Task<void> waitOn(OneShotTimers timers, std::chrono::milliseconds delay);

}  // namespace app
