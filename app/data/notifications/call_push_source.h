#pragma once

#include <async/broadcast.h>
#include <state/provider.h>

#include <functional>
#include <memory>
#include <string>

#include "data/notifications/call_push.h"

namespace app {

// Where incoming-call push messages and cancelled calls come from. A stream that cannot
// start logs why and ends (`onDone`) on a later turn of the loop without events.
class CallPushSource {
 public:
  virtual ~CallPushSource() = default;
  [[nodiscard]] virtual fw::Subscription callPushStream(std::function<void(const CallPush&)> onEvent,
                                                        std::function<void()> onDone) const = 0;
  [[nodiscard]] virtual fw::Subscription callCancelledPushStream(std::function<void(const std::string&)> onEvent,
                                                                 std::function<void()> onDone) const = 0;
};

// The desktop's: there is no push messaging service, so both streams log
// "push: call stream unavailable: " or "push: call-cancelled stream unavailable: " with
// the reason, and end.
class DesktopCallPushSource : public CallPushSource {
 public:
  fw::Subscription callPushStream(std::function<void(const CallPush&)> onEvent,
                                  std::function<void()> onDone) const override;
  fw::Subscription callCancelledPushStream(std::function<void(const std::string&)> onEvent,
                                           std::function<void()> onDone) const override;
};

// A stream that cannot start: `prefix` and the reason logged, `onDone` on the next turn
// unless the subscription was cancelled by then.
fw::Subscription unavailablePushStream(const char* prefix, std::function<void()> onDone);

// The call pushes of the container: the desktop's unless overridden.
extern const fw::Provider<std::shared_ptr<const CallPushSource>> callPushSourceProvider;

}  // namespace app
