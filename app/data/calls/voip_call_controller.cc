/*
 * Runs one voice call on the user's side: it places or answers the call through the server API,
 * exchanges WebRTC offers, answers and candidates over the signaling socket, and publishes the
 * state to a callback. Signals arrive in onSignal, which starts a detached coroutine for the
 * longer steps, so several can be suspended at once and share the same members. Flags such as
 * answering_, live_, mediaOpen_ and draining_ are therefore set before the first co_await of the
 * step they guard. A call moves from outgoing or incoming to connecting, where goLive opens the
 * media, then to active and ended. Teardown goes through end() or dispose(), and both set ended_
 * first, which is why so many steps test it again after a co_await.
 */
#include "data/calls/voip_call_controller.h"

#include <async/completer.h>
#include <async/spawn.h>
#include <glib.h>
#include <http/http_exception.h>
#include <log/debug_log.h>
#include <exception>

#include <cstdio>

#include <text/trimmed_text.h>

#include "base/api/api_failure.h"
#include "base/api/best_effort.h"

namespace app {
namespace {

constexpr const char* kLogPrefix = "calls: ";

// The server's "error" of a refusal, empty when the answer has none.
std::string errorTextOf(const fw::HttpException& e) {
  const fw::HttpResponse* response = e.response();
  if (!response) return {};
  // A body that is not valid JSON must not hide the refusal itself: the parse failure is logged,
  // the text stays empty, and the callers fall back on the HTTP status.
  try {
    fw::Json body = response->json();
    if (body.is_object()) {
      auto it = body.find("error");
      if (it != body.end() && it->is_string()) return it->get<std::string>();
    }
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "json failed", std::current_exception());
  }
  return {};
}

// The order of the tests decides. A 409 with "taken" gives voipEndedTaken because its text is
// tested before the 409 fallback, while a 409 without text gives voipBusy. A 503 wins over the
// texts tested below it. Without a response the status is 0, which matches no status test, so the
// result is voipStartFailed.
std::string errorCode(const fw::HttpException& e) {
  const std::string error = errorTextOf(e);
  const int status = e.response() ? e.response()->status : 0;
  if (error == "customer_has_no_app_account") return "callCustomerNoApp";
  if (error == "consent_required") return "callConsentRequired";
  if (error == "no_one_available" || status == 503) return "callNoOneAvailable";
  if (error == "taken") return "voipEndedTaken";
  if (error == "not_in_service") return "voipNotInService";
  if (error == "busy" || status == 409) return "voipBusy";
  if (error == "not_available") return "voipInviteNotAvailable";
  if (status == 404) return "voipCalleeGone";
  return "voipStartFailed";
}

// Kept apart from errorCode because the same status means something else for an invitation: a 409
// without text is no "busy" here and ends as voipInviteFailed.
std::string inviteErrorCode(const fw::HttpException& e) {
  const std::string error = errorTextOf(e);
  if (error == "not_available") return "voipInviteNotAvailable";
  if (error == "conflict") return "voipInviteConflict";
  if (e.response() && e.response()->status == 403) return "voipInviteForbidden";
  return "voipInviteFailed";
}

// Completes `done` once the work has settled. The timer in atMost may have completed it already,
// hence the test before complete().
fw::Task<void> settleInto(fw::Task<void> work, std::shared_ptr<fw::Completer<void>> done) {
  fw::Task<void> workTried = bestEffort(kLogPrefix, "a step failed", std::move(work));
  co_await std::move(workTried);
  if (!done->isCompleted()) done->complete();
}

// Waits for `work` for at most `limit`; true when it finished in time. Work that takes
// longer goes on by itself and its result is dropped.
fw::Task<bool> atMost(fw::Task<void> work, std::chrono::milliseconds limit, const OneShotTimers& timers) {
  // Both objects are shared because the work can outlast this coroutine: after a timeout
  // settleInto still holds `done` and looks at it when the work ends.
  auto done = std::make_shared<fw::Completer<void>>();
  auto late = std::make_shared<bool>(false);
  fw::spawn(settleInto(std::move(work), done), kLogPrefix);
  fw::Subscription timer = timers(limit, [done, late] {
    // Work that finished first leaves `late` false, so a timer firing afterwards cannot turn a
    // success into a timeout.
    if (done->isCompleted()) return;
    *late = true;
    done->complete();
  });
  co_await done->wait();
  co_return !*late;
}

// Also false for an absent payload, so a caller that has passed this test may dereference the
// optional.
bool isObject(const std::optional<fw::Json>& payload) { return payload && payload->is_object(); }

}  // namespace

// kind_, customerRecorded_, invite_ and transfer_ are read from state_, not from the moved-from
// `initial`, so state_ has to be declared before them in the class. invite_ and transfer_ keep the
// original flags, since applyCall clears the ones in the published state.
VoipCallController::VoipCallController(std::shared_ptr<CallApi> api, VoipCallState initial,
                                       std::shared_ptr<WebRtcCallMedia> media, std::string noticeLang,
                                       std::shared_ptr<CallNoticePlayer> noticePlayer, StateCallback onState,
                                       std::string orgId, std::shared_ptr<CallPlatformHandle> platform,
                                       std::string displayName, std::shared_ptr<CallSignalingHandle> socket,
                                       std::string ownUserId, Options options)
    : api_(std::move(api)),
      state_(std::move(initial)),
      media_(std::move(media)),
      noticeLang_(std::move(noticeLang)),
      noticePlayer_(std::move(noticePlayer)),
      onState_(std::move(onState)),
      orgId_(std::move(orgId)),
      platform_(std::move(platform)),
      displayName_(std::move(displayName)),
      socket_(std::move(socket)),
      ownUserId_(std::move(ownUserId)),
      options_(std::move(options)),
      kind_(state_.kind),
      customerRecorded_(state_.recordRequested),
      invite_(state_.invite),
      transfer_(state_.transfer) {}

