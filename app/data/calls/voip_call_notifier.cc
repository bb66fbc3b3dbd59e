/*
 * Holds the application's single voice call and builds what it needs from providers. `place` and
 * `ring` pass their guards, get a controller through `setUp` and `machinery`, then run its first
 * step; later user actions go to that same controller. Its states come back through a callback
 * into `publish`, which updates the held call file before setting the notifier's state.
 * `settingUp_` covers the waits before `controller_` exists, while `answer` and `refreshConsent`
 * compare their own copy with `controller_` after waiting, since the call may have changed
 * meanwhile.
 */
#include "data/calls/voip_call_notifier.h"

#include <async/spawn.h>
#include <glib.h>
#include <http/http_client.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/bundled_fonts.h>
#include <exception>

#include <utility>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/platform/messenger_provider.h"
#include "base/session/session_storage_provider.h"
#include "data/auth/auth_provider.h"
#include "data/calls/call_consent_api.h"
#include "data/calls/call_socket_factory.h"
#include "data/calls/held_call_file.h"
#include "data/calls/pending_call_answer_provider.h"
#include "data/chat/chat_providers.h"
#include "data/orgs/org_providers.h"

namespace app {
namespace {

constexpr const char* kLogPrefix = "calls: ";

// Each holds the controller until its work ends.
fw::Task<void> run(std::shared_ptr<VoipCallController> controller, fw::Task<void> work) {
  (void)controller;
  // The by-value parameter lives in this coroutine's frame, so a `clear` that resets `controller_`
  // while the work is suspended does not destroy the object under it.
  co_await std::move(work);
}

}  // namespace

const fw::Provider<bool> callAsCustomerProvider([](fw::Ref&) { return false; });

const fw::Provider<std::shared_ptr<CallApi>> callApiProvider([](fw::Ref& ref) -> std::shared_ptr<CallApi> {
  auto api = ref.watch(apiProvider);
  if (ref.watch(callAsCustomerProvider)) return std::make_shared<ClientCallApi>(api);
  return std::make_shared<StaffCallApi>(api);
});

const fw::Provider<std::shared_ptr<CallPlatformHandle>> callPlatformProvider(
    [](fw::Ref& ref) -> std::shared_ptr<CallPlatformHandle> {
      // One bridge for the container's messenger, which the application has one of: a
      // bridge kept for the whole process would outlive the messenger of a container
      // that has gone.
      engine::Messenger* messenger = ref.read(messengerProvider);
      return std::make_shared<CallPlatform>([messenger] { return messenger; });
    });

const fw::Provider<CallNoticePlayerFactory> callNoticePlayerProvider([](fw::Ref&) -> CallNoticePlayerFactory {
  return [] {
    AssetCallNoticePlayer::Options options;
    // Without the bundle's data the notice cannot play; the call goes on without it.
    try {
      // A throw here leaves `dataDir` at its default and a player is still returned, so the
      // controller is handed a player object either way.
      options.dataDir = fw::ui::bundleDataDir();
    } catch (const std::exception& e) {
      logUnlessCancelled(kLogPrefix, "bundleDataDir failed", std::current_exception());
      g_warning("calls: no recording notice: %s", e.what());
    }
    return std::make_shared<AssetCallNoticePlayer>(std::move(options));
  };
});

const fw::Provider<CallMediaFactory> callMediaFactoryProvider([](fw::Ref& ref) -> CallMediaFactory {
  engine::Messenger* messenger = ref.read(messengerProvider);
  return [messenger] { return std::make_shared<WebRtcCallMedia>(*messenger); };
});

fw::Task<bool> microphoneStarts(engine::Messenger* messenger) {
  // Without a messenger there is nothing to ask, and that counts as yes: only a definite no from
  // the plugin stops a call.
  if (!messenger) co_return true;
  try {
    co_return co_await fw::WebrtcClient(*messenger).hasAudioInput();
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "the microphone could not be checked", std::current_exception());
    co_return true;
  }
}

