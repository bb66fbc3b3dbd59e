#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <chrono>

#include "data/sync/one_shot_timers.h"

namespace app {

// Resumes once `delay` has passed on `timers`, or fails with fw::CancelledError as soon as
// `cancellable` is cancelled. Dropping the waiting task cancels the timer.
fw::Task<void> waitOn(OneShotTimers timers, std::chrono::milliseconds delay, fw::Cancellable cancellable = {});

}  // namespace app
