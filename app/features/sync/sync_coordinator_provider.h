#pragma once

#include <state/provider.h>

#include <memory>

#include "features/sync/sync_coordinator.h"

namespace app {

// The coordinator of the container: created at the first frame and kept for the whole
// run, it attaches every engine that syncEngineProvider gives (purging the retired scopes
// of each new one) and drains the media upload queue after every trigger.
extern const fw::Provider<std::shared_ptr<SyncCoordinator>> syncCoordinatorProvider;

}  // namespace app