const fw::Provider<MicrophoneCheck> microphoneCheckProvider([](fw::Ref& ref) -> MicrophoneCheck {
  engine::Messenger* messenger = ref.read(messengerProvider);
  return [messenger] { return microphoneStarts(messenger); };
});

const fw::StateNotifierProvider<VoipCallNotifier> voipCallProvider([](fw::Ref& ref) {
  return std::make_shared<VoipCallNotifier>(ref.container());
});

// The directory is read only when an organisation is in effect. A missing entry and an empty name
// both fall back to the id, so the result is empty only for an empty id.
std::string callPeerName(fw::ProviderContainer& container, const std::string& userId) {
  if (!container.read(effectiveOrgIdProvider)) return userId;
  const auto names = container.read(directoryNamesProvider);
  auto it = names.find(userId);
  return it != names.end() && !it->second.empty() ? it->second : userId;
}

VoipCallNotifier::VoipCallNotifier(fw::ProviderContainer& container, VoipCallControllerOptions options)
    : StateNotifier(std::nullopt), container_(&container), options_(std::move(options)) {
  // The listener captures `this`, so it also takes a weak token: once the notifier and its
  // `alive_` are gone, `lock` gives null and `this` is not touched.
  std::weak_ptr<bool> alive = alive_;
  pendingAnswer_ = container.listen(pendingCallAnswerProvider, [this, alive](const auto&, const auto&) {
    if (alive.lock()) maybeAutoAnswer();
  });
}

VoipCallNotifier::~VoipCallNotifier() { *alive_ = false; }

void VoipCallNotifier::publish(const VoipCallState& s) {
  // Runs before the mounted check, so the end of a call still releases its file entry when the
  // state can no longer be set.
  keepHeldCall(s);
  if (mounted()) setState(s);
}

// The call in hand is written down from connecting to its end, so that a run stopped in
// the middle of it lets the next one end it on the server.
void VoipCallNotifier::keepHeldCall(const VoipCallState& s) {
  const bool held = s.phase == CallPhase::connecting || s.phase == CallPhase::active;
  // Writes once per call: "c1" is kept at connecting, and the active state with the same id
  // changes nothing. Ringing and outgoing states are not written, nor is a call that has no id
  // yet. A different id releases the earlier one first.
  if (held && !s.callId.empty() && heldCallId_ != s.callId) {
    if (heldCallId_) heldFile()->release(*heldCallId_);
    heldFile()->keep(s.callId);
    heldCallId_ = s.callId;
  } else if (s.phase == CallPhase::ended && heldCallId_ == s.callId) {
    heldFile()->release(s.callId);
    heldCallId_.reset();
  }
}

std::shared_ptr<const HeldCallFile> VoipCallNotifier::heldFile() {
  // Read on first use and then kept. Since `heldCallId_` is set only after a `keep` through here,
  // the release in `dispose` finds the file already loaded.
  if (!heldFile_) heldFile_ = container_->read(heldCallFileProvider);
  return heldFile_;
}

std::string VoipCallNotifier::noticeLang() {
  try {
    return callNoticeLang(container_->read(localeProvider));
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "read failed", std::current_exception());
    // An unreadable locale costs the user's language, not the call: both the notice and the
    // consent request go on in this one.
    return "fr";
  }
}

// Prefers the given name, trimmed; a blank one such as "  " counts as absent and leads to the
// directory name or the id. A failed lookup gives an empty string instead of stopping the call.
std::string VoipCallNotifier::nameOf(const std::string& userId, const std::optional<std::string>& name) {
  if (name) {
    const std::string trimmed = fw::trimmedText(*name);
    if (!trimmed.empty()) return trimmed;
  }
  try {
    return callPeerName(*container_, userId);
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "callPeerName failed", std::current_exception());
    return {};
  }
}

