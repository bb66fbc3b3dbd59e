#pragma once

#include <async/broadcast.h>
#include <async/task.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <engine/messenger.h>

#include "data/fixes/native_fix.h"
#include "data/sync/one_shot_timers.h"

namespace app {

// How the tracker reaches the background tracking service.
class TrackingPlatform {
 public:
  using FixHandler = std::function<void(const NativeFix& fix)>;
  using ErrorHandler = std::function<void(std::exception_ptr error)>;

  virtual ~TrackingPlatform() = default;

  // True once the service reports that it runs. A refusal by the service gives false; a
  // channel nobody serves fails with its engine::ChannelError (isMissingPlugin()).
  virtual fw::Task<bool> start(int intervalSec) = 0;
  virtual fw::Task<void> stop() = 0;
  virtual fw::Task<bool> isRunning() = 0;
  // The fixes the service kept while nobody listened; empty when there is no service, it
  // refuses or it answers nothing. FixTypeError fails the whole drain.
  virtual fw::Task<std::vector<NativeFix>> drainQueued() = 0;
  // Every fix the service reports from now on; a malformed event goes to `onError`.
  [[nodiscard]] virtual fw::Subscription listenFixes(FixHandler onFix, ErrorHandler onError) = 0;
};

// The tracking service over the control channel and the fixes' event channel. The
// desktop has no native side for them: start, stop and isRunning fail as a missing
// plugin, the drain is empty and the stream stays silent, unless something (a test)
// serves the channels.
class DriverTrackingPlatform final : public TrackingPlatform {
 public:
  static constexpr const char* kControlChannel = "biz.kavribiz.ruruzidi/tracking";
  static constexpr const char* kEventChannel = "biz.kavribiz.ruruzidi/tracking/events";
  static constexpr int kStartPolls = 5;
  static constexpr std::chrono::milliseconds kPollGap{120};

  DriverTrackingPlatform(engine::Messenger& messenger, OneShotTimers timers);
  ~DriverTrackingPlatform() override;

  fw::Task<bool> start(int intervalSec) override;
  fw::Task<void> stop() override;
  fw::Task<bool> isRunning() override;
  fw::Task<std::vector<NativeFix>> drainQueued() override;
  fw::Subscription listenFixes(FixHandler onFix, ErrorHandler onError) override;

 private:
  struct Stream;
  engine::Messenger* messenger_;
  OneShotTimers timers_;
  std::shared_ptr<Stream> stream_;
};

// Resumes after `delay` on `timers`; destroying the waiting task ends the timer.
fw::Task<void> pauseOn(OneShotTimers timers, std::chrono::milliseconds delay);

}  // namespace app
