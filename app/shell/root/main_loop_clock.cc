/*
 * Starts a one-shot timer owned by the returned subscription's callback, so cancelling the
 * subscription reaches that same timer.
 */
#include "shell/root/main_loop_clock.h"

#include <async/timer.h>

#include <memory>

namespace app {

fw::Subscription MainLoopClock::after(std::chrono::milliseconds delay, std::function<void()> fire) {
  auto timer = std::make_shared<fw::Timer>(fw::Timer::oneShot(delay, std::move(fire)));
  return fw::Subscription([timer] { timer->cancel(); });
}

}  // namespace app