VoipCallController::~VoipCallController() = default;

void VoipCallController::set(VoipCallState next) {
  // Compared before state_ is overwritten, so the timer starts on entering connecting and is not
  // restarted by later changes within that phase.
  const bool startsConnecting = next.phase == CallPhase::connecting && state_.phase != CallPhase::connecting;
  state_ = std::move(next);
  if (startsConnecting && !ended_) {
    // Media that never comes up sends no failure of its own: the wait has a limit.
    std::weak_ptr<VoipCallController> weak = weak_from_this();
    // The timer holds a weak pointer, so a pending timeout does not keep a discarded controller
    // alive.
    connectTimer_ = options_.timers(kConnectTimeout, [weak] {
      if (auto s = weak.lock()) s->onConnectTimeout();
    });
  }
  if (onState_) onState_(state_);
}

void VoipCallController::onConnectTimeout() {
  // The timer is not cancelled when the call becomes active, so the phase test is what makes a
  // late firing harmless.
  if (ended_ || state_.phase != CallPhase::connecting) return;
  fw::debugLog(kLogPrefix, "the call did not connect in time");
  runDetached(abort("voipConnectTimeout"));
}

bool VoipCallController::shouldRecord() const {
  if (kind_ == "customer") return customerRecorded_ && recorderId_ && *recorderId_ == ownUserId_;
  return state_.role == CallRole::caller && callerRecorded_;
}

// Member coroutines use `this` across suspensions, so the wrapper's frame holds a shared pointer
// until the task ends. The controller must be owned by a shared_ptr, or shared_from_this() throws.
// The lambda captures nothing and takes parameters instead, because captures live in the closure,
// which is gone before the coroutine finishes.
void VoipCallController::runDetached(fw::Task<void> task) {
  auto keep = [](std::shared_ptr<VoipCallController> self, fw::Task<void> t) -> fw::Task<void> {
    (void)self;
    co_await std::move(t);
  };
  fw::spawn(keep(shared_from_this(), std::move(task)), kLogPrefix);
}

// ---- listening ------------------------------------------------------------------------
void VoipCallController::listen() {
  std::weak_ptr<VoipCallController> weak = weak_from_this();
  if (!signalSub_)
    signalSub_ = socket_->signals().listen([weak](const CallSignal& s) {
      if (auto self = weak.lock()) self->onSignal(s);
    });
  if (!stateSub_)
    stateSub_ = media_->connectionStates().listen([weak](const std::string& word) {
      if (auto self = weak.lock()) self->onConnectionState(word);
    });
}

// A failed request leaves the list empty and the call goes on with it. The next call of this
// method then asks again, while a list already loaded is reused.
fw::Task<void> VoipCallController::ensureIce() {
  if (!iceServers_.empty()) co_return;
  try {
    iceServers_ = co_await api_->iceServers();
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "iceServers failed", std::current_exception());
  }
}

// ---- operations -----------------------------------------------------------------------
fw::Task<void> VoipCallController::place() {
  auto self = shared_from_this();
  listen();
  const bool open = co_await socket_->connect();
  // A hang-up can run while this coroutine is suspended. Without the test a call already ended
  // here would still be created on the server.
  if (ended_) co_return;
  if (!open) {
    co_await abort("voipNoSignaling");
    co_return;
  }
  co_await ensureIce();
  if (ended_) co_return;
  std::optional<VoipCall> call;
  // The error is carried out of the handler in a variable because C++ does not allow co_await
  // inside a catch block. The `failed` flags further down serve the same purpose.
  std::optional<std::string> failure;
  try {
    call = co_await api_->create(state_.remoteUserId, orgId_);
  } catch (const fw::HttpException& e) {
    logUnlessCancelled(kLogPrefix, "create failed", std::current_exception());
    failure = errorCode(e);
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "create failed", std::current_exception());
    failure = "voipStartFailed";
  }
  if (ended_ || !co_await goesOn(call, failure)) co_return;
  std::weak_ptr<VoipCallController> weak = weak_from_this();
  // Started after goesOn has accepted the record, so a refused call leaves no ring timer behind.
  // onAccepted cancels it.
  ringTimer_ = options_.timers(kRingTimeout, [weak] {
    if (auto s = weak.lock()) s->onRingTimeout();
  });
  startOngoing(false);
}

// Turns the outcome of create or accept into state, and returns false when the call is over.
// `call` must hold a value whenever `failure` is empty. Both are references into the caller's
// frame, so the task has to be awaited while those variables live.
fw::Task<bool> VoipCallController::goesOn(const std::optional<VoipCall>& call,
                                          const std::optional<std::string>& failure) {
  auto self = shared_from_this();
  if (failure) {
    co_await abort(*failure);
    co_return false;
  }
  applyCall(*call);
  // applyCall changes the phase but leaves ended_ false, so end() below still does its full
  // cleanup.
  if (state_.phase == CallPhase::ended) {
    // Neither ringing nor accepted: nothing of this call may stay open.
    co_await end();
    co_return false;
  }
  co_return true;
}

void VoipCallController::onRingTimeout() {
  if (ended_ || state_.phase != CallPhase::outgoing) return;
  // The server is told, so that the callee stops ringing for a caller who is gone.
  auto run = [](std::shared_ptr<VoipCallController> self) -> fw::Task<void> {
    // Must come before end(): tellServerEnded looks at the phase and sends nothing once it is
    // ended.
    co_await self->tellServerEnded();
    co_await self->end("timeout");
  };
  runDetached(run(shared_from_this()));
}

