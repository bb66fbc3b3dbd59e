/*
 * Connects the route requests to the state container: an entry builds a RouteRemote over the
 * watched API client, starts the read for its key and passes the task through the online mark.
 */
#include "data/tracking/route_providers.h"

#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/tracking/route_remote.h"
#include "data/wire/online_mark.h"

namespace app {

const fw::FutureProviderFamily<RouteTrail, HistoryParams> routeTrailProvider(
    [](fw::Ref& ref, const HistoryParams& params) {
      // The RouteRemote is a temporary; trail copies it into its coroutine, so the read can
      // outlast this expression.
      return wire::markingOnline(wire::OnlineMark(ref),
                                 RouteRemote(ref.watch(apiProvider)).trail(params, ref.cancellable()));
    },
    fw::Lifespan::autoDispose);

const fw::FutureProviderFamily<VehicleMovement, HistoryParams> vehicleMovementProvider(
    [](fw::Ref& ref, const HistoryParams& params) {
      return wire::markingOnline(wire::OnlineMark(ref),
                                 RouteRemote(ref.watch(apiProvider)).movement(params, ref.cancellable()));
    },
    fw::Lifespan::autoDispose);

}  // namespace app
