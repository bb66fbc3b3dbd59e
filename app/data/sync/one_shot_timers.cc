/*
 * Makes a main-loop timer owned jointly with the returned subscription's cancel action, so the
 * timer lives as long as that action does.
 */
#include "data/sync/one_shot_timers.h"

#include <async/timer.h>

#include <memory>
#include <utility>

namespace app {

OneShotTimers mainLoopTimers() {
  return [](std::chrono::milliseconds delay, std::function<void()> fire) {
    auto timer = std::make_shared<fw::Timer>();
    *timer = fw::Timer::oneShot(delay, std::move(fire));
    return fw::Subscription([timer] { timer->cancel(); });
  };
}

}  // namespace app
