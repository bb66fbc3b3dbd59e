#pragma once

#include <chrono>

#include "async/cancelled_error.h"
#include "async/task.h"

namespace fw {

// Resumes after `delay` on the main loop; throws CancelledError as soon as `cancellable`
// is cancelled. Destroying the waiting task removes the timer.
Task<void> sleepFor(std::chrono::milliseconds delay, Cancellable cancellable = {});

}  // namespace fw
