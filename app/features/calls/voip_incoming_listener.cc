/*
 * Ties a realtime socket and a push source to one ringing path: both kinds of event become the
 * same ring record, which goes to the notifier and brings up the call page. Opening reads the
 * token, sets up the subscriptions and then connects, while the native preparation runs beside it
 * as background work. A stop raises a counter before it takes anything down, and the coroutines
 * compare that counter with the value they began with. Background work also holds a weak reference
 * to alive_, since it may resume after the listener is gone.
 */
#include "features/calls/voip_incoming_listener.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>

#include <exception>
#include <utility>

namespace app {

namespace {

constexpr const char* kLogPrefix = "voip listener: ";

// Turns a task with a result into one without, the form handed to spawn here.
template <class T>
fw::Task<void> dropResult(fw::Task<T> work) {
  (void)co_await std::move(work);
}

// Holds the notifier until its work ends.
fw::Task<void> holding(std::shared_ptr<VoipCallNotifier> notifier, fw::Task<void> work) {
  (void)notifier;
  // The by-value parameter lives in the coroutine frame, so this reference lasts over the wait
  // even if the listener goes away meanwhile.
  co_await std::move(work);
}

}  // namespace

std::shared_ptr<std::atomic<bool>> VoipIncomingListener::processSweepFlag() {
  // Listeners share this flag by default, so one created after the first sweep does not sweep
  // again.
  static const auto flag = std::make_shared<std::atomic<bool>>(false);
  return flag;
}

VoipIncomingListener::VoipIncomingListener(Services services) : services_(std::move(services)) {}

VoipIncomingListener::~VoipIncomingListener() {
  *alive_ = false;
  endWait();
}

// The full-screen prompt's wait ends early, and the preparation sees that it was stopped.
void VoipIncomingListener::endWait() {
  fullScreenTimer_.cancel();
  // The timer may have completed the wait already, hence the check before completing it here.
  if (fullScreenWait_ && !fullScreenWait_->isCompleted()) fullScreenWait_->complete();
  fullScreenWait_.reset();
}

fw::Task<void> VoipIncomingListener::start() {
  // A start that finds another under way waits for it and then looks again: that one may
  // have met a stop and opened nothing.
  while (starting_) {
    // A copy, because the start that owns starting_ resets it before it completes the shared wait.
    const fw::Completer<void> inFlight = *starting_;
    co_await inFlight.wait();
  }
  if (socket_) co_return;
  starting_.emplace();
  fw::Completer<void> done = *starting_;
  // The failure is kept until the waiting starts are released. If it left the coroutine at once,
  // starting_ would stay set and later starts would wait forever.
  std::exception_ptr failure;
  try {
    auto opening = open();
    co_await std::move(opening);
  } catch (...) {
    failure = std::current_exception();
  }
  // Cleared before completing, so that a start woken by it finds none under way and leaves its
  // loop.
  starting_.reset();
  done.complete();
  if (failure) std::rethrow_exception(failure);
}

fw::Task<void> VoipIncomingListener::open() {
  // A stop during the token read shows as a changed count: with 3 here and 4 afterwards, nothing
  // is opened.
  const std::uint64_t stopsBefore = stops_;
  auto reading = services_.readAccess();
  const std::optional<std::string> token = co_await std::move(reading);
  if (stops_ != stopsBefore) co_return;  // signed out while the token was read
  if (!token || token->empty()) co_return;
  auto socket = services_.makeSocket(services_.baseUrl, *token);
  // Held before the connect is awaited, so that a stop in between finds the socket and closes it.
  socket_ = socket;
  signals_ = socket->signals().listen([this](const CallSignal& signal) { onSignal(signal); });
  forwarding_ = forwardRealtimeFrames(*socket, services_.changes, services_.comms);
  if (services_.pushes) {
    pushes_ = services_.pushes->callPushStream([this](const CallPush& push) { onPush(push); }, {});
    // The spawned work holds the notifier itself, as it may outlast this listener.
    cancelled_ = services_.pushes->callCancelledPushStream(
        [this, alive = std::weak_ptr<bool>(alive_)](const std::string& callId) {
          if (alive.lock() && services_.notifier)
            fw::spawn(holding(services_.notifier, services_.notifier->stopRinging(callId)), kLogPrefix);
        },
        {});
  }
  // Comes before the preparation, which passes foreground_ on to the platform.
  observeLifecycle();
  fw::spawn(preparePlatform(), kLogPrefix);
  // false: the socket has scheduled its own reopen, and keeps trying until stop.
  auto connecting = socket->connect();
  co_await std::move(connecting);
}

fw::Task<void> VoipIncomingListener::stop() {
  ++stops_;
  // Wakes a preparation that waits to show the prompt; it then sees the raised count and ends
  // without asking.
  endWait();
  if (observing_) {
    lifecycle_.cancel();
    observing_ = false;
  }
  forwarding_.changes.cancel();
  forwarding_.comms.cancel();
  pushes_.cancel();
  cancelled_.cancel();
  signals_.cancel();
  // Forgotten before the close is awaited, so that a sign-in during the close opens anew.
  auto socket = std::exchange(socket_, nullptr);
  if (!socket) co_return;
  auto closing = socket->close();
  co_await std::move(closing);
}

void VoipIncomingListener::observeLifecycle() {
  if (observing_ || !services_.lifecycle) return;
  // An event other than resumed counts as leaving the foreground.
  lifecycle_ = services_.lifecycle->listen([this](LifecycleEvent event) { onLifecycle(event == LifecycleEvent::resumed); });
  observing_ = true;
  foreground_ = services_.lifecycle->onScreen();
}

// A ringing call's native screen follows the application: shown while it is in the
// background, dismissed when it comes back.
void VoipIncomingListener::onLifecycle(bool foreground) {
  // A repeated event ends here, so the native screen is not shown or dismissed twice.
  if (foreground == foreground_) return;
  foreground_ = foreground;
  auto platform = services_.platform;
  if (!platform) return;
  fw::spawn(platform->setForeground(foreground), kLogPrefix);
  if (!services_.notifier) return;
  const std::optional<VoipCallState> call = services_.notifier->state();
  if (!call || call->phase != CallPhase::incoming) return;
  if (foreground) {
    fw::spawn(platform->dismissIncoming(call->callId), kLogPrefix);
    return;
  }
  // Only openIncoming fills this map, so a call that rang another way has no entry and gets no
  // native screen.
  auto info = incomingInfo_.find(call->callId);
  if (info != incomingInfo_.end()) fw::spawn(dropResult(platform->showIncoming(nlohmann::json(info->second))), kLogPrefix);
}

fw::Task<void> VoipIncomingListener::preparePlatform() {
  // Taken before the first wait, since the listener may be gone by the time a failure is caught.
  const std::weak_ptr<bool> alive = alive_;
  try {
    auto steps = prepareSteps();
    co_await std::move(steps);
  } catch (...) {
    // Background work: the native side stays as it is, and the listener goes on.
    if (alive.lock()) fw::debugLog(kLogPrefix, "the native call side was not prepared: " +
                                                   fw::describeFailure(std::current_exception()));
  }
}

fw::Task<void> VoipIncomingListener::prepareSteps() {
  const std::weak_ptr<bool> alive = alive_;
  const std::uint64_t stopsBefore = stops_;
  // After every wait: the listener is still there and was not stopped meanwhile.
  auto still = [&] { return alive.lock() && stops_ == stopsBefore; };
  // The local copy keeps the platform handle alive across the waits.
  auto platform = services_.platform;
  if (!platform) co_return;
  co_await platform->configure(services_.baseUrl);
  if (!still()) co_return;
  co_await platform->setForeground(foreground_);
  if (!still()) co_return;
  const std::optional<std::string> pendingEnd = co_await platform->takePendingEndCall();
  if (!still()) co_return;
  // A failure to end this call is only logged, so the later steps still run.
  if (pendingEnd && !pendingEnd->empty() && services_.api) {
    try {
      (void)co_await services_.api()->end(*pendingEnd);
    } catch (const std::exception& e) {
      fw::debugLog(kLogPrefix, std::string("the call ended from the native side was not ended: ") + e.what());
    }
    if (!still()) co_return;
  }
  co_await closeLeftBehindCalls();
  if (!still()) co_return;
  const bool ask = co_await platform->shouldAskFullScreenIntent();
  if (!ask || !still()) co_return;
  // Ends a wait left by an earlier preparation before its place is taken.
  endWait();
  fullScreenWait_.emplace();
  fw::Completer<void> waiting = *fullScreenWait_;
  // The callback holds its own copy of the completer and touches nothing of the listener.
  fullScreenTimer_ = services_.timers(kFullScreenDelay, [waiting]() mutable {
    if (!waiting.isCompleted()) waiting.complete();
  });
  co_await waiting.wait();
  // A stop completes the wait as well, so this check tells it from the end of the delay.
  if (!still() || !services_.askFullScreen) co_return;
  fullScreenWait_.reset();
  const bool open = co_await services_.askFullScreen();
  // Only the listener's existence counts here: once the user has agreed, a stop during the prompt
  // does not keep the settings from opening.
  if (open && alive.lock()) (void)co_await platform->openFullScreenSettings();
}

fw::Task<void> VoipIncomingListener::closeLeftBehindCalls() {
  // The exchange sets the flag and returns its old value in one step, so only the first sweep goes
  // on. A sweep that then finds no held call or gets no history has used up the turn too.
  if (!services_.swept || services_.swept->exchange(true)) co_return;
  auto file = services_.heldCall;
  if (!file || !services_.api) co_return;
  const std::optional<std::string> held = file->read();
  if (!held) co_return;
  const std::weak_ptr<bool> alive = alive_;
  std::shared_ptr<CallApi> api = services_.api();
  std::vector<VoipCall> history;
  try {
    history = co_await api->history();
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("no call history for the left-behind call: ") + e.what());
    co_return;
  }
  if (!alive.lock()) co_return;
  const Glib::DateTime cutOff = services_.nowUtc().add_seconds(-double(kLeftBehindAge.count()));
  // Read after the history has arrived, because a call may have begun during that wait.
  const std::optional<VoipCallState> current = services_.notifier ? services_.notifier->state() : std::nullopt;
  if (current && current->callId == *held) co_return;  // the call in hand is this run's
  bool stillOpen = false;
  for (const VoipCall& call : history) {
    if (call.id != *held || call.status != CallStatus::accepted || !call.answeredAt) continue;
    stillOpen = true;
    // At 12:00:00 the cut-off is 11:59:30. A call answered at 11:59:50 is left running and
    // stillOpen stays true; one answered at 11:59:00 goes on to be ended.
    if (call.answeredAt->compare(cutOff) > 0) continue;  // answered too lately to judge
    stillOpen = false;
    try {
      (void)co_await api->end(call.id);
    } catch (const std::exception& e) {
      fw::debugLog(kLogPrefix, std::string("the left-behind call was not ended: ") + e.what());
    }
    if (!alive.lock()) co_return;
  }
  // The held record stays only for a call answered too lately. It is released when the history
  // does not show the call as accepted with an answer time, or once an end was tried.
  if (!stillOpen) file->release(*held);
}