// Makes the ringing call reachable for signals such as call.ended or call.taken. A failed
// connection is not treated as an error here, and answer() connects again.
fw::Task<void> VoipCallController::incoming() {
  auto self = shared_from_this();
  listen();
  (void)co_await socket_->connect();
}

fw::Task<void> VoipCallController::answer(bool record) {
  auto self = shared_from_this();
  // One accept at a time: a second answer (a double click, an auto-answer) does nothing.
  if (ended_ || state_.phase != CallPhase::incoming || answering_) co_return;
  answering_ = true;
  listen();
  (void)co_await socket_->connect();
  co_await ensureIce();
  if (ended_) {
    answering_ = false;
    co_return;
  }
  std::optional<VoipCall> call;
  std::optional<std::string> failure;
  try {
    // A transfer takes precedence over an invitation: with both flags set the second argument is
    // false and the last one true.
    call = co_await api_->accept(state_.callId, invite_ && !transfer_, record, transfer_);
  } catch (const fw::HttpException& e) {
    logUnlessCancelled(kLogPrefix, "accept failed", std::current_exception());
    failure = errorCode(e);
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "accept failed", std::current_exception());
    failure = "voipAnswerFailed";
  }
  // While this flag is set, onAccepted leaves the call alone. Once it is cleared, goesOn applies
  // the accepted record and moves the phase on from incoming, so a later call.accepted is not
  // mistaken for an answer on another device.
  answering_ = false;
  if (ended_ || !co_await goesOn(call, failure)) co_return;
  if (state_.phase == CallPhase::connecting) startOngoing(true);
  co_await goLive();
  // An invited user has no main connection, as isBaseFrame is false for all senders then. It
  // offers a connection to each participant instead.
  if (invite_ && !ended_) co_await startExtraPeers();
}

fw::Task<void> VoipCallController::reject(std::string quickReply) {
  auto self = shared_from_this();
  if (ended_) co_return;
  // Trimmed before the choice below, so a reply of spaces counts as a plain rejection.
  const std::string reply = fw::trimmedText(quickReply);
  // The server is told on a best-effort basis, and the call then ends locally whether or not the
  // request went through.
  fw::Task<void> rejectTried = bestEffort(kLogPrefix, "reject failed", api_->reject(state_.callId, reply));
  co_await std::move(rejectTried);
  if (reply.empty())
    co_await end("rejected_by_callee");
  else
    co_await end("declined_with_message", std::nullopt, reply);
}

fw::Task<void> VoipCallController::hangUp() {
  auto self = shared_from_this();
  if (ended_) co_return;
  if (state_.phase == CallPhase::incoming) {
    co_await reject();
    co_return;
  }
  // Read before the request, because a signal handled during the wait may change the phase and
  // with it the reason to report.
  const bool outgoing = state_.phase == CallPhase::outgoing;
  // The id is empty until the server has created the call, and then there is nothing to end there.
  if (!state_.callId.empty()) {
    fw::Task<void> endTried = bestEffort(kLogPrefix, "end failed", api_->end(state_.callId));
    co_await std::move(endTried);
  }
  if (outgoing)
    co_await end("caller_cancelled");
  else
    co_await end();
}

// Ends the ringing without sending a reject. A call that has already moved on from incoming is
// left untouched.
fw::Task<void> VoipCallController::stopRinging() {
  auto self = shared_from_this();
  if (!ended_ && state_.phase == CallPhase::incoming) co_await end("caller_cancelled");
}

void VoipCallController::markConsentPending(bool pending) {
  if (ended_ || state_.phase != CallPhase::incoming) return;
  VoipCallStateChanges c;
  c.consentPending = pending;
  change(c);
}

fw::Task<void> VoipCallController::inviteAgent(std::string userId, std::string name, bool transfer) {
  auto self = shared_from_this();
  if (ended_ || state_.phase != CallPhase::active) co_return;
  std::optional<std::string> failure;
  try {
    (void)co_await api_->invite(state_.callId, userId, transfer);
  } catch (const fw::HttpException& e) {
    logUnlessCancelled(kLogPrefix, "invite failed", std::current_exception());
    failure = inviteErrorCode(e);
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "invite failed", std::current_exception());
    failure = "voipInviteFailed";
  }
  VoipCallStateChanges c;
  if (failure) {
    c.inviteErrorKey = *failure;
  } else {
    const std::string trimmed = fw::trimmedText(name);
    // Kept in a member because call.invite_accepted brings only the user's id. onSignal takes the
    // name to show from here, and an empty name falls back to the id.
    pendingInviteName_ = trimmed.empty() ? userId : trimmed;
    c.pendingInviteName = pendingInviteName_;
    c.clearInviteError = true;
  }
  change(c);
}

// Unlike the other requests of this class, a failure is passed on to the caller.
fw::Task<std::vector<CallCandidate>> VoipCallController::candidates() {
  auto self = shared_from_this();
  co_return co_await api_->candidates(state_.callId);
}

fw::Task<void> VoipCallController::toggleMute() {
  auto self = shared_from_this();
  // The state changes after the media call, so if setMuted throws, the shown state stays as it
  // was. When the microphone is held, only the state changes, and playNotice applies state_.muted
  // afterwards.
  const bool muted = !state_.muted;
  // While the notice holds the microphone the choice waits for its end.
  if (!holdingMic()) co_await media_->setMuted(muted);
  VoipCallStateChanges c;
  c.muted = muted;
  change(c);
}

fw::Task<void> VoipCallController::toggleSpeaker() {
  auto self = shared_from_this();
  const bool on = !state_.speaker;
  co_await media_->setSpeaker(on);
  VoipCallStateChanges c;
  c.speaker = on;
  change(c);
}

