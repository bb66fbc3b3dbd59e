#pragma once

#include <async/broadcast.h>
#include <async/task.h>
#include <state/provider.h>
#include <state/state_notifier.h>
#include <state/state_notifier_provider.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "data/fixes/driver_tracking_state.h"
#include "data/fixes/native_fix.h"
#include "data/fixes/upload_outcome.h"

namespace fw {
class ProviderContainer;
}

namespace app {

class GpsUploader;

// Shares the signed-in member's own position with his organisation: asks for the
// location permission, starts the tracking service with a 20 s interval, keeps one fix
// per send gap, queues it and has the uploader send the queue. It tells the server when
// sharing goes on or off, keeps the choice (with the user who made it) in the secret
// store, and folds every upload outcome into its one state. It reaches the platform, the
// permission check and the uploader through their providers each time. Always owned by
// a shared_ptr (its provider's).
class DriverTracker : public fw::StateNotifier<DriverTrackingState>,
                      public std::enable_shared_from_this<DriverTracker> {
 public:
  static constexpr int kIntervalSec = 20;
  static constexpr std::int64_t kMaxFixAgeMs = 86'400'000;

  explicit DriverTracker(fw::ProviderContainer& container);
  ~DriverTracker() override;

  // Signed in, with an organisation and the right to report the own position.
  bool mayReport() const;

  // True when sharing started. A tracking service that is not there ends as one that did
  // not start; its other failures reach the caller.
  fw::Task<bool> start();
  // Sharing off for good: the native stop is tried, then the state, the saved choice and
  // the server's report always follow; a native failure other than a missing service
  // reaches the caller after that.
  fw::Task<void> stop();
  // At sign-out: the native stop (as in stop), then the initial state; the saved choice
  // stays and the server is not told.
  fw::Task<void> stopForSession();
  // After a sign-in: starts again when the saved choice is on, was made by this user and
  // no notice waits for an answer.
  fw::Task<void> resume();
  // Has the uploader send the queue and folds its outcome.
  fw::Task<void> flush(bool force = false);
  // Moves the fixes the service kept by itself into the queue; swallows every failure.
  fw::Task<void> drainNative();

  // The fix stream's handler: the 24 h and send-gap rules, then the queue and a flush.
  void takeIn(const NativeFix& fix);

  // Reads the saved choice into `wanted`.
  fw::Task<void> restore();

  bool retryScheduled() const { return static_cast<bool>(retryTimer_); }
  void dispose() override;

 private:
  static fw::Task<void> queueAndFlush(std::shared_ptr<DriverTracker> self, NativeFix fix);
  static fw::Task<void> tellServer(std::shared_ptr<DriverTracker> self, bool enabled);
  fw::Task<bool> resumeAllowed();
  fw::Task<void> stopNative(std::exception_ptr& failure);
  void fold(const UploadOutcome& outcome, const GpsUploader& uploader);
  void scheduleRetry(const GpsUploader& uploader);
  void apply(const DriverTrackingState::Changes& changes) { setState(state().copyWith(changes)); }
  std::int64_t now() const;

  fw::ProviderContainer* container_;
  fw::Subscription fixes_;
  std::optional<std::int64_t> lastIntakeMs_;
  fw::Subscription retryTimer_;
};

// The tracker and its state, created on first read and kept for the container's life;
// it follows the authentication state from its first value on.
extern const fw::StateNotifierProvider<DriverTracker> driverTrackingProvider;
// The least time between two fixes taken in.
extern const fw::Provider<std::chrono::milliseconds> driverSendGapProvider;
// Whether the member may report his own position.
extern const fw::Provider<bool> canReportOwnPositionProvider;
// Whether a saved choice may start sharing again after a sign-in without the driver's
// notice being shown: the composition root gives the consent's rule; without it, never.
extern const fw::Provider<std::function<fw::Task<bool>()>> trackingResumeGateProvider;

}  // namespace app