fw::Task<std::shared_ptr<VoipCallController>> VoipCallNotifier::machinery(VoipCallState initial,
                                                                          std::string displayName) {
  auto api = container_->read(callApiProvider);
  auto storage = container_->read(sessionStorageProvider);
  // The only wait in this method, and the reason `setUp` needs its guard. A missing token becomes
  // an empty string and the socket is still built.
  std::string token = (co_await storage->readAccess()).value_or("");
  const std::string baseUrl = container_->read(apiProvider)->client().options().baseUrl;
  auto socket = container_->read(callSocketFactoryProvider)(baseUrl, token);
  auto media = container_->read(callMediaFactoryProvider)();
  auto platform = container_->read(callPlatformProvider);
  auto player = container_->read(callNoticePlayerProvider)();
  const std::string lang = noticeLang();
  const std::string orgId = container_->read(effectiveOrgIdProvider).value_or("");
  const std::string userId = container_->read(authProvider).userId.value_or("");
  // Work started through `run` can keep the controller alive longer than the notifier, so the
  // state callback checks this token before using `this`.
  std::weak_ptr<bool> alive = alive_;
  co_return std::make_shared<VoipCallController>(
      api, std::move(initial), media, lang, player,
      [this, alive](const VoipCallState& s) {
        if (alive.lock()) publish(s);
      },
      orgId, platform, std::move(displayName), socket, userId, options_);
}

void VoipCallNotifier::adopt(std::shared_ptr<VoipCallController> controller) {
  controller_ = std::move(controller);
  // Shows the initial state at once, before the controller has sent its first request.
  publish(controller_->state());
}

fw::Task<void> VoipCallNotifier::place(std::string calleeId) {
  // A controller whose call has ended still blocks a new placement until `clear`, unlike in
  // `ring`, which clears an ended call itself.
  if (controller_ || settingUp_ || calleeId.empty()) co_return;
  co_await placeWith(nameOf(calleeId), calleeId);
}

fw::Task<std::shared_ptr<VoipCallController>> VoipCallNotifier::setUp(VoipCallState initial, std::string displayName) {
  // The guard is held from before the first wait, so that overlapping calls never build two.
  settingUp_ = true;
  std::shared_ptr<VoipCallController> controller;
  try {
    controller = co_await machinery(std::move(initial), std::move(displayName));
  } catch (...) {
    // Left set, the guard would make `place` and `ring` drop every later call.
    settingUp_ = false;
    throw;
  }
  settingUp_ = false;
  // The notifier may have been disposed during the wait; callers take null as the sign to stop.
  if (!mounted()) co_return nullptr;
  adopt(controller);
  co_return controller;
}

fw::Task<void> VoipCallNotifier::placeWith(std::string name, std::string calleeId) {
  const auto userId = container_->read(authProvider).userId;
  const auto orgId = container_->read(effectiveOrgIdProvider);
  if (!userId || !orgId) co_return;
  // Without a microphone the call is not placed, and the user is told why at once.
  settingUp_ = true;
  const bool microphone = co_await ensureMicrophone();
  // Released because `setUp` takes the guard again for its own wait, and because the refusal below
  // must not block the next attempt.
  settingUp_ = false;
  if (!mounted()) co_return;
  if (!microphone) {
    // No controller is built for a refusal; the ended state is published directly. `controller_`
    // stays empty, so the user can place again without a `clear`.
    VoipCallState refused;
    refused.phase = CallPhase::ended;
    refused.role = CallRole::caller;
    refused.remoteUserId = calleeId;
    refused.endReason = "failed";
    refused.errorKey = "voipMicDenied";
    publish(refused);
    co_return;
  }
  VoipCallState initial;
  initial.phase = CallPhase::outgoing;
  initial.role = CallRole::caller;
  initial.remoteUserId = calleeId;
  if (!name.empty()) initial.remoteName = name;
  const auto controller = co_await setUp(std::move(initial), name);
  if (!controller) co_return;
  co_await run(controller, controller->place());
}