// Teardown without publishing a final state, for an owner that is going away. After end() it does
// nothing, and setting ended_ makes a later end() return at once.
fw::Task<void> VoipCallController::dispose() {
  auto self = shared_from_this();
  if (ended_) co_return;
  // Detached so that teardown does not wait for the server. The phase is left unchanged here,
  // which lets the request still see a running call.
  runDetached(tellServerEnded());
  ended_ = true;
  ringTimer_.cancel();
  connectTimer_.cancel();
  runDetached(noticePlayer_->stop());
  co_await stopPlatform();
  signalSub_.cancel();
  candidateSub_.cancel();
  peerSub_.cancel();
  stateSub_.cancel();
  fw::Task<void> disposeTried = bestEffort(kLogPrefix, "dispose failed", media_->dispose());
  co_await std::move(disposeTried);
  fw::Task<void> closeTried = bestEffort(kLogPrefix, "close failed", socket_->close());
  co_await std::move(closeTried);
}

// ---- records and signals --------------------------------------------------------------
void VoipCallController::applyCall(const VoipCall& call) {
  VoipCallState next = state_;
  if (call.status == CallStatus::ringing)
    next.phase = call.isCaller(ownUserId_) ? CallPhase::outgoing : CallPhase::incoming;
  else if (call.status == CallStatus::accepted)
    next.phase = CallPhase::connecting;
  else
    next.phase = CallPhase::ended;
  kind_ = call.kind;
  next.kind = call.kind;
  if (call.isCustomerCall()) customerRecorded_ = call.recordingRequested;
  // A record that names no recorder does not erase one learned earlier.
  if (call.recorderUserId) recorderId_ = call.recorderUserId;
  // participants_ is rebuilt from each record, while allowed_ below only grows, so a user once
  // named by the call may still connect.
  participants_.clear();
  participants_.insert(call.callerId);
  if (!call.calleeId.empty()) participants_.insert(call.calleeId);
  allowed_.insert(participants_.begin(), participants_.end());
  allowed_.insert(call.targetUserIds.begin(), call.targetUserIds.end());
  next.callId = call.id;
  // Filled only when unknown. With caller "a" and callee "b", user "a" gets "b" and user "b" gets
  // "a"; a remote user already set is kept.
  if (next.remoteUserId.empty()) next.remoteUserId = call.isCaller(ownUserId_) ? call.calleeId : call.callerId;
  // Once true it stays true. An ordinary call needs granted consent. A customer call needs a
  // recording request and acceptance, so a customer call still ringing does not yet count as
  // recorded.
  next.recordingDeclared = state_.recordingDeclared ||
                           (!call.isCustomerCall() && call.recordingConsent == CallConsent::granted) ||
                           (call.isCustomerCall() && call.recordingRequested && call.status == CallStatus::accepted);
  if (!next.connectedAt) next.connectedAt = call.answeredAt;
  // Pending consent counts as a request too, so the user sees that a recording is wanted before
  // anyone has agreed.
  next.recordRequested = call.recordingRequested || call.recordingConsent == CallConsent::pending;
  if (call.endReason) next.endReason = call.endReason;
  if (call.quickReply) next.quickReply = call.quickReply;
  if (call.orderId) next.orderId = call.orderId;
  next.invite = false;
  next.transfer = false;
  next.pendingInviteName.reset();
  next.joinedName.reset();
  next.inviteErrorKey.reset();
  set(std::move(next));
}

// Takes only the people, the kind and the recording data from a record. The phase and call id
// stay, because onAccepted uses this in the middle of its own transition and sets the phase
// itself.
void VoipCallController::absorbCall(const VoipCall& call) {
  kind_ = call.kind;
  if (call.isCustomerCall()) customerRecorded_ = call.recordingRequested;
  if (call.recorderUserId) recorderId_ = call.recorderUserId;
  allowed_.insert(call.callerId);
  allowed_.insert(call.calleeId);
  allowed_.insert(call.targetUserIds.begin(), call.targetUserIds.end());
  VoipCallStateChanges c;
  if (!call.calleeId.empty() && call.calleeId != ownUserId_ && call.calleeId != state_.remoteUserId)
    c.remoteUserId = call.calleeId;
  if (call.kind != state_.kind) c.kind = call.kind;
  change(c);
}

void VoipCallController::onSignal(const CallSignal& signal) {
  // The socket may carry signals of other calls, and after the end none may change the state
  // again.
  if (ended_ || signal.callId != state_.callId) return;
  const std::string& type = signal.type;
  if (type == "call.accepted") return runDetached(onAccepted(signal));
  // No request goes back to the server, as it reported this end itself; abort() is the path that
  // tells it.
  if (type == "call.ended") return runDetached(end(signal.endReason, std::nullopt, signal.quickReply));
  if (type == "call.taken") {
    if (state_.phase == CallPhase::incoming) runDetached(end("taken"));
    return;
  }
  if (type == "call.invite_accepted") {
    // Lets a later offer from the joined user pass knownUser without another request to the
    // server.
    if (signal.joined && *signal.joined != ownUserId_) allowed_.insert(*signal.joined);
    if (pendingInviteName_ && signal.joined && *signal.joined != ownUserId_) {
      VoipCallStateChanges c;
      c.joinedName = pendingInviteName_;
      c.clearPendingInvite = true;
      change(c);
    }
    return;
  }
  if (type == "call.transferred") {
    // The user who handed the call over is finished with it. For the others the call goes on with
    // the new remote user below.
    if (signal.fromUserId && *signal.fromUserId == ownUserId_) return runDetached(end("transferred"));
    if (signal.toUserId && *signal.toUserId != ownUserId_ && *signal.toUserId != state_.remoteUserId) {
      allowed_.insert(*signal.toUserId);
      VoipCallStateChanges c;
      c.remoteUserId = *signal.toUserId;
      c.clearPendingInvite = true;
      change(c);
    }
    return;
  }
  if (type == "webrtc.offer") return runDetached(onOffer(signal));
  if (type == "webrtc.answer") return runDetached(onAnswer(signal));
  if (type == "webrtc.ice_candidate") return runDetached(onRemoteCandidate(signal));
}

