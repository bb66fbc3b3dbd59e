/*
 * Reports a request's outcome to the online provider without ever throwing into the request's own
 * path.
 */
#include "data/wire/online_mark.h"

#include <log/debug_log.h>
#include <state/provider_container.h>
#include <state/ref.h>

#include "base/api/api_failure.h"
#include "data/online/online_provider.h"

namespace app::wire {

// The token is the container's, not the ref's, so the mark still works after the computation that
// made it has ended.
OnlineMark::OnlineMark(fw::Ref& ref) : container_(&ref.container()), alive_(ref.container().lifetimeToken()) {}

OnlineMark::OnlineMark(fw::ProviderContainer& container)
    : container_(&container), alive_(container.lifetimeToken()) {}

void OnlineMark::answered() const noexcept { set(true); }

void OnlineMark::failed(const std::exception_ptr& failure) const noexcept {
  if (failure && isConnectivityError(failure)) set(false);
}

void OnlineMark::set(bool online) const noexcept {
  try {
    // The pointer does not keep the container alive, so the token is tested before it is followed.
    if (alive_) container_->read(onlineProvider.notifier())->set(online);
  } catch (...) {
    // Never instead of the request's own outcome.
    fw::logFailure("online flag: ", "could not be set", std::current_exception());
  }
}

}  // namespace app::wire
