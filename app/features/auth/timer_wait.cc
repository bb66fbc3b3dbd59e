/*
 * Turns a one-shot timer into a wait: the timer's callback completes a Completer that the
 * coroutine waits for.
 */
#include "features/auth/timer_wait.h"

#include <async/completer.h>

namespace app {

fw::Task<void> waitOn(OneShotTimers timers, std::chrono::milliseconds delay, fw::Cancellable cancellable) {
  fw::Completer<void> done;
  fw::Subscription timer = timers(delay, [done]() mutable {
    if (!done.isCompleted()) done.complete();
  });
  co_await done.wait(std::move(cancellable));
}

}  // namespace app
