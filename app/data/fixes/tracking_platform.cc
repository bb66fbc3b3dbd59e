#include "data/fixes/tracking_platform.h"

#include <async/callback_awaiter.h>
#include <channels/method_channel.h>
#include <engine/channel_error.h>
#include <log/debug_log.h>

#include <nlohmann/json.hpp>
#include <utility>

namespace app {

namespace {

bool isNoAnswer(const engine::ChannelError& e) { return e.code() == engine::kNoReplyCode; }

}  // namespace

fw::Task<void> pauseOn(OneShotTimers timers, std::chrono::milliseconds delay) {
  auto held = std::make_shared<fw::Subscription>();
  auto waiting = fw::awaitCallback<void>(
      [&](fw::Resolver<void> resolver) { *held = timers(delay, [resolver] { resolver.resolve(); }); });
  co_await waiting;
}

// The one listening to the event channel, opened on the first listener and kept for the
// platform's life.
struct DriverTrackingPlatform::Stream {
  engine::EventSubscription channel;
  fw::Broadcast<NativeFix> fixes;
  fw::Broadcast<std::exception_ptr> errors;
};

DriverTrackingPlatform::DriverTrackingPlatform(engine::Messenger& messenger, OneShotTimers timers)
    : messenger_(&messenger), timers_(std::move(timers)) {}

DriverTrackingPlatform::~DriverTrackingPlatform() = default;

fw::Task<bool> DriverTrackingPlatform::start(int intervalSec) {
  fw::MethodChannel channel(*messenger_, kControlChannel);
  nlohmann::json arguments = nlohmann::json::object();
  arguments["intervalSec"] = intervalSec;
  bool refused = false;
  try {
    auto starting = channel.invoke("start", std::move(arguments));
    co_await starting;
  } catch (const engine::ChannelError& e) {
    if (e.isMissingPlugin()) throw;
    refused = true;
  }
  if (refused) co_return false;
  for (int poll = 0; poll < kStartPolls; ++poll) {
    auto pausing = pauseOn(timers_, kPollGap);
    co_await pausing;
    auto asking = isRunning();
    if (co_await asking) co_return true;
  }
  co_return false;
}

fw::Task<void> DriverTrackingPlatform::stop() {
  fw::MethodChannel channel(*messenger_, kControlChannel);
  auto stopping = channel.invoke("stop", nullptr);
  co_await stopping;
}

fw::Task<bool> DriverTrackingPlatform::isRunning() {
  fw::MethodChannel channel(*messenger_, kControlChannel);
  nlohmann::json answer;
  try {
    auto asking = channel.invoke("isRunning", nullptr);
    answer = co_await asking;
  } catch (const engine::ChannelError& e) {
    if (!isNoAnswer(e)) throw;
  }
  co_return answer.is_boolean() && answer.get<bool>();
}

fw::Task<std::vector<NativeFix>> DriverTrackingPlatform::drainQueued() {
  fw::MethodChannel channel(*messenger_, kControlChannel);
  nlohmann::json answer;
  try {
    auto draining = channel.invoke("drainQueued", nullptr);
    answer = co_await draining;
  } catch (const engine::ChannelError&) {
    // No service, a refusal or no answer: nothing was kept.
    fw::logFailure("tracking: ", "the queued positions could not be drained", std::current_exception());
  }
  std::vector<NativeFix> fixes;
  if (!answer.is_array()) co_return fixes;
  for (const auto& element : answer)
    if (auto fix = NativeFix::fromEvent(element)) fixes.push_back(*fix);
  co_return fixes;
}

fw::Subscription DriverTrackingPlatform::listenFixes(FixHandler onFix, ErrorHandler onError) {
  if (!stream_) {
    stream_ = std::make_shared<Stream>();
    std::weak_ptr<Stream> weak = stream_;
    engine::EventCallbacks callbacks;
    callbacks.onEvent = [weak](const nlohmann::json& event) {
      auto stream = weak.lock();
      if (!stream) return;
      std::optional<NativeFix> fix;
      try {
        fix = NativeFix::fromEvent(event);
      } catch (...) {
        stream->errors.emit(std::current_exception());
        return;
      }
      if (fix) stream->fixes.emit(*fix);
    };
    callbacks.onError = [weak](const engine::ChannelError& error) {
      if (auto stream = weak.lock()) stream->errors.emit(std::make_exception_ptr(error));
    };
    stream_->channel = messenger_->listen(kEventChannel, nullptr, std::move(callbacks));
  }
  auto fixes = std::make_shared<fw::Subscription>(stream_->fixes.subscribe(std::move(onFix)));
  auto errors = std::make_shared<fw::Subscription>(stream_->errors.subscribe(std::move(onError)));
  return fw::Subscription([fixes, errors] {
    fixes->cancel();
    errors->cancel();
  });
}

}  // namespace app