fw::Task<void> VoipCallNotifier::ring(CallRing ring) {
  if (ring.callId.empty() || settingUp_) co_return;
  if (controller_) {
    // Only an ended call gives way to a new ring. With a controller but no state, the line also
    // counts as busy.
    if (!state() || state()->phase != CallPhase::ended) co_return;  // the line is busy
    clear();
  }
  const auto userId = container_->read(authProvider).userId;
  const auto orgId = container_->read(effectiveOrgIdProvider);
  if (!userId || !orgId) co_return;
  const bool customer = ring.kind == "customer";
  const bool asCustomer = container_->read(callAsCustomerProvider);
  std::optional<std::string> callerName = ring.callerName;
  // On the staff side of a customer call, a non-blank customer name replaces the caller name:
  // caller "A" with customer "B" shows "B". The customer's own side keeps the caller name.
  if (customer && !asCustomer && ring.customerName && !fw::trimmedText(*ring.customerName).empty())
    callerName = ring.customerName;
  const std::string display = nameOf(ring.callerId, callerName);
  VoipCallState initial;
  initial.callId = ring.callId;
  initial.phase = CallPhase::incoming;
  initial.role = CallRole::callee;
  initial.remoteUserId = ring.callerId;
  initial.recordRequested = ring.record;
  initial.kind = ring.kind;
  if (callerName && !fw::trimmedText(*callerName).empty()) initial.remoteName = fw::trimmedText(*callerName);
  // Consent is asked only on the customer's side of a customer call; elsewhere the flag stays
  // false whatever the ring carried.
  initial.consentPending = customer && asCustomer ? ring.consentPending : false;
  initial.orderId = ring.orderId;
  initial.invite = ring.invite;
  initial.transfer = ring.transfer;
  const auto controller = co_await setUp(std::move(initial), display);
  if (!controller) co_return;
  co_await run(controller, controller->incoming());
  // A ring that reports no pending consent is checked against the call record, detached so that
  // ringing does not wait for the request.
  if (customer && asCustomer && !ring.consentPending) fw::spawn(refreshConsent(controller), kLogPrefix);
  maybeAutoAnswer();
}

fw::Task<void> VoipCallNotifier::refreshConsent(std::shared_ptr<VoipCallController> controller) {
  try {
    VoipCall call = co_await container_->read(callApiProvider)->getCall(controller->state().callId);
    // The user may have cleared this call, or another may have replaced it, while the request ran;
    // the answer is then dropped.
    if (controller_ == controller) controller->markConsentPending(call.recordingConsent == CallConsent::pending);
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "read failed", std::current_exception());
  }
}

// Rebuilds a ring from an id alone by fetching the call's record. `ring` applies its own guards
// again afterwards, because another call may have been taken up during the request.
fw::Task<void> VoipCallNotifier::ringFromCallId(std::string callId) {
  if (controller_ || settingUp_ || callId.empty()) co_return;
  try {
    const std::string userId = container_->read(authProvider).userId.value_or("");
    VoipCall call = co_await container_->read(callApiProvider)->getCall(callId);
    if (!call.isLive() || !mounted()) co_return;
    bool invitation = false;
    // An accepted call rings only as an invitation for a targeted third person. With u1 calling u2
    // and u3 among the targets, the flag is true for u3 and false for u1 and u2.
    if (call.status == CallStatus::accepted && !call.isCaller(userId) && !call.isCallee(userId))
      for (const auto& id : call.targetUserIds) invitation = invitation || id == userId;
    CallRing r;
    r.record = call.recordingRequested;
    r.callId = call.id;
    r.callerId = call.callerId;
    r.callerName = call.callerName;
    r.consentPending = call.recordingConsent == CallConsent::pending;
    r.customerName = call.customerName;
    r.invite = invitation;
    r.kind = call.kind;
    r.orderId = call.orderId;
    co_await ring(std::move(r));
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "read failed", std::current_exception());
  }
}

fw::Task<bool> VoipCallNotifier::ensureMicrophone() {
  MicrophoneCheck check = container_->read(microphoneCheckProvider);
  // An empty check function counts as yes, and the short circuit keeps it from being called.
  co_return !check || co_await check();
}