void VoipIncomingListener::onSignal(const CallSignal& signal) {
  if (!signal.isIncoming() || !signal.incoming) return;
  const IncomingCallSignal& in = *signal.incoming;
  CallRing ring;
  ring.record = in.record;
  ring.callId = in.callId;
  ring.callerId = in.callerId;
  ring.callerName = in.callerName;
  ring.consentPending = in.consentPending;
  ring.customerName = in.customerName;
  ring.invite = in.invite;
  ring.kind = in.kind;
  ring.orderId = in.orderId;
  ring.transfer = in.transfer;
  openIncoming(std::move(ring), "");
}

// Unlike a socket signal, a push sets no order id on the ring but brings an organisation name.
void VoipIncomingListener::onPush(const CallPush& push) {
  CallRing ring;
  ring.record = push.record;
  ring.callId = push.callId;
  ring.callerId = push.callerId;
  ring.callerName = push.callerName;
  ring.consentPending = push.recordingConsentPending;
  ring.customerName = push.customerName;
  ring.invite = push.invite;
  ring.kind = push.kind;
  ring.transfer = push.transfer;
  openIncoming(std::move(ring), push.orgName);
}

void VoipIncomingListener::openIncoming(CallRing ring, const std::string& orgName) {
  auto notifier = services_.notifier;
  if (!notifier || ring.callId.empty()) return;
  // An ended call that the notifier still holds does not block a new one.
  if (notifier->state() && notifier->state()->phase != CallPhase::ended) return;  // the line is busy
  std::string callerName = ring.callerName ? fw::trimmedText(*ring.callerName) : std::string();
  // The directory is asked only when the ring brings no usable name. A result equal to the id
  // counts as unknown: for caller "u7" the answer "u7" leaves the name empty.
  if (callerName.empty() && services_.peerName && !ring.callerId.empty()) {
    std::string known = services_.peerName(ring.callerId);
    if (known != ring.callerId) callerName = std::move(known);
  }
  std::map<std::string, std::string> info{{"callId", ring.callId},
                                          {"callerId", ring.callerId},
                                          {"callerName", callerName},
                                          {"orgName", orgName},
                                          {"kind", ring.kind},
                                          {"record", ring.record ? "1" : "0"}};
  if (ring.invite) info["invite"] = "1";
  if (ring.transfer) info["transfer"] = "1";
  // Replaces the whole map, which keeps it to one entry, and reads the ring before it is moved
  // away below.
  incomingInfo_ = {{ring.callId, info}};
  if (!foreground_ && services_.platform)
    fw::spawn(dropResult(services_.platform->showIncoming(nlohmann::json(info))), kLogPrefix);
  fw::spawn(holding(notifier, notifier->ring(std::move(ring))), kLogPrefix);
  // The ring is already under way, so a failure to open the page is logged and does not end the
  // call.
  try {
    fw::Router* router = services_.router ? services_.router() : nullptr;
    // A page already at "/call" is not pushed a second time.
    if (router && router->location().path() != "/call") router->push("/call");
  } catch (const std::exception& e) {
    g_warning("voip listener: the call screen could not open: %s", e.what());
  }
}

}  // namespace app
