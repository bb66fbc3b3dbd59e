#pragma once

#include <async/broadcast.h>
#include <async/task.h>
#include <glibmm/datetime.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/calls/call_api.h"
#include "data/calls/call_notice.h"
#include "data/calls/call_platform.h"
#include "data/calls/call_signaling.h"
#include "data/calls/voip_call_state.h"
#include "data/calls/webrtc_call_media.h"
#include "data/sync/one_shot_timers.h"

namespace app {

// The controller's clock and timers, replaced in tests.
struct VoipCallControllerOptions {
  OneShotTimers timers = mainLoopTimers();
  std::function<Glib::DateTime()> nowUtc = [] { return Glib::DateTime::create_now_utc(); };
};

// Drives one voice call on this device from its first ring or its placement to its end:
// the call's REST requests, its own socket's signals, its media with the offer, answer
// and candidate exchange (a mesh of extra connections when a colleague joins), the
// recording and its upload, the recording notice and the native ongoing-call indicator.
// Every change is a new state handed to the state callback; failures become keys in it.
// One controller serves one call; it keeps itself alive while any of its work runs.
class VoipCallController : public std::enable_shared_from_this<VoipCallController> {
 public:
  using StateCallback = std::function<void(const VoipCallState&)>;
  using Options = VoipCallControllerOptions;

  static constexpr std::chrono::seconds kRingTimeout{65};
  // How long a call may stay "Connecting…" before it ends with a reason.
  static constexpr std::chrono::seconds kConnectTimeout{30};
  static constexpr std::chrono::seconds kNoticeLimit{20};
  static constexpr std::chrono::seconds kEndRequestLimit{5};

  VoipCallController(std::shared_ptr<CallApi> api, VoipCallState initial, std::shared_ptr<WebRtcCallMedia> media,
                     std::string noticeLang, std::shared_ptr<CallNoticePlayer> noticePlayer, StateCallback onState,
                     std::string orgId, std::shared_ptr<CallPlatformHandle> platform, std::string displayName,
                     std::shared_ptr<CallSignalingHandle> socket, std::string ownUserId, Options options = {});
  ~VoipCallController();

  const VoipCallState& state() const { return state_; }

  fw::Task<void> place();
  fw::Task<void> incoming();
  fw::Task<void> answer(bool record);
  fw::Task<void> reject(std::string quickReply = {});
  fw::Task<void> hangUp();
  fw::Task<void> stopRinging();
  void markConsentPending(bool pending);
  fw::Task<void> inviteAgent(std::string userId, std::string name, bool transfer);
  // Fails when the request fails.
  fw::Task<std::vector<CallCandidate>> candidates();
  // Fails when the media refuses the mute.
  fw::Task<void> toggleMute();
  fw::Task<void> toggleSpeaker();
  fw::Task<void> dispose();

 private:
  void set(VoipCallState next);
  void onConnectTimeout();
  void change(const VoipCallStateChanges& changes) { set(state_.copyWith(changes)); }
  bool shouldRecord() const;
  bool recordedCustomer() const { return kind_ == "customer" && customerRecorded_; }
  bool holdingMic() const { return recordedCustomer() && !noticeDone_; }

  void listen();
  fw::Task<void> ensureIce();
  void applyCall(const VoipCall& call);
  // After a create or an accept: ends the call on a failure or on an answer neither ringing
  // nor accepted (false), else applies it (true).
  fw::Task<bool> goesOn(const std::optional<VoipCall>& call, const std::optional<std::string>& failure);
  void absorbCall(const VoipCall& call);
  void onSignal(const CallSignal& signal);
  fw::Task<void> onAccepted(CallSignal signal);
  fw::Task<void> goLive();
  fw::Task<void> openMedia();
  fw::Task<void> playNotice();
  void startOngoing(bool connected);
  fw::Task<void> stopPlatform();
  fw::Task<void> tellServerEnded();
  fw::Task<void> abort(std::string errorKey);
  fw::Task<void> end(std::optional<std::string> endReason = std::nullopt,
                     std::optional<std::string> errorKey = std::nullopt,
                     std::optional<std::string> quickReply = std::nullopt);
  void onConnectionState(const std::string& word);
  void onRingTimeout();

  // Negotiation.
  bool isBaseFrame(const std::optional<std::string>& from) const;
  bool mainOpen() const { return mediaOpened_; }
  fw::Task<void> relayOffer();
  fw::Task<void> onOffer(CallSignal signal);
  fw::Task<void> onBaseOffer(CallSignal signal, std::string from);
  fw::Task<void> onExtraOffer(CallSignal signal, std::string from);
  fw::Task<void> onAnswer(CallSignal signal);
  fw::Task<void> onRemoteCandidate(CallSignal signal);
  fw::Task<void> drainEarlyFrames();
  fw::Task<void> startExtraPeers();
  void subscribePeerEvents();
  void onPeerEvent(const PeerMediaEvent& event);
  fw::Task<void> safeClosePeer(std::string userId);
  bool knownUser(const std::string& userId) const;
  void runDetached(fw::Task<void> task);

  std::shared_ptr<CallApi> api_;
  VoipCallState state_;
  std::shared_ptr<WebRtcCallMedia> media_;
  std::string noticeLang_;
  std::shared_ptr<CallNoticePlayer> noticePlayer_;
  StateCallback onState_;
  std::string orgId_;
  std::shared_ptr<CallPlatformHandle> platform_;
  std::string displayName_;
  std::shared_ptr<CallSignalingHandle> socket_;
  std::string ownUserId_;
  Options options_;

  std::string kind_;
  std::optional<std::string> recorderId_;
  bool callerRecorded_ = false;
  bool customerRecorded_ = false;
  std::set<std::string> participants_;
  std::vector<IceServerConfig> iceServers_;
  bool mediaOpen_ = false;    // opening was started
  bool mediaOpened_ = false;  // the main connection exists
  bool ended_ = false;
  bool live_ = false;
  bool answering_ = false;
  bool noticeDone_ = false;
  bool ongoingShown_ = false;
  bool invite_ = false;
  bool transfer_ = false;
  fw::Subscription ringTimer_;
  fw::Subscription connectTimer_;
  fw::Subscription signalSub_;
  fw::Subscription candidateSub_;
  fw::Subscription stateSub_;
  fw::Subscription peerSub_;
  fw::Subscription endCallSub_;
  std::optional<std::string> pendingInviteName_;

  std::optional<std::string> basePeer_;
  std::set<std::string> extraPeers_;
  std::map<std::string, std::string> peerStates_;
  // Users whose offers may open an extra connection, and those already looked up.
  std::set<std::string> allowed_;
  std::set<std::string> lookedUp_;
  // Base offers and candidates that came before the main connection, in arrival order.
  std::deque<CallSignal> early_;
  bool draining_ = false;
};

}  // namespace app
