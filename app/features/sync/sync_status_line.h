#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/sync/sync_status.h"

namespace app {

// The one-line account of what waits to reach the server, in `language`: the parts that
// apply (offline, the last run failed, waiting to send, held, to review) joined with " · ",
// then the time of the last synchronisation when it is known. None when nothing is
// offline, failed, waiting, held or in conflict: a last synchronisation time alone is
// nothing to report.
std::optional<std::string> syncStatusLine(const SyncStatus& status, std::string_view language);

}  // namespace app
