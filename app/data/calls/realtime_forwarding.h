#pragma once

#include <async/broadcast.h>

#include <memory>

#include "data/calls/call_signaling.h"

namespace app {

// What a long-lived socket hands on while these subscriptions live: its change notices to
// the application's stream that the synchronisation coordinator listens to, its chat
// events to the one that the chat feed and the open thread listen to (realtimeChangesProvider,
// realtimeCommsProvider). Call signals stay with the socket's own listeners.
struct RealtimeForwarding {
  fw::Subscription changes;
  fw::Subscription comms;
};

RealtimeForwarding forwardRealtimeFrames(CallSignalingHandle& socket,
                                         std::shared_ptr<BroadcastController<RealtimeChange>> changes,
                                         std::shared_ptr<BroadcastController<CommsFrame>> comms);

}  // namespace app