fw::Task<void> VoipCallNotifier::answer(bool record) {
  auto controller = controller_;
  if (!controller) co_return;
  // Without a microphone the call keeps ringing, and the user is told why.
  if (!co_await ensureMicrophone()) {
    if (controller_ == controller && state()) {
      // Only the published copy gets the error key and its phase stays as it was. The controller's
      // own state is untouched, so its next published state replaces this one.
      VoipCallState told = *state();
      told.errorKey = "voipMicDenied";
      publish(told);
    }
    co_return;
  }
  if (controller_ != controller) co_return;
  if (controller->state().isCustomerCall() && container_->read(callAsCustomerProvider)) {
    // Sent detached: the answer neither waits for the consent request nor fails with it.
    if (controller->state().consentPending) fw::spawn(giveConsent(), kLogPrefix);
    // The customer's side answers with recording on, whatever the caller of this method passed.
    record = true;
  }
  co_await run(controller, controller->answer(record));
}

fw::Task<void> VoipCallNotifier::giveConsent() {
  try {
    (void)co_await container_->read(callConsentApiProvider)->give(noticeLang());
    container_->invalidate(clientCallConsentProvider);
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "read failed", std::current_exception());
  }
}

// Called both when the pending answer changes and at the end of `ring`, since either the answer or
// the ring may come first.
void VoipCallNotifier::maybeAutoAnswer() {
  auto pending = container_->read(pendingCallAnswerProvider);
  if (!pending || !state() || state()->callId != *pending) return;
  // Emptied before answering so that one request answers once. If this change calls the listener
  // again, it finds nothing pending and returns.
  container_->read(pendingCallAnswerProvider.notifier())->set(std::nullopt);
  // A call still waiting for consent is left ringing, because `answer` would otherwise give that
  // consent without the user having been asked.
  if (state()->phase == CallPhase::incoming && !state()->consentPending) fw::spawn(answer(false), kLogPrefix);
}

fw::Task<void> VoipCallNotifier::reject(std::string quickReply) {
  if (auto c = controller_) co_await run(c, c->reject(std::move(quickReply)));
}
fw::Task<void> VoipCallNotifier::hangUp() {
  if (auto c = controller_) co_await run(c, c->hangUp());
}
fw::Task<void> VoipCallNotifier::toggleMute() {
  if (auto c = controller_) co_await run(c, c->toggleMute());
}
fw::Task<void> VoipCallNotifier::toggleSpeaker() {
  if (auto c = controller_) co_await run(c, c->toggleSpeaker());
}
fw::Task<void> VoipCallNotifier::inviteAgent(std::string userId, std::string name, bool transfer) {
  if (auto c = controller_) co_await run(c, c->inviteAgent(std::move(userId), std::move(name), transfer));
}
fw::Task<std::vector<CallCandidate>> VoipCallNotifier::candidates() {
  auto c = controller_;
  if (!c) co_return std::vector<CallCandidate>{};
  // Without a call the list is empty; a failed request passes through to the caller as an
  // exception.
  co_return co_await c->candidates();
}
fw::Task<void> VoipCallNotifier::stopRinging(std::string callId) {
  auto c = controller_;
  // Matched by id, so a late stop meant for an earlier call does not silence the current one.
  if (c && state() && state()->callId == callId) co_await run(c, c->stopRinging());
}

// Drops the notifier's reference without ending the call; work still running holds the controller
// until it finishes.
void VoipCallNotifier::clear() {
  controller_.reset();
  if (mounted()) setState(std::nullopt);
}

void VoipCallNotifier::dispose() {
  // Cancelled first, so that a pending answer arriving during teardown cannot start answering.
  pendingAnswer_.cancel();
  // The disposal ends the call on the server.
  if (heldCallId_) heldFile()->release(*std::exchange(heldCallId_, std::nullopt));
  // The member is emptied before the work starts, and `run` holds the controller until its
  // disposal is done, which may be after this method returns.
  if (auto c = std::exchange(controller_, nullptr)) fw::spawn(run(c, c->dispose()), kLogPrefix);
  StateNotifier::dispose();
}

}  // namespace app
