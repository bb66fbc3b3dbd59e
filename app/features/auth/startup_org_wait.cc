#include "features/auth/startup_org_wait.h"

#include <async/completer.h>
#include <async/spawn.h>
#include <log/debug_log.h>

#include "data/orgs/resolve_startup_org.h"

namespace app {

namespace {

// Settled with true by whichever comes first, the choice or the cap.
fw::Task<void> resolveThenSignal(fw::ProviderContainer* container, fw::Completer<bool> done) {
  try {
    co_await resolveStartupOrg(*container);
  } catch (...) {
    // The organisation stays unchosen; the screens that need one ask for it.
    fw::logFailure("start-up organisation: ", "not settled", std::current_exception());
  }
  if (!done.isCompleted()) done.complete(true);
}

}  // namespace

fw::Task<void> settleStartupOrg(fw::ProviderContainer& container, OneShotTimers timers, fw::Cancellable cancellable) {
  fw::Completer<bool> done;
  fw::spawn(resolveThenSignal(&container, done), "start-up organisation: ");
  fw::Subscription cap = timers(kStartupOrgWait, [done]() mutable {
    if (!done.isCompleted()) done.complete(true);
  });
  co_await done.wait(std::move(cancellable));
}

}  // namespace app
