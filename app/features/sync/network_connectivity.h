#pragma once

#include <async/broadcast.h>

#include <functional>

namespace app {

// The desktop's network state from GIO's network monitor: `onReport(offline)` with the
// current state at once, then at every change of it (a report equal to the previous one
// is not repeated). Throws std::runtime_error when the monitor cannot be had.
fw::Subscription networkConnectivityReports(std::function<void(bool offline)> onReport);

}  // namespace app
