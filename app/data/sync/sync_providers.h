#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/sync/broadcast_controller.h"
#include "data/sync/comms_frame.h"
#include "data/sync/realtime_change.h"
#include "data/sync/sync_conflict.h"
#include "data/sync/sync_status.h"

// What screens and other subsystems observe of synchronisation: the engine's status, the
// open conflicts, the rows with unsent changes, and the two realtime channels through
// which the socket hands on change notices and chat events.
namespace app {

// The attached engine's current status, recomputed on every change of it; the first
// (zero) status without an engine.
extern const fw::Provider<SyncStatus> syncStatusProvider;

// The open conflicts, newest first, re-read on every status change; none without an engine.
extern const fw::FutureProvider<std::vector<SyncConflict>> openConflictsProvider;

// The ids of a scope's rows with unsent changes (tombstones included), re-read at every
// revision of the scope; none without a store. An unknown scope fails.
extern const fw::FutureProviderFamily<std::set<std::string>, std::string> pendingRowIdsProvider;

// The socket's change notices and chat events; values added while nobody listens are
// lost. Closed when disposed.
extern const fw::Provider<std::shared_ptr<BroadcastController<RealtimeChange>>> realtimeChangesProvider;
extern const fw::Provider<std::shared_ptr<BroadcastController<CommsFrame>>> realtimeCommsProvider;

}  // namespace app
