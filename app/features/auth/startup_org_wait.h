#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <chrono>

#include "data/sync/one_shot_timers.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// How long a sign-in step waits for the start-up organisation before it goes on.
inline constexpr std::chrono::milliseconds kStartupOrgWait{3000};

// Settles the start-up organisation (resolveStartupOrg) and resumes when it is done or
// after kStartupOrgWait on `timers`, whichever comes first; running out of time is not a
// failure, and the choice goes on by itself. Fails only with fw::CancelledError, when
// `cancellable` (the waiting screen's) is cancelled: the choice goes on all the same, and
// ends when the container goes.
fw::Task<void> settleStartupOrg(fw::ProviderContainer& container, OneShotTimers timers,
                                fw::Cancellable cancellable = {});

}  // namespace app
