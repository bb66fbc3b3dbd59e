/*
 * Stands in for call pushes where no push service exists: both streams log the reason, then end
 * through a posted callback without delivering an event.
 */
#include "data/notifications/call_push_source.h"

#include <async/main_loop.h>
#include <log/debug_log.h>

namespace app {

namespace {
constexpr const char* kNoPushService = "no push messaging service on this desktop";
}

fw::Subscription unavailablePushStream(const char* prefix, std::function<void()> onDone) {
  fw::debugLog(prefix, kNoPushService);
  // The flag is shared by the posted callback and the subscription. Posting lets the caller
  // receive its subscription before the end is reported, and cancelling in between clears the
  // flag, so onDone is not called. It is a plain bool, so cancel on the main loop's thread.
  auto live = std::make_shared<bool>(true);
  fw::postToMain([live, onDone = std::move(onDone)] {
    if (*live && onDone) onDone();
  });
  return fw::Subscription([live] { *live = false; });
}

fw::Subscription DesktopCallPushSource::callPushStream(std::function<void(const CallPush&)>,
                                                       std::function<void()> onDone) const {
  return unavailablePushStream("push: call stream unavailable: ", std::move(onDone));
}

fw::Subscription DesktopCallPushSource::callCancelledPushStream(std::function<void(const std::string&)>,
                                                                std::function<void()> onDone) const {
  return unavailablePushStream("push: call-cancelled stream unavailable: ", std::move(onDone));
}

const fw::Provider<std::shared_ptr<const CallPushSource>> callPushSourceProvider(
    [](fw::Ref&) -> std::shared_ptr<const CallPushSource> { return std::make_shared<DesktopCallPushSource>(); });

}  // namespace app
