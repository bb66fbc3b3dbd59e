#pragma once

#include <async/broadcast.h>

#include <chrono>
#include <functional>

namespace app {

// Where the idle sign-out gets its countdowns: the main loop's timers in the
// application, a clock driven by hand in tests.
class IdleClock {
 public:
  virtual ~IdleClock() = default;

  // Calls `fire` once, `delay` from now, unless the returned subscription ends first.
  [[nodiscard]] virtual fw::Subscription after(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
};

}  // namespace app
