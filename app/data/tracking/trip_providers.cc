/*
 * Offers trip totals and position history as cached requests, each made through a temporary
 * TrackingRemote that hands its client to the task.
 */
#include "data/tracking/trip_providers.h"

#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/tracking/tracking_remote.h"
#include "data/wire/online_mark.h"

namespace app {

// With keepAlive an entry stays after its last watcher is gone, so every distinct period asked for
// remains cached.
const fw::FutureProviderFamily<TripSummary, TripsParams> tripsProvider(
    [](fw::Ref& ref, const TripsParams& params) {
      return wire::markingOnline(wire::OnlineMark(ref),
                                 TrackingRemote(ref.watch(apiProvider)).trips(params, ref.cancellable()));
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::vector<HistoryPosition>, HistoryParams> historyProvider(
    [](fw::Ref& ref, const HistoryParams& params) {
      return wire::markingOnline(wire::OnlineMark(ref),
                                 TrackingRemote(ref.watch(apiProvider)).history(params, ref.cancellable()));
    },
    fw::Lifespan::autoDispose);

}  // namespace app
