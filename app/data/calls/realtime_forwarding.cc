/*
 * Passes change notices and chat events from one socket on to longer-lived streams, for as long as
 * the returned subscriptions are held.
 */
#include "data/calls/realtime_forwarding.h"

namespace app {

RealtimeForwarding forwardRealtimeFrames(CallSignalingHandle& socket,
                                         std::shared_ptr<BroadcastController<RealtimeChange>> changes,
                                         std::shared_ptr<BroadcastController<CommsFrame>> comms) {
  RealtimeForwarding forwarding;
  // The listeners hold the target streams weakly, so a subscription does not prolong their life; a
  // frame that arrives after its stream has gone is dropped.
  std::weak_ptr<BroadcastController<RealtimeChange>> changesTo = changes;
  std::weak_ptr<BroadcastController<CommsFrame>> commsTo = comms;
  forwarding.changes = socket.changes().listen([changesTo](const RealtimeChange& change) {
    if (auto to = changesTo.lock()) to->add(change);
  });
  forwarding.comms = socket.comms().listen([commsTo](const CommsFrame& event) {
    if (auto to = commsTo.lock()) to->add(event);
  });
  return forwarding;
}

}  // namespace app