// The signal is taken by value, since this coroutine runs detached and can outlast the listener's
// reference.
fw::Task<void> VoipCallController::onAccepted(CallSignal signal) {
  ringTimer_.cancel();
  if (signal.kind) kind_ = *signal.kind;
  if (signal.recorderUserId) recorderId_ = signal.recorderUserId;
  {
    VoipCallStateChanges c;
    // The caller may not know in advance who answers, so the callee named in the signal becomes
    // the remote user that later frames are addressed to.
    if (state_.role == CallRole::caller && signal.calleeId && *signal.calleeId != ownUserId_ &&
        *signal.calleeId != state_.remoteUserId)
      c.remoteUserId = *signal.calleeId;
    if (signal.kind && *signal.kind != state_.kind) c.kind = *signal.kind;
    change(c);
  }
  if (state_.role == CallRole::caller) {
    callerRecorded_ = signal.recording.value_or(false);
    if (kind_ == "customer" && signal.recording) customerRecorded_ = *signal.recording;
    // Without a remote user the offer would have no recipient, so the record is fetched first. If
    // that fails, the error is logged and the call still goes on.
    if (state_.remoteUserId.empty()) {
      try {
        VoipCall call = co_await api_->getCall(state_.callId);
        if (ended_) co_return;
        absorbCall(call);
      } catch (const std::exception&) {
        logUnlessCancelled(kLogPrefix, "getCall failed", std::current_exception());
      }
    }
    if (ended_) co_return;
    VoipCallStateChanges c;
    c.phase = CallPhase::connecting;
    c.recordingDeclared = state_.recordingDeclared || shouldRecord() || recordedCustomer();
    change(c);
    // Place has already shown the call as not connected; this second call updates it and reuses
    // the end-request subscription.
    startOngoing(true);
    // Has to finish before relayOffer, which does nothing until the media is open.
    co_await goLive();
    if (ended_) co_return;
    co_await relayOffer();
    co_return;
  }
  if (answering_) co_return;  // the accept's own answer moves the call on
  // Still ringing here with no answer in flight means that the accept came from somewhere else.
  if (state_.phase == CallPhase::incoming) {
    co_await end("answered_elsewhere");
    co_return;
  }
  VoipCallStateChanges c;
  c.phase = CallPhase::connecting;
  change(c);
  co_await goLive();
}

// ---- going live -----------------------------------------------------------------------
fw::Task<void> VoipCallController::goLive() {
  if (live_ || ended_ || state_.phase != CallPhase::connecting) co_return;
  live_ = true;
  const bool customer = kind_ == "customer";
  const bool record = shouldRecord();
  const bool notice = recordedCustomer() && !noticeDone_;
  {
    VoipCallStateChanges c;
    c.kind = kind_;
    c.recording = false;
    c.recordingDeclared = state_.recordingDeclared || record || recordedCustomer();
    c.isRecorder = customer ? record : false;
    c.noticePlaying = notice;
    change(c);
  }
  // An early offer may have opened the media already. openMedia then returns at once without
  // muting, so the microphone has to be muted below for the notice.
  const bool wasOpen = mediaOpen_;
  co_await openMedia();
  if (ended_) co_return;
  if (notice && wasOpen) {
    fw::Task<void> setMutedTried = bestEffort(kLogPrefix, "setMuted failed", media_->setMuted(true));
    co_await std::move(setMutedTried);
  }
  if (record) {
    VoipCallStateChanges c;
    // A recorder that fails to start costs the recording but not the call: the error key is shown
    // and the call continues.
    try {
      co_await media_->startRecording();
      c.recording = true;
    } catch (const std::exception&) {
      logUnlessCancelled(kLogPrefix, "startRecording failed", std::current_exception());
      c.recording = false;
      c.errorKey = "voipRecordFailed";
    }
    if (ended_) co_return;
    change(c);
  }
  // Detached, so the offer in onAccepted does not wait until the notice has been played.
  if (notice) runDetached(playNotice());
}

fw::Task<void> VoipCallController::openMedia() {
  if (mediaOpen_ || state_.phase != CallPhase::connecting) co_return;
  // Means opening or open, and keeps a second caller out while open() is pending. mediaOpened_ is
  // set only after success, and it is the flag that lets frames be applied.
  mediaOpen_ = true;
  bool failed = false;
  try {
    co_await media_->open(iceServers_);
    if (holdingMic()) {
      fw::Task<void> setMutedTried = bestEffort(kLogPrefix, "setMuted failed", media_->setMuted(true));
      co_await std::move(setMutedTried);
    }
    std::weak_ptr<VoipCallController> weak = weak_from_this();
    candidateSub_ = media_->localCandidates().listen([weak](const fw::Json& candidate) {
      auto self = weak.lock();
      if (!self || self->ended_) return;
      // The remote user is read when the candidate is sent, so a change of remote user applies to
      // the candidates that follow.
      self->socket_->sendRelay(self->state_.callId, candidate, self->state_.remoteUserId, "webrtc.ice_candidate");
    });
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "open failed", std::current_exception());
    failed = true;
  }
  if (failed) {
    mediaOpen_ = false;
    // Frames kept for a connection that will not exist are dropped before the call is aborted.
    early_.clear();
    co_await abort("voipMicDenied");
    co_return;
  }
  mediaOpened_ = true;
  if (ended_) co_return;
  co_await drainEarlyFrames();
}

