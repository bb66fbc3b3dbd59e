#pragma once

#include <async/task.h>
#include <state/provider.h>
#include <state/provider_container.h>
#include <state/state_notifier.h>
#include <state/state_notifier_provider.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/calls/call_api.h"
#include "data/calls/call_notice.h"
#include "data/calls/call_platform.h"
#include "data/calls/held_call_file.h"
#include "data/calls/voip_call_controller.h"
#include "data/calls/webrtc_call_media.h"

namespace app {

// What a ringing call is known by: the frame, the push or the record it came from.
struct CallRing {
  bool record = false;
  std::string callId;
  std::string callerId;
  std::optional<std::string> callerName;
  bool consentPending = false;
  std::optional<std::string> customerName;
  bool invite = false;
  std::string kind = "staff";
  std::optional<std::string> orderId;
  bool transfer = false;
};

// The application's one current voice call. For each call placed or rung it builds a
// fresh socket, media, notice player and controller, publishes the controller's states
// and forwards the user's actions to it. The controller is kept after its call ended
// until `clear`. Overlapping placements and rings while one is being set up are dropped,
// so that two controllers never run. From connecting to its end, the call's id is kept in
// the held call file (heldCallFileProvider).
class VoipCallNotifier : public fw::StateNotifier<std::optional<VoipCallState>> {
 public:
  VoipCallNotifier(fw::ProviderContainer& container, VoipCallControllerOptions options = VoipCallControllerOptions());
  ~VoipCallNotifier() override;

  fw::Task<void> place(std::string calleeId);
  fw::Task<void> ring(CallRing ring);
  virtual fw::Task<void> ringFromCallId(std::string callId);
  virtual fw::Task<void> answer(bool record);
  virtual fw::Task<void> reject(std::string quickReply = {});
  virtual fw::Task<void> hangUp();
  virtual fw::Task<void> toggleMute();
  virtual fw::Task<void> toggleSpeaker();
  virtual fw::Task<void> inviteAgent(std::string userId, std::string name, bool transfer);
  virtual fw::Task<std::vector<CallCandidate>> candidates();
  fw::Task<void> stopRinging(std::string callId);
  virtual void clear();
  // A test's notifier hands the screen the states it is given.
 protected:
  void show(std::optional<VoipCallState> s) {
    if (mounted()) setState(std::move(s));
  }

 public:
  bool holdsController() const { return controller_ != nullptr; }

  void dispose() override;

 private:
  fw::Task<void> placeWith(std::string name, std::string calleeId);
  fw::Task<bool> ensureMicrophone();
  fw::Task<std::shared_ptr<VoipCallController>> machinery(VoipCallState initial, std::string displayName);
  void adopt(std::shared_ptr<VoipCallController> controller);
  // Builds the call's controller under the setting-up guard and adopts it; none when the
  // notifier went meanwhile.
  fw::Task<std::shared_ptr<VoipCallController>> setUp(VoipCallState initial, std::string displayName);
  fw::Task<void> refreshConsent(std::shared_ptr<VoipCallController> controller);
  fw::Task<void> giveConsent();
  void maybeAutoAnswer();
  std::string noticeLang();
  std::string nameOf(const std::string& userId, const std::optional<std::string>& name = std::nullopt);
  void publish(const VoipCallState& s);
  void keepHeldCall(const VoipCallState& s);
  std::shared_ptr<const HeldCallFile> heldFile();

  fw::ProviderContainer* container_;
  VoipCallControllerOptions options_;
  std::shared_ptr<VoipCallController> controller_;
  bool settingUp_ = false;
  std::optional<std::string> heldCallId_;  // the call written down in the held call file
  std::shared_ptr<const HeldCallFile> heldFile_;
  fw::Subscription pendingAnswer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The providers of calls; none lets go of its value while the application runs.
extern const fw::StateNotifierProvider<VoipCallNotifier> voipCallProvider;
// Staff calls on "/calls" or, for the customer side, "/client/calls".
extern const fw::Provider<std::shared_ptr<CallApi>> callApiProvider;
extern const fw::Provider<std::shared_ptr<CallPlatformHandle>> callPlatformProvider;
using CallNoticePlayerFactory = std::function<std::shared_ptr<CallNoticePlayer>()>;
extern const fw::Provider<CallNoticePlayerFactory> callNoticePlayerProvider;
// A new media object for each call, on the engine's WebRTC plugin.
using CallMediaFactory = std::function<std::shared_ptr<WebRtcCallMedia>()>;
extern const fw::Provider<CallMediaFactory> callMediaFactoryProvider;
// Whether a microphone can be opened, asked before a call is placed or answered; a
// check that cannot be made answers yes, and the call's own opening then tells.
using MicrophoneCheck = std::function<fw::Task<bool>()>;
extern const fw::Provider<MicrophoneCheck> microphoneCheckProvider;
// The check through the WebRTC plugin on `messenger`.
fw::Task<bool> microphoneStarts(engine::Messenger* messenger);
// Whether this application is the customer side of calls: false here.
extern const fw::Provider<bool> callAsCustomerProvider;
// The name to show for a user id: the directory's, else the id.
std::string callPeerName(fw::ProviderContainer& container, const std::string& userId);

}  // namespace app
