/*
 * Loads the readiness of an organisation for the widgets and turns a failed load into the
 * unchecked readiness, so that its watchers need no error case.
 */
#include "data/dispatch/dispatch_readiness_provider.h"

#include <log/debug_log.h>
#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/dispatch/dispatch_readiness_remote.h"

namespace app {

namespace {

fw::Task<DispatchReadiness> unchecked() { co_return DispatchReadiness(); }

fw::Task<DispatchReadiness> uncheckedOnFailure(fw::Task<DispatchReadiness> request) {
  try {
    // The await stands inside the try, because the request's exceptions surface here.
    co_return co_await std::move(request);
  } catch (const fw::CancelledError&) {
    // A cancelled request is no failure: it is neither logged nor turned into a readiness.
    throw;
  } catch (...) {
    fw::logFailure("dispatch readiness: ", "not loaded", std::current_exception());
  }
  co_return DispatchReadiness();
}

}  // namespace

const fw::FutureProviderFamily<DispatchReadiness, std::string> dispatchReadinessProvider(
    [](fw::Ref& ref, const std::string& orgId) {
      if (orgId.empty()) return unchecked();
      return uncheckedOnFailure(DispatchReadinessRemote(ref.watch(apiProvider)).readiness(orgId, ref.cancellable()));
    },
    fw::Lifespan::autoDispose);

DispatchReadiness watchDispatchReadiness(fw::Ref& ref, const std::string& orgId) {
  // No value yet reads as the unchecked readiness.
  return ref.watch(dispatchReadinessProvider(orgId)).valueOrNull().value_or(DispatchReadiness());
}

}  // namespace app