fw::Task<void> VoipCallController::playNotice() {
  const bool inTime = co_await atMost(noticePlayer_->play(noticeLang_), kNoticeLimit, options_.timers);
  // After a timeout the playback goes on by itself, so it is stopped before the microphone is
  // given back.
  if (!inTime) co_await noticePlayer_->stop();
  noticeDone_ = true;
  if (ended_) co_return;
  // Restores the user's own choice rather than plainly unmuting: a mute toggled during the notice
  // takes effect here.
  fw::Task<void> setMutedTried = bestEffort(kLogPrefix, "setMuted failed", media_->setMuted(state_.muted));
  co_await std::move(setMutedTried);
  if (ended_) co_return;
  VoipCallStateChanges c;
  c.noticePlaying = false;
  change(c);
}

void VoipCallController::startOngoing(bool connected) {
  if (ended_ || state_.callId.empty()) return;
  if (!endCallSub_) {
    std::weak_ptr<VoipCallController> weak = weak_from_this();
    endCallSub_ = platform_->endCallRequests().listen([weak](const std::string& callId) {
      auto self = weak.lock();
      if (!self || self->ended_) return;
      // A request without a call id is taken to mean this call; one for another call is ignored.
      if (callId.empty() || callId == self->state_.callId) self->runDetached(self->hangUp());
    });
  }
  // Set before the detached start has run, so an end that follows at once still calls stopOngoing.
  ongoingShown_ = true;
  auto run = [](std::shared_ptr<CallPlatformHandle> platform, std::string id, bool connected, std::string name,
                bool recorded) -> fw::Task<void> {
    (void)co_await platform->startOngoing(std::move(id), connected, std::move(name), recorded);
  };
  runDetached(run(platform_, state_.callId, connected, displayName_, state_.recording || state_.recordingDeclared));
}

fw::Task<void> VoipCallController::stopPlatform() {
  endCallSub_.cancel();
  try {
    if (ongoingShown_) co_await platform_->stopOngoing();
    if (!state_.callId.empty()) co_await platform_->dismissIncoming(state_.callId);
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "stopOngoing failed", std::current_exception());
  }
  ongoingShown_ = false;
}

// Tells the server only about calls that are outgoing, connecting or active. A ringing incoming
// call is declined through reject() instead. It must run before end() changes the phase.
fw::Task<void> VoipCallController::tellServerEnded() {
  const CallPhase phase = state_.phase;
  if (state_.callId.empty() ||
      (phase != CallPhase::outgoing && phase != CallPhase::connecting && phase != CallPhase::active))
    co_return;
  // The request owns its API pointer and id, because it may continue after the time limit, when
  // the controller could be gone.
  auto request = [](std::shared_ptr<CallApi> api, std::string id) -> fw::Task<void> { (void)co_await api->end(id); };
  (void)co_await atMost(request(api_, state_.callId), kEndRequestLimit, options_.timers);
}

// The server is told first, within a time limit. During that wait ended_ is still false, so if
// another end() runs in between, its reason stands and the one below does nothing.
fw::Task<void> VoipCallController::abort(std::string errorKey) {
  co_await tellServerEnded();
  co_await end(std::nullopt, errorKey);
}

fw::Task<void> VoipCallController::end(std::optional<std::string> endReason, std::optional<std::string> errorKey,
                                       std::optional<std::string> quickReply) {
  if (ended_) co_return;
  auto self = shared_from_this();
  ended_ = true;
  ringTimer_.cancel();
  connectTimer_.cancel();
  // Saved before the change below clears the flag; otherwise the recording would never be stopped
  // and uploaded.
  const bool wasRecording = state_.recording;
  runDetached(noticePlayer_->stop());
  {
    VoipCallStateChanges c;
    c.phase = CallPhase::ended;
    c.recording = false;
    c.noticePlaying = false;
    c.recordingDeclared = state_.recordingDeclared || wasRecording;
    c.endReason = std::move(endReason);
    c.errorKey = std::move(errorKey);
    c.quickReply = std::move(quickReply);
    // An end time is set only for a call that was connected, so an unanswered call shows no
    // duration.
    if (state_.connectedAt) c.endedAt = options_.nowUtc();
    // The ended phase is published before the slow steps, so the user does not wait for the
    // platform calls or the uploads to see it.
    change(c);
  }
  co_await stopPlatform();
  candidateSub_.cancel();
  peerSub_.cancel();
  std::vector<RecordedLeg> legs;
  if (wasRecording) {
    try {
      legs = co_await media_->stopRecording();
    } catch (const std::exception&) {
      logUnlessCancelled(kLogPrefix, "stopRecording failed", std::current_exception());
    }
  }
  for (const auto& leg : legs) {
    std::optional<std::int64_t> durationMs;
    if (state_.connectedAt) {
      // Whole milliseconds: a difference of 2500000 gives 2500, while 900 gives 0 and the duration
      // is left out.
      const std::int64_t ms = options_.nowUtc().difference(*state_.connectedAt) / 1000;
      if (ms >= 1) durationMs = ms;
    }
    try {
      co_await api_->uploadRecording(state_.callId, durationMs, leg.path, leg.side);
    } catch (const fw::HttpException& e) {
      logUnlessCancelled(kLogPrefix, "uploadRecording failed", std::current_exception());
      // The server refuses recordings altogether, so the local file is deleted and no error is
      // shown. After other failures the file stays on disk and the upload error is reported.
      if (e.response() && e.response()->status == 409 && errorTextOf(e) == "recording_disabled") {
        std::remove(leg.path.c_str());
      } else {
        VoipCallStateChanges c;
        c.uploadErrorKey = "voipUploadFailed";
        change(c);
      }
    } catch (const std::exception&) {
      logUnlessCancelled(kLogPrefix, "uploadRecording failed", std::current_exception());
      VoipCallStateChanges c;
      c.uploadErrorKey = "voipUploadFailed";
      change(c);
    }
  }
  stateSub_.cancel();
  signalSub_.cancel();
  // The media is disposed of after stopRecording and the uploads, since the recorded legs come
  // from it.
  fw::Task<void> disposeTried = bestEffort(kLogPrefix, "dispose failed", media_->dispose());
  co_await std::move(disposeTried);
  fw::Task<void> closeTried = bestEffort(kLogPrefix, "close failed", socket_->close());
  co_await std::move(closeTried);
}

