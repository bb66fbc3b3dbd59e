#include "data/tracking/location_providers.h"

#include <state/provider.h>
#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/auth/signed_in_user_key_provider.h"
#include "data/tracking/tracking_remote.h"
#include "data/wire/last_known.h"
#include "data/wire/online_mark.h"

namespace app {

namespace {

using FleetLocations = TrackingRemote::FleetLocations;

fw::Task<FleetLocations> noLocations() { co_return FleetLocations(); }

// Each vehicle's last position read, for the vehicle's page opened again offline.
const fw::Provider<wire::LastKnown<VehicleLocation>> lastLocationsProvider([](fw::Ref&) {
  return std::make_shared<std::map<std::string, VehicleLocation>>();
});

}  // namespace

const fw::FutureProviderFamily<FleetLocations, std::optional<std::string>> fleetLocationsProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      // Asked again at each sign-in: a failure of the last session does not outlive it.
      const bool signedIn = !ref.watch(signedInUserKeyProvider).empty();
      if (!orgId || orgId->empty() || !signedIn) return noLocations();
      return wire::markingOnline(wire::OnlineMark(ref),
                                 TrackingRemote(ref.watch(apiProvider)).fleetLocations(*orgId, ref.cancellable()));
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<VehicleLocation, std::string> locationProvider(
    [](fw::Ref& ref, const std::string& vehicleId) {
      return wire::lastKnownWhenOffline(
          ref.read(lastLocationsProvider), vehicleId,
          wire::markingOnline(wire::OnlineMark(ref),
                              TrackingRemote(ref.watch(apiProvider)).location(vehicleId, ref.cancellable())));
    },
    fw::Lifespan::keepAlive);

}  // namespace app
