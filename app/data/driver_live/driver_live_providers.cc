#include "data/driver_live/driver_live_providers.h"

#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/driver_live/driver_live_remote.h"
#include "data/orgs/org_providers.h"
#include "data/wire/online_mark.h"

namespace app {

namespace {

constexpr const char* kLiveRead = "gps.drivers.live.read";
constexpr const char* kHistoryRead = "gps.history.read";

template <class T>
fw::Task<std::vector<T>> noneOf() {
  co_return std::vector<T>();
}

fw::Task<std::optional<DriverSelf>> noDriver() { co_return std::nullopt; }

}  // namespace

const fw::FutureProviderFamily<std::vector<DriverLive>, std::optional<std::string>> driverLiveProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      if (!orgId || orgId->empty()) return noneOf<DriverLive>();
      if (!ref.watch(hasOrgPermissionProvider(kLiveRead))) return noneOf<DriverLive>();
      return wire::markingOnline(wire::OnlineMark(ref),
                                 DriverLiveRemote(ref.watch(apiProvider)).drivers(*orgId, ref.cancellable()));
    },
    fw::Lifespan::keepAlive);

const fw::FutureProvider<std::optional<DriverSelf>> driverSelfProvider(
    [](fw::Ref& ref) {
      const std::optional<std::string> orgId = ref.watch(effectiveOrgIdProvider);
      if (!orgId || orgId->empty()) return noDriver();
      return wire::markingOnline(wire::OnlineMark(ref),
                                 DriverLiveRemote(ref.watch(apiProvider)).self(*orgId, ref.cancellable()));
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::vector<DriverHistoryPoint>, DriverHistoryParams> driverHistoryProvider(
    [](fw::Ref& ref, const DriverHistoryParams& params) {
      const std::optional<std::string> orgId = ref.watch(effectiveOrgIdProvider);
      if (!orgId || orgId->empty() || params.driverId.empty()) return noneOf<DriverHistoryPoint>();
      const bool live = ref.watch(hasOrgPermissionProvider(kLiveRead));
      const bool history = ref.watch(hasOrgPermissionProvider(kHistoryRead));
      if (!live && !history) return noneOf<DriverHistoryPoint>();
      return wire::markingOnline(wire::OnlineMark(ref),
                                 DriverLiveRemote(ref.watch(apiProvider)).history(*orgId, params, ref.cancellable()));
    },
    fw::Lifespan::autoDispose);

}  // namespace app