void VoipCallController::onConnectionState(const std::string& word) {
  if (ended_) return;
  if (word == "connected") {
    // A reconnect during an active call changes nothing, so connectedAt keeps its first value. On
    // the first connection the local time replaces the server's answer time.
    if (state_.phase != CallPhase::active) {
      VoipCallStateChanges c;
      c.phase = CallPhase::active;
      c.connectedAt = options_.nowUtc();
      change(c);
    }
    return;
  }
  if (word != "failed" && word != "disconnected") return;
  // Before a base peer is known, the state is stored under the empty key.
  peerStates_[basePeer_.value_or("")] = word;
  // One working connection keeps the call alive: if the main one fails while extra peer "c" is
  // connected, the call goes on. If "c" has failed too, it is aborted.
  for (const auto& [peer, s] : peerStates_)
    if (s == "connected" || s == "completed") return;
  // "disconnected" alone never ends a call: the connection may come back.
  if (word == "failed") runDetached(abort("voipConnectionFailed"));
}

// ---- negotiation ----------------------------------------------------------------------
bool VoipCallController::isBaseFrame(const std::optional<std::string>& from) const {
  if (invite_) return false;
  if (!from) return false;
  if (basePeer_ && *from == *basePeer_) return true;
  if (*from == state_.remoteUserId) return !extraPeers_.count(*from);
  return false;
}

fw::Task<void> VoipCallController::relayOffer() {
  if (!mediaOpened_) co_return;
  bool failed = false;
  try {
    fw::Json offer = co_await media_->makeOffer();
    if (ended_) co_return;
    // Fixed before the offer is sent, so that the answer is recognised as a base frame.
    basePeer_ = state_.remoteUserId;
    peerStates_[*basePeer_] = "";
    socket_->sendRelay(state_.callId, offer, *basePeer_, "webrtc.offer");
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "makeOffer failed", std::current_exception());
    failed = true;
  }
  if (failed) co_await abort("voipMediaFailed");
}

fw::Task<void> VoipCallController::onOffer(CallSignal signal) {
  const std::string from = signal.from.value_or(state_.remoteUserId);
  if (!isBaseFrame(from)) {
    co_await onExtraOffer(std::move(signal), from);
    co_return;
  }
  if (state_.role != CallRole::callee || !isObject(signal.payload)) co_return;
  // Stores the resolved sender with the frame, so that a change of remote user while it waits does
  // not redirect the answer.
  signal.from = from;
  // Kept until the main connection exists; frames are applied in their order of arrival.
  early_.push_back(std::move(signal));
  if (!mediaOpened_) {
    // When it succeeds, openMedia drains the queue itself. When the phase is not yet connecting it
    // returns, and the frame waits for goLive.
    co_await openMedia();  // nothing while the accept is in flight or the media opens
    co_return;
  }
  co_await drainEarlyFrames();
}

// Expects an object payload, which onOffer has checked. The remote description is accepted first,
// as the answer is made in reply to it.
fw::Task<void> VoipCallController::onBaseOffer(CallSignal signal, std::string from) {
  bool failed = false;
  try {
    co_await media_->acceptDescription(*signal.payload);
    if (ended_) co_return;
    if (!basePeer_) basePeer_ = from;
    peerStates_[from] = "";
    fw::Json answer = co_await media_->makeAnswer();
    if (ended_) co_return;
    socket_->sendRelay(state_.callId, answer, from, "webrtc.answer");
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "acceptDescription failed", std::current_exception());
    failed = true;
  }
  if (failed) co_await abort("voipMediaFailed");
}

fw::Task<void> VoipCallController::drainEarlyFrames() {
  // The loop suspends between frames. A second caller returns here, and the running loop picks up
  // the frame it queued, so a candidate cannot overtake the offer before it.
  if (draining_ || !mediaOpened_) co_return;
  draining_ = true;
  while (!early_.empty() && !ended_) {
    // Taken out of the queue before the co_await, because new frames may be appended meanwhile.
    CallSignal next = std::move(early_.front());
    early_.pop_front();
    if (next.type == "webrtc.offer") {
      std::string from = next.from.value_or(state_.remoteUserId);
      co_await onBaseOffer(std::move(next), std::move(from));
    } else {
      // A rejected candidate is logged and skipped; only a failed offer ends the call.
      fw::Task<void> acceptCandidateTried =
          bestEffort(kLogPrefix, "acceptCandidate failed", media_->acceptCandidate(*next.payload));
      co_await std::move(acceptCandidateTried);
    }
  }
  draining_ = false;
}

bool VoipCallController::knownUser(const std::string& userId) const {
  return allowed_.count(userId) || participants_.count(userId) || userId == state_.remoteUserId;
}

