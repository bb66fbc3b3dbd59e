#include "data/fixes/driver_tracker.h"

#include <async/spawn.h>
#include <engine/channel_error.h>
#include <http/http_body.h>
#include <http/http_exception.h>
#include <http/http_request.h>
#include <log/debug_log.h>
#include <state/provider_container.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "base/api/api_provider.h"
#include "base/api/failure_kind.h"
#include "base/session/session_storage_provider.h"
#include "data/auth/auth_provider.h"
#include "data/fixes/fix_providers.h"
#include "data/fixes/gps_uploader.h"
#include "data/orgs/org_providers.h"
#include "data/orgs/org_rules.h"

namespace app {

namespace {

constexpr const char* kLog = "tracker: ";
constexpr const char* kTrackingPath = "/gps/driver/tracking";

std::vector<PendingFix> pendingOf(const std::vector<NativeFix>& fixes) {
  std::vector<PendingFix> pending;
  pending.reserve(fixes.size());
  for (const auto& fix : fixes) pending.push_back(PendingFix{fix.fixAtMs, fix.toJson()});
  return pending;
}

bool isMissingService(const std::exception_ptr& failure) {
  const auto channel = failureAs<engine::ChannelError>(failure);
  return channel && channel->isMissingPlugin();
}

DriverTrackingState::Changes keepingReason(const DriverTrackingState& state, DriverTrackingState::Changes changes) {
  changes.reason = withReason(state.reason);
  return changes;
}

}  // namespace

DriverTracker::DriverTracker(fw::ProviderContainer& container)
    : fw::StateNotifier<DriverTrackingState>(DriverTrackingState{}), container_(&container) {}

DriverTracker::~DriverTracker() = default;

std::int64_t DriverTracker::now() const { return container_->read(trackingTimeProvider).now(); }

bool DriverTracker::mayReport() const {
  if (container_->read(authProvider).status != AuthStatus::authenticated) return false;
  if (!container_->read(effectiveOrgIdProvider)) return false;
  return container_->read(hasOrgPermissionProvider(std::string(kDriverReportPermission)));
}

fw::Task<void> DriverTracker::restore() {
  auto self = shared_from_this();
  auto storage = container_->read(sessionStorageProvider);
  auto reading = storage->readTrackingEnabled();
  const bool on = co_await reading;
  if (!self->mounted()) co_return;
  self->apply({.wanted = on});
}

fw::Task<bool> DriverTracker::resumeAllowed() {
  auto self = shared_from_this();
  auto storage = container_->read(sessionStorageProvider);
  auto readingUser = storage->readTrackingUser();
  const auto savedUser = co_await readingUser;
  if (!self->mounted()) co_return false;
  const auto userId = container_->read(authProvider).userId;
  if (!savedUser || !userId || *savedUser != *userId) co_return false;
  auto gate = container_->read(trackingResumeGateProvider);
  auto asking = gate();
  co_return co_await asking;
}

fw::Task<void> DriverTracker::resume() {
  auto self = shared_from_this();
  if (state().phase == TrackingPhase::sharing) co_return;
  auto storage = container_->read(sessionStorageProvider);
  auto reading = storage->readTrackingEnabled();
  const bool on = co_await reading;
  // A start that ended meanwhile holds.
  if (!self->mounted() || self->state().phase == TrackingPhase::sharing) co_return;
  self->apply({.wanted = on});
  if (!on || !self->mayReport()) co_return;
  auto checking = self->resumeAllowed();
  const bool allowed = co_await checking;
  if (!self->mounted() || self->state().phase == TrackingPhase::sharing) co_return;
  if (!allowed) {
    // Another user's choice, or a notice still to be answered: sharing stays off and
    // the saved choice as it is.
    self->apply({.wanted = false});
    co_return;
  }
  auto starting = self->start();
  co_await starting;
}

fw::Task<bool> DriverTracker::start() {
  auto self = shared_from_this();
  if (!mayReport()) {
    apply({.wanted = false, .phase = TrackingPhase::off, .reason = withReason(std::string(kDriverReportPermission))});
    co_return false;
  }
  auto permissions = container_->read(trackingPermissionsProvider);
  auto ensuring = permissions->ensure();
  const bool permitted = co_await ensuring;
  if (!self->mounted()) co_return false;
  if (!permitted) {
    self->apply({.phase = TrackingPhase::needsPermission, .reason = withReason("location")});
    co_return false;
  }
  auto platform = self->container_->read(driverTrackingPlatformProvider);
  bool running = false;
  try {
    auto starting = platform->start(kIntervalSec);
    running = co_await starting;
  } catch (const engine::ChannelError& e) {
    if (!e.isMissingPlugin()) throw;
    fw::debugLog(kLog, "there is no tracking service on this desktop");
  }
  if (!self->mounted()) co_return false;
  if (!running) {
    self->apply({.wanted = false, .phase = TrackingPhase::needsPermission, .reason = withReason("service")});
    co_return false;
  }
  if (!self->fixes_) {
    std::weak_ptr<DriverTracker> weak = self;
    self->fixes_ = platform->listenFixes(
        [weak](const NativeFix& fix) {
          if (auto tracker = weak.lock(); tracker && tracker->mounted()) tracker->takeIn(fix);
        },
        [](std::exception_ptr) {});
  }
  fw::spawn(tellServer(self, true), kLog);
  self->apply({.wanted = true, .phase = TrackingPhase::sharing});
  auto storage = self->container_->read(sessionStorageProvider);
  const auto userId = self->container_->read(authProvider).userId.value_or("");
  auto savingUser = storage->saveTrackingUser(userId);
  co_await savingUser;
  auto saving = storage->saveTrackingEnabled(true);
  co_await saving;
  if (!self->mounted()) co_return true;
  auto draining = self->drainNative();
  co_await draining;
  if (self->mounted()) fw::spawn(self->flush(false), kLog);
  co_return true;
}

fw::Task<void> DriverTracker::stopNative(std::exception_ptr& failure) {
  auto self = shared_from_this();
  retryTimer_.cancel();
  fixes_.cancel();
  auto platform = container_->read(driverTrackingPlatformProvider);
  try {
    auto stopping = platform->stop();
    co_await stopping;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && isMissingService(failure)) {
    fw::debugLog(kLog, "there is no tracking service on this desktop to stop");
    failure = nullptr;
  }
}

fw::Task<void> DriverTracker::stop() {
  auto self = shared_from_this();
  std::exception_ptr failure;
  auto stopping = stopNative(failure);
  co_await stopping;
  if (!self->mounted()) co_return;
  fw::spawn(tellServer(self, false), kLog);
  self->apply({.wanted = false, .phase = TrackingPhase::off});
  auto storage = self->container_->read(sessionStorageProvider);
  auto saving = storage->saveTrackingEnabled(false);
  co_await saving;
  if (failure) std::rethrow_exception(failure);
}

fw::Task<void> DriverTracker::stopForSession() {
  auto self = shared_from_this();
  std::exception_ptr failure;
  auto stopping = stopNative(failure);
  co_await stopping;
  if (self->mounted()) self->setState(DriverTrackingState{});
  if (failure) std::rethrow_exception(failure);
}

fw::Task<void> DriverTracker::tellServer(std::shared_ptr<DriverTracker> self, bool enabled) {
  if (!self->mounted()) co_return;
  const auto orgId = self->container_->read(effectiveOrgIdProvider);
  if (!orgId) co_return;
  auto api = self->container_->read(apiProvider);
  fw::Json body = fw::Json::object();
  body["orgId"] = *orgId;
  body["enabled"] = enabled;
  try {
    auto posting = api->client().fetch(fw::HttpRequest::post(kTrackingPath, fw::HttpBody::json(body)));
    co_await posting;
  } catch (const fw::HttpException& e) {
    fw::debugLog(kLog,
                 std::string("the server was not told that sharing is ") + (enabled ? "on: " : "off: ") + e.what());
  }
}

void DriverTracker::takeIn(const NativeFix& fix) {
  const std::int64_t intake = now();
  if (intake - fix.fixAtMs > kMaxFixAgeMs) return;
  const auto gap = container_->read(driverSendGapProvider).count();
  if (lastIntakeMs_ && intake - *lastIntakeMs_ < gap) return;
  lastIntakeMs_ = intake;
  fw::spawn(queueAndFlush(shared_from_this(), fix), kLog);
}

fw::Task<void> DriverTracker::queueAndFlush(std::shared_ptr<DriverTracker> self, NativeFix fix) {
  auto uploader = self->container_->read(gpsUploaderProvider);
  auto queueing = uploader->enqueue({PendingFix{fix.fixAtMs, fix.toJson()}});
  co_await queueing;
  if (!self->mounted()) co_return;
  auto flushing = self->flush(false);
  co_await flushing;
}

fw::Task<void> DriverTracker::drainNative() {
  auto self = shared_from_this();
  try {
    auto platform = container_->read(driverTrackingPlatformProvider);
    auto draining = platform->drainQueued();
    const std::vector<NativeFix> fixes = co_await draining;
    if (fixes.empty() || !self->mounted()) co_return;
    auto uploader = self->container_->read(gpsUploaderProvider);
    auto queueing = uploader->enqueue(pendingOf(fixes));
    co_await queueing;
    auto counting = uploader->queue().count();
    const int queued = co_await counting;
    if (self->mounted()) self->apply(keepingReason(self->state(), {.queued = queued}));
  } catch (const std::exception& e) {
    fw::debugLog(kLog, std::string("the service's kept fixes could not be queued: ") + e.what());
  }
}

fw::Task<void> DriverTracker::flush(bool force) {
  auto self = shared_from_this();
  const auto orgId = container_->read(effectiveOrgIdProvider);
  if (!orgId) co_return;
  auto uploader = container_->read(gpsUploaderProvider);
  auto flushing = uploader->flush(force, *orgId);
  const UploadOutcome outcome = co_await flushing;
  if (!self->mounted()) co_return;
  const DriverTrackingState current = self->state();
  const bool sharing = current.phase == TrackingPhase::sharing;
  if (outcome.refusedStatus) {
    fw::debugLog(kLog, "the server refused this account's positions: " + std::to_string(*outcome.refusedStatus));
    if (sharing) {
      auto stopping = self->stop();
      co_await stopping;
      if (!self->mounted()) co_return;
    }
    self->apply({.phase = TrackingPhase::refused,
                 .queued = outcome.remaining,
                 .reason = withReason(std::to_string(*outcome.refusedStatus))});
    co_return;
  }
  if (outcome.error) {
    const bool backoff = *outcome.error == "backoff";
    if (!backoff) fw::debugLog(kLog, "the positions were not sent: " + *outcome.error);
    const auto reason = sharing && !backoff ? outcome.error : current.reason;
    self->apply({.queued = outcome.remaining, .reason = withReason(reason)});
    if (sharing) self->scheduleRetry(*uploader);
    co_return;
  }
  if (!sharing) {
    self->apply(keepingReason(current, {.queued = outcome.remaining}));
    co_return;
  }
  DriverTrackingState::Changes changes{.queued = outcome.remaining, .sent = current.sent + outcome.accepted};
  if (outcome.accepted >= 1) changes.lastSentAtMs = self->now();
  if (outcome.paused && outcome.accepted == 0) changes.reason = withReason("paused");
  self->apply(changes);
}

void DriverTracker::scheduleRetry(const GpsUploader& uploader) {
  if (!uploader.retryAt() || retryTimer_) return;
  const std::int64_t wait = std::max<std::int64_t>(0, *uploader.retryAt() - now());
  std::weak_ptr<DriverTracker> weak = shared_from_this();
  retryTimer_ = container_->read(trackingTimeProvider).timers(std::chrono::milliseconds(wait), [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->retryTimer_ = fw::Subscription();
    if (self->mounted() && self->state().phase == TrackingPhase::sharing) fw::spawn(self->flush(false), kLog);
  });
}

void DriverTracker::dispose() {
  retryTimer_.cancel();
  fixes_.cancel();
  fw::StateNotifier<DriverTrackingState>::dispose();
}

const fw::Provider<std::chrono::milliseconds> driverSendGapProvider([](fw::Ref&) {
  return std::chrono::milliseconds(std::chrono::seconds(5));
});

const fw::Provider<bool> canReportOwnPositionProvider([](fw::Ref& ref) {
  ref.watch(authProvider);
  ref.watch(orgsProvider);
  ref.watch(effectiveOrgIdProvider);
  return ref.watch(hasOrgPermissionProvider(std::string(kDriverReportPermission)));
});

const fw::Provider<std::function<fw::Task<bool>()>> trackingResumeGateProvider([](fw::Ref&) {
  return std::function<fw::Task<bool>()>([]() -> fw::Task<bool> { co_return false; });
});

const fw::StateNotifierProvider<DriverTracker> driverTrackingProvider([](fw::Ref& ref) {
  auto tracker = std::make_shared<DriverTracker>(ref.container());
  fw::spawn(tracker->restore(), kLog);
  std::weak_ptr<DriverTracker> weak = tracker;
  auto listening = std::make_shared<fw::Subscription>(ref.listen(
      authProvider,
      [weak](const std::optional<AuthState>& previous, const AuthState& next) {
        auto tracker = weak.lock();
        if (!tracker || !tracker->mounted()) return;
        if (next.status == AuthStatus::authenticated)
          fw::spawn(tracker->resume(), kLog);
        else if (previous && previous->status == AuthStatus::authenticated)
          fw::spawn(tracker->stopForSession(), kLog);
      },
      true));
  ref.onDispose([listening] { listening->cancel(); });
  return tracker;
});

}  // namespace app
