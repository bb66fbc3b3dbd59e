/*
 * Provides the vehicle list, the driver list and the detail of one vehicle. buildList chooses the
 * path for both lists: with a store for the organisation, localList serves its rows and hands it a
 * fetch to fill them; without one, serverList asks the server directly and its task is wrapped for
 * the online mark. A ListKind and a pair of functions, parse for a whole reply and decode for
 * stored rows, carry what differs, so a change to either path affects both lists.
 */
#include "data/fleet/fleet_providers.h"

#include <state/ref.h>

#include <nlohmann/json.hpp>

#include "base/api/api_provider.h"
#include "data/fleet/fleet_lists.h"
#include "data/fleet/fleet_remote.h"
#include "data/fleet/sorted_by_name.h"
#include "data/fleet/store_for.h"
#include "data/orgs/org_providers.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"
#include "data/wire/online_mark.h"

namespace app {

namespace {

using Vehicles = std::vector<ApiVehicle>;
using Drivers = std::vector<Driver>;
using OrgKey = std::optional<std::string>;

// What differs between the two lists.
struct ListKind {
  // Must be the same in every call to the store: it selects the rows in a reply, the readiness and
  // the refresh.
  const char* scope;
  fw::Task<fw::Json> (FleetRemote::*reply)(const std::string&, fw::Cancellable) const;
};
constexpr ListKind kVehicles{"vehicles", &FleetRemote::vehiclesReply};
constexpr ListKind kDrivers{"drivers", &FleetRemote::driversReply};

template <class T>
fw::Task<T> nothing() {
  co_return T();
}

fw::Task<fw::Json> reply(std::shared_ptr<KavriApi> api, ListKind kind, std::string orgId, fw::Cancellable cancellable) {
  // The temporary FleetRemote lives until the whole expression ends, so it is still there while
  // the reply is awaited.
  co_return co_await (FleetRemote(std::move(api)).*kind.reply)(orgId, std::move(cancellable));
}

fw::Task<std::vector<fw::Json>> fetchRows(std::shared_ptr<KavriApi> api, ListKind kind, std::string orgId,
                                          fw::Cancellable cancellable) {
  fw::Json body = co_await reply(std::move(api), kind, std::move(orgId), std::move(cancellable));
  co_return LocalStore::rowsIn(body, kind.scope);
}

Vehicles decodeVehicles(std::vector<fw::Json> rows) {
  // Stored rows are sorted, then wrapped like a server reply, so that one parser reads both.
  return parseVehicles(fw::Json{{"vehicles", fw::Json(sortedByName(std::move(rows)))}});
}

Drivers decodeDrivers(std::vector<fw::Json> rows) {
  return parseDrivers(fw::Json{{"drivers", fw::Json(sortedByName(std::move(rows)))}});
}

template <class T>
fw::Task<T> serverList(std::shared_ptr<KavriApi> api, ListKind kind, std::string orgId, T (*parse)(const fw::Json&),
                       fw::Cancellable cancellable) {
  fw::Json body = co_await reply(std::move(api), kind, std::move(orgId), std::move(cancellable));
  // No sorting here: on this path the list keeps the order of the reply.
  co_return parse(body);
}

// Served from the store, with at most one background refresh per 600 s while the scope
// is ready; the online flag is left alone here. Both end with the provider's computation.
template <class T>
fw::Task<T> localList(std::shared_ptr<LocalStore> store, std::shared_ptr<KavriApi> api, ListKind kind,
                      std::string orgId, T (*decode)(std::vector<fw::Json>), fw::Cancellable cancellable) {
  // Captures copies, because the store may run the fetch after this coroutine has ended.
  LocalStore::Fetch fetch = [api, kind, orgId, cancellable] { return fetchRows(api, kind, orgId, cancellable); };
  const bool ready = co_await store->ready(kind.scope);
  // A scope that is not ready gets no background refresh; it relies on the same fetch given to
  // localFirstList below.
  if (ready) store->refreshInBackground(kind.scope, fetch, cancellable);
  co_return co_await LocalStore::localFirstList<T>(store, kind.scope, fetch, decode);
}

template <class T>
fw::Task<T> buildList(fw::Ref& ref, const OrgKey& orgId, ListKind kind, T (*parse)(const fw::Json&),
                      T (*decode)(std::vector<fw::Json>), std::initializer_list<const char*> watchedScopes) {
  // Comes before anything is watched: without an organisation the list is simply empty.
  if (!orgId || orgId->empty()) return nothing<T>();
  auto api = ref.watch(apiProvider);
  auto store = storeFor(ref, *orgId);
  if (!store)
    return wire::markingOnline(wire::OnlineMark(ref),
                               serverList<T>(std::move(api), kind, *orgId, parse, ref.cancellable()));
  // Makes a new revision of any of these scopes rebuild the list from the store. The server path
  // has no rows to follow, so it returns before this.
  for (const char* scope : watchedScopes) ref.watch(scopeRevisionProvider(scope));
  return localList<T>(std::move(store), std::move(api), kind, *orgId, decode, ref.cancellable());
}

// A member whose membership of the organisation lacks the right would only be refused, so
// nothing is asked; while the memberships are unknown the list is asked as before.
bool refusedByMembership(fw::Ref& ref, const std::string& orgId, std::string_view right) {
  // Watched, so the list is built again once the memberships arrive or change.
  const auto memberships = ref.watch(orgsProvider).valueOrNull();
  if (!memberships) return false;
  for (const OrgMembership& membership : *memberships)
    if (membership.orgId == orgId) return !membership.hasPermission(right);
  // An organisation not found among the memberships is not refused; the server decides.
  return false;
}

}  // namespace

const fw::FutureProviderFamily<Vehicles, OrgKey> vehiclesProvider(
    [](fw::Ref& ref, const OrgKey& orgId) {
      // Watches the drivers' scope too, so a change to the drivers also rebuilds the vehicles.
      return buildList<Vehicles>(ref, orgId, kVehicles, parseVehicles, decodeVehicles, {"vehicles", "drivers"});
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<Drivers, OrgKey> driversProvider(
    [](fw::Ref& ref, const OrgKey& orgId) {
      // Checked before buildList, so a refused member gets an empty list from neither the store
      // nor the server.
      if (orgId && refusedByMembership(ref, *orgId, "drivers.read")) return nothing<Drivers>();
      return buildList<Drivers>(ref, orgId, kDrivers, parseDrivers, decodeDrivers, {"drivers"});
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<VehicleDetail, std::string> vehicleDetailProvider(
    [](fw::Ref& ref, const std::string& vehicleId) {
      // The api is read, not watched, so a new one does not rebuild a detail already held, as it
      // does the lists.
      return FleetRemote(ref.read(apiProvider)).vehicleDetail(vehicleId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

}  // namespace app