fw::Task<void> VoipCallController::onExtraOffer(CallSignal signal, std::string from) {
  if (from == ownUserId_ || !isObject(signal.payload)) co_return;
  // Only a user whom the call names gets a connection carrying the microphone.
  if (!knownUser(from)) {
    // One lookup per unknown sender: repeated offers from the same stranger do not cause more
    // requests, and are dropped unless the sender has become known since.
    if (lookedUp_.count(from)) co_return;
    lookedUp_.insert(from);
    try {
      VoipCall call = co_await api_->getCall(state_.callId);
      allowed_.insert(call.callerId);
      allowed_.insert(call.calleeId);
      allowed_.insert(call.targetUserIds.begin(), call.targetUserIds.end());
    } catch (const std::exception&) {
      logUnlessCancelled(kLogPrefix, "getCall failed", std::current_exception());
    }
    if (ended_ || !knownUser(from)) co_return;
  }
  // Registered before the first co_await below, so that candidates arriving meanwhile are routed
  // to this peer and not dropped.
  extraPeers_.insert(from);
  peerStates_[from] = "";
  // Subscribed before openPeer, so that the peer's first local candidates are not missed.
  subscribePeerEvents();
  bool failed = false;
  try {
    co_await openMedia();
    if (ended_) co_return;
    co_await media_->openPeer(from, iceServers_);
    co_await media_->acceptDescriptionFor(from, *signal.payload);
    fw::Json answer = co_await media_->makeAnswerFor(from);
    if (ended_) co_return;
    socket_->sendRelay(state_.callId, answer, from, "webrtc.answer");
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "openMedia failed", std::current_exception());
    failed = true;
  }
  // A failed extra connection is closed on its own and the rest of the call goes on.
  if (failed) co_await safeClosePeer(from);
}

fw::Task<void> VoipCallController::safeClosePeer(std::string userId) {
  // Removed before the co_await, so frames from this peer are no longer passed to a connection
  // that is closing.
  extraPeers_.erase(userId);
  fw::Task<void> closePeerTried = bestEffort(kLogPrefix, "closePeer failed", media_->closePeer(userId));
  co_await std::move(closePeerTried);
}

fw::Task<void> VoipCallController::onAnswer(CallSignal signal) {
  if (!isObject(signal.payload)) co_return;
  if (isBaseFrame(signal.from)) {
    // On the main connection the caller sends the offer, so an answer reaching the callee is
    // ignored.
    if (state_.role != CallRole::caller) co_return;
    bool failed = false;
    try {
      co_await media_->acceptDescription(*signal.payload);
    } catch (const std::exception&) {
      logUnlessCancelled(kLogPrefix, "acceptDescription failed", std::current_exception());
      failed = true;
    }
    if (failed) co_await abort("voipMediaFailed");
    co_return;
  }
  // Answers from users without an extra connection are dropped. A failure here is only logged,
  // whereas one on the main connection aborts the call.
  if (signal.from && extraPeers_.count(*signal.from)) {
    fw::Task<void> acceptDescriptionForTried = bestEffort(kLogPrefix, "acceptDescriptionFor failed",
                                                          media_->acceptDescriptionFor(*signal.from, *signal.payload));
    co_await std::move(acceptDescriptionForTried);
  }
}

fw::Task<void> VoipCallController::onRemoteCandidate(CallSignal signal) {
  if (!isObject(signal.payload)) co_return;
  if (isBaseFrame(signal.from)) {
    // Goes through the same queue as the offer, so it waits until the media is open and the frames
    // before it are applied.
    early_.push_back(std::move(signal));
    co_await drainEarlyFrames();
    co_return;
  }
  if (signal.from && extraPeers_.count(*signal.from)) {
    fw::Task<void> acceptCandidateForTried =
        bestEffort(kLogPrefix, "acceptCandidateFor failed", media_->acceptCandidateFor(*signal.from, *signal.payload));
    co_await std::move(acceptCandidateForTried);
  }
}

void VoipCallController::subscribePeerEvents() {
  if (peerSub_) return;
  std::weak_ptr<VoipCallController> weak = weak_from_this();
  peerSub_ = media_->peerEvents().listen([weak](const PeerMediaEvent& e) {
    if (auto self = weak.lock()) self->onPeerEvent(e);
  });
}

void VoipCallController::onPeerEvent(const PeerMediaEvent& event) {
  if (ended_) return;
  if (event.candidate) {
    // Addressed to the peer it belongs to, not to the remote user as in openMedia.
    socket_->sendRelay(state_.callId, *event.candidate, event.peerId, "webrtc.ice_candidate");
    return;
  }
  if (!event.state) return;
  peerStates_[event.peerId] = *event.state;
  // An extra connection can make the call active as well, which an invited user depends on, having
  // no main connection. A connectedAt already taken from the server's record is kept.
  if ((*event.state == "connected" || *event.state == "completed") && state_.phase == CallPhase::connecting) {
    VoipCallStateChanges c;
    c.phase = CallPhase::active;
    if (!state_.connectedAt) c.connectedAt = options_.nowUtc();
    change(c);
  }
}

fw::Task<void> VoipCallController::startExtraPeers() {
  co_await ensureIce();
  participants_.erase(ownUserId_);
  if (participants_.empty() || ended_) co_return;
  subscribePeerEvents();
  // The loop runs over a copy, so a change to participants_ during a co_await cannot invalidate
  // its iterator. For user "c" invited into a call between "a" and "b", offers go to "a" and "b".
  const std::set<std::string> others = participants_;
  for (const auto& peer : others) {
    extraPeers_.insert(peer);
    // Does not overwrite a state that this peer has already reported.
    peerStates_.try_emplace(peer, "");
    bool failed = false;
    try {
      co_await media_->openPeer(peer, iceServers_);
      fw::Json offer = co_await media_->makeOfferFor(peer);
      if (ended_) co_return;
      socket_->sendRelay(state_.callId, offer, peer, "webrtc.offer");
    } catch (const std::exception&) {
      logUnlessCancelled(kLogPrefix, "openPeer failed", std::current_exception());
      failed = true;
    }
    if (failed) {
      // Unlike in onExtraOffer, these connections are the invited user's whole call, so one that
      // cannot be set up ends it.
      co_await abort("voipMediaFailed");
      co_return;
    }
  }
}

}  // namespace app
