#include "data/tracking/location_providers.h"

#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/tracking/tracking_remote.h"
#include "data/wire/online_mark.h"

namespace app {

namespace {

using FleetLocations = TrackingRemote::FleetLocations;

fw::Task<FleetLocations> noLocations() { co_return FleetLocations(); }

}  // namespace

const fw::FutureProviderFamily<FleetLocations, std::optional<std::string>> fleetLocationsProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      if (!orgId || orgId->empty()) return noLocations();
      return wire::markingOnline(wire::OnlineMark(ref),
                                 TrackingRemote(ref.watch(apiProvider)).fleetLocations(*orgId, ref.cancellable()));
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<VehicleLocation, std::string> locationProvider(
    [](fw::Ref& ref, const std::string& vehicleId) {
      return wire::markingOnline(wire::OnlineMark(ref),
                                 TrackingRemote(ref.watch(apiProvider)).location(vehicleId, ref.cancellable()));
    },
    fw::Lifespan::keepAlive);

}  // namespace app
