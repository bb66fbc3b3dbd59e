/*
 * Loads a vehicle's papers and an organisation's paper summary for users who hold one of the two
 * maintenance rights. Each loader checks its key and the rights before it builds a request, and
 * turns a refusal by the server into none. The vehicle's papers also pass through a shared map of
 * last answers; the summary has no such memory.
 */
#include "data/fleet/paper_providers.h"

#include <http/http_exception.h>
#include <log/debug_log.h>
#include <state/provider.h>
#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/fleet/vehicle_papers_remote.h"
#include "data/orgs/org_providers.h"
#include "data/wire/last_known.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "papers";

// Both rights are watched before they are combined, so the dependency on the second does not hinge
// on the value of the first.
bool mayReadPapers(fw::Ref& ref) {
  const bool read = ref.watch(hasOrgPermissionProvider("maintenance.read"));
  const bool manage = ref.watch(hasOrgPermissionProvider("maintenance.manage"));
  return read || manage;
}

template <class T>
fw::Task<std::optional<T>> nothing() {
  co_return std::nullopt;
}

// The answer, or none when the server refuses it with 403.
template <class T>
fw::Task<std::optional<T>> noneWhenForbidden(fw::Task<T> request) {
  try {
    // Awaited inside the try block, so that a failure of the request is thrown here, where the 403
    // can be caught; other statuses are thrown on.
    co_return co_await std::move(request);
  } catch (const fw::HttpException& e) {
    if (e.statusCode() != 403) throw;
    fw::debugLog(kLogPrefix, "refused with 403: shown as no papers");
  }
  co_return std::nullopt;
}

// Each vehicle's last papers read, for the vehicle's page opened again offline.
const fw::Provider<wire::LastKnown<std::optional<VehiclePapers>>> lastPapersProvider([](fw::Ref&) {
  // The map sits behind a shared pointer and this provider watches nothing, so a change of client
  // or rights does not empty it.
  return std::make_shared<std::map<std::string, std::optional<VehiclePapers>>>();
});

}  // namespace

const fw::FutureProviderFamily<std::optional<VehiclePapers>, std::string> vehiclePapersProvider(
    [](fw::Ref& ref, const std::string& vehicleId) {
      if (!mayReadPapers(ref)) return nothing<VehiclePapers>();
      // The 403 is turned into none inside the offline wrapper, which therefore receives a refusal
      // as an ordinary answer and not as a failure.
      return wire::lastKnownWhenOffline(
          ref.read(lastPapersProvider), vehicleId,
          noneWhenForbidden(VehiclePapersRemote(ref.watch(apiProvider)).papers(vehicleId, ref.cancellable())));
    },
    fw::Lifespan::autoDispose);

const fw::FutureProviderFamily<std::optional<FleetPapersSummary>, std::optional<std::string>>
    fleetPapersSummaryProvider(
        [](fw::Ref& ref, const std::optional<std::string>& orgId) {
          // The organisation is tested first: without one, the rights are not even watched.
          if (!orgId || orgId->empty() || !mayReadPapers(ref)) return nothing<FleetPapersSummary>();
          return noneWhenForbidden(VehiclePapersRemote(ref.watch(apiProvider)).summary(*orgId, ref.cancellable()));
        },
        fw::Lifespan::autoDispose);

}  // namespace app
