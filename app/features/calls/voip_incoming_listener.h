#pragma once

#include <async/completer.h>
#include <async/task.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/calls/call_signaling.h"
#include "data/calls/call_socket_factory.h"
#include "data/calls/realtime_forwarding.h"
#include "data/sync/broadcast_controller.h"
#include "data/sync/comms_frame.h"
#include "data/sync/realtime_change.h"

namespace app {

// Keeps the signed-in application's one long-lived realtime socket: while it runs, the
// socket's change notices go to the stream that the synchronisation coordinator follows
// and its chat events to the one that the chat feed and the open thread follow. The
// socket reopens itself with its back-off until `stop`. Calls open sockets of their own;
// this one only receives.
//
// `start` opens nothing without a stored, non-empty access token. Overlapping starts share
// the one in flight and end with one socket; a `stop` that comes while a start still reads
// the token wins, so a sign-out never leaves a socket behind. Both are coroutines on the
// main loop: the caller keeps the listener alive until they end. Nothing here logs the
// token.
class VoipIncomingListener {
 public:
  struct Services {
    TokenReader readAccess;  // the stored access token
    std::string baseUrl;     // the API's base address, with "/api/v1"
    CallSocketFactory makeSocket;
    std::shared_ptr<BroadcastController<RealtimeChange>> changes;
    std::shared_ptr<BroadcastController<CommsFrame>> comms;
    // A "call.incoming" or "call.invite" frame's details; none: such frames are dropped.
    std::function<void(const IncomingCallSignal&)> onIncoming;
  };

  explicit VoipIncomingListener(Services services);
  VoipIncomingListener(const VoipIncomingListener&) = delete;
  VoipIncomingListener& operator=(const VoipIncomingListener&) = delete;

  // Opens the socket and hands its frames on; ends once the first open has succeeded or
  // failed (a failed open is retried by the socket). Does nothing while a socket is held.
  fw::Task<void> start();
  // Ends the hand-over, then closes the socket and waits for that.
  fw::Task<void> stop();

  bool holdsSocket() const { return socket_ != nullptr; }

 private:
  fw::Task<void> open();

  Services services_;
  std::shared_ptr<CallSignalingHandle> socket_;
  RealtimeForwarding forwarding_;
  fw::Subscription incoming_;
  std::optional<fw::Completer<void>> starting_;
  std::uint64_t stops_ = 0;  // how many stops have begun, so that a start sees one that came meanwhile
};

}  // namespace app
