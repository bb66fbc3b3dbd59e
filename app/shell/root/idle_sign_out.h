#pragma once

#include <async/broadcast.h>

#include <chrono>
#include <functional>
#include <memory>

#include "shell/root/idle_clock.h"

namespace app {

// The countdown to the idle sign-out: every touch starts it again from the full limit;
// when it runs out it calls `onIdle` once and is not started again until the next touch.
class IdleSignOut {
 public:
  static constexpr std::chrono::seconds kLimit{1200};

  IdleSignOut(std::shared_ptr<IdleClock> clock, std::chrono::milliseconds limit, std::function<void()> onIdle);
  IdleSignOut(const IdleSignOut&) = delete;
  IdleSignOut& operator=(const IdleSignOut&) = delete;

  void touch();
  void stop() { countdown_.cancel(); }
  bool running() const { return static_cast<bool>(countdown_); }

 private:
  void expire();

  std::shared_ptr<IdleClock> clock_;
  std::chrono::milliseconds limit_;
  std::function<void()> onIdle_;
  fw::Subscription countdown_;
};

}  // namespace app
