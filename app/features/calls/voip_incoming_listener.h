#pragma once

#include <async/completer.h>
#include <async/task.h>
#include <glibmm/datetime.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/platform/app_lifecycle.h"
#include "data/calls/call_api.h"
#include "data/calls/call_platform.h"
#include "data/calls/call_signaling.h"
#include "data/calls/call_socket_factory.h"
#include "data/calls/held_call_file.h"
#include "data/calls/realtime_forwarding.h"
#include "data/calls/voip_call_notifier.h"
#include "data/notifications/call_push_source.h"
#include "data/sync/broadcast_controller.h"
#include "data/sync/comms_frame.h"
#include "data/sync/one_shot_timers.h"
#include "data/sync/realtime_change.h"

namespace fw {
class Router;
}

namespace app {

// Keeps the signed-in application reachable. While it runs it holds the one long-lived
// realtime socket: its change notices go to the stream that the synchronisation
// coordinator follows, its chat events to the one that the chat feed and the open thread
// follow, and its "call.incoming" and "call.invite" frames, like incoming-call pushes,
// ring the call through the notifier and open "/call". While a call rings it shows the
// native incoming-call screen when the application goes to the background and dismisses
// it when it comes back. At each start it prepares the native call side (its address, the
// foreground, a hang-up asked for meanwhile, the calls left behind, the full-screen
// prompt); the first failure there ends the preparation and nothing else.
//
// `start` opens nothing without a stored, non-empty access token. Overlapping starts share
// the one in flight and end with one socket; a `stop` that comes while a start still reads
// the token wins, so a sign-out never leaves a socket behind. Both are coroutines on the
// main loop: the caller keeps the listener alive until they end. Nothing here logs the
// token.
class VoipIncomingListener {
 public:
  static constexpr std::chrono::seconds kFullScreenDelay{2};
  static constexpr std::chrono::seconds kLeftBehindAge{30};

  struct Services {
    TokenReader readAccess;  // the stored access token
    std::string baseUrl;     // the API's base address, with "/api/v1"
    CallSocketFactory makeSocket;
    std::shared_ptr<BroadcastController<RealtimeChange>> changes;
    std::shared_ptr<BroadcastController<CommsFrame>> comms;
    // Each of the rest may stay empty: what needs it is then skipped.
    std::shared_ptr<VoipCallNotifier> notifier;  // rings, and says whether the line is busy
    std::function<std::string(const std::string& userId)> peerName;  // the directory's name
    std::shared_ptr<const CallPushSource> pushes;
    std::shared_ptr<AppLifecycle> lifecycle;
    std::shared_ptr<CallPlatformHandle> platform;
    std::function<std::shared_ptr<CallApi>()> api;
    std::function<fw::Router*()> router;
    // Asks the user to allow full-screen call notifications; true for "open the setting".
    std::function<fw::Task<bool>()> askFullScreen;
    std::shared_ptr<const HeldCallFile> heldCall;
    // Set by the first sweep of left-behind calls: the process's unless a test gives one.
    std::shared_ptr<std::atomic<bool>> swept = processSweepFlag();
    OneShotTimers timers = mainLoopTimers();
    std::function<Glib::DateTime()> nowUtc = [] { return Glib::DateTime::create_now_utc(); };
  };

  static std::shared_ptr<std::atomic<bool>> processSweepFlag();

  explicit VoipIncomingListener(Services services);
  ~VoipIncomingListener();
  VoipIncomingListener(const VoipIncomingListener&) = delete;
  VoipIncomingListener& operator=(const VoipIncomingListener&) = delete;

  // Opens the socket and hands its frames on; ends once the first open has succeeded or
  // failed (a failed open is retried by the socket). Does nothing while a socket is held.
  fw::Task<void> start();
  // Ends the hand-over and the lifecycle watch, then closes the socket and waits for that.
  // The last incoming call's info stays.
  fw::Task<void> stop();
  // Ends on the server the call that a stopped run of this installation held, when the
  // history still shows it accepted and answered at least 30 s ago and it is not the call
  // in hand; once per process, failures ignored.
  fw::Task<void> closeLeftBehindCalls();

  bool holdsSocket() const { return socket_ != nullptr; }
  bool foreground() const { return foreground_; }
  // The info of the last incoming call, by call id (at most one entry).
  const std::map<std::string, std::map<std::string, std::string>>& incomingInfo() const { return incomingInfo_; }

 private:
  fw::Task<void> open();
  void observeLifecycle();
  void onLifecycle(bool foreground);
  fw::Task<void> preparePlatform();
  fw::Task<void> prepareSteps();
  void onSignal(const CallSignal& signal);
  void onPush(const CallPush& push);
  void openIncoming(CallRing ring, const std::string& orgName);
  void endWait();

  Services services_;
  std::shared_ptr<CallSignalingHandle> socket_;
  RealtimeForwarding forwarding_;
  fw::Subscription signals_;
  fw::Subscription pushes_;
  fw::Subscription cancelled_;
  fw::Subscription lifecycle_;
  bool observing_ = false;
  bool foreground_ = true;
  std::map<std::string, std::map<std::string, std::string>> incomingInfo_;
  std::optional<fw::Completer<void>> starting_;
  std::optional<fw::Completer<void>> fullScreenWait_;
  fw::Subscription fullScreenTimer_;
  std::uint64_t stops_ = 0;  // how many stops have begun, so that a start sees one that came meanwhile
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace app
