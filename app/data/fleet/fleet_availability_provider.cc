/*
 * Asks the server for the fleet's availability and arms the timer that will ask again. Each build
 * arms the timer before sending the request; when it fires, it invalidates this same family entry,
 * and the next build arms a new one. The timer's subscription is shared by the disposal hook and
 * the request, so either can end the cycle.
 */
#include "data/fleet/fleet_availability_provider.h"

#include <http/http_request.h>
#include <state/provider_container.h>
#include <state/ref.h>

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>

#include "base/api/api_provider.h"
#include "base/api/failure_kind.h"
#include "data/fleet/fleet_timers_provider.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// A server without the availability answers 404 whenever it is asked: the reload stops
// there instead of asking it again every minute.
fw::Task<FleetAvailability> fetchAvailability(std::shared_ptr<KavriApi> api, fw::HttpRequest request,
                                              std::shared_ptr<fw::Subscription> reload, fw::Cancellable cancellable) {
  std::exception_ptr failure;
  try {
    const fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
    co_return FleetAvailability::fromJson(body);
  } catch (...) {
    failure = std::current_exception();
  }
  // Only a 404 cancels the timer; after any other failure it stays armed. In both cases the caller
  // still gets the original exception.
  if (classifyFailure(failure).status == 404) reload->cancel();
  std::rethrow_exception(failure);
}

}  // namespace

const fw::FutureProviderFamily<FleetAvailability, std::optional<std::string>> fleetAvailabilityProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      fw::ProviderContainer* container = &ref.container();
      auto reload = ref.read(fleetTimersProvider)(
          kFleetAvailabilityReload, [container, orgId] { container->invalidate(fleetAvailabilityProvider(orgId)); });
      // Shared because the coroutine may still be waiting for its reply after this lambda has
      // returned.
      auto held = std::make_shared<fw::Subscription>(std::move(reload));
      ref.onDispose([held] { held->cancel(); });
      fw::QueryParameters query;
      // An empty id is treated like no id.
      if (orgId && !orgId->empty()) query.emplace_back("orgId", *orgId);
      return fetchAvailability(ref.read(apiProvider), fw::HttpRequest::get("/fleet/availability", std::move(query)),
                               held, ref.cancellable());
    },
    fw::Lifespan::autoDispose);

}  // namespace app
