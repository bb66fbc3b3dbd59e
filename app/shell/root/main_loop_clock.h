#pragma once

#include "shell/root/idle_clock.h"

namespace app {

// Countdowns as one-shot timers on the main loop.
class MainLoopClock final : public IdleClock {
 public:
  fw::Subscription after(std::chrono::milliseconds delay, std::function<void()> fire) override;
};

}  // namespace app
