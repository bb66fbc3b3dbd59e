#pragma once

#include "sync/sync_banner.h"

namespace app {

// The shell's synchronisation strip above the navigation bar.
using PendingSyncBanner = SyncBanner;

}  // namespace app
