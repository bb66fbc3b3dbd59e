/*
 * Connects the points-of-interest and geocoding requests to providers. Points of interest take one
 * of two paths: with a local store the fetched rows pass through it and are decoded on the way
 * out, without one the server's reply is parsed directly and the request is wrapped in the online
 * mark. The address lookup turns failures into no address, while a search lets them through.
 */
#include "data/places/place_providers.h"

#include <state/ref.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "data/fleet/sorted_by_name.h"
#include "data/fleet/store_for.h"
#include "data/places/places_remote.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"
#include "data/wire/online_mark.h"

namespace app {

namespace {

using Pois = std::vector<Poi>;
constexpr const char* kScope = "pois";

fw::Task<Pois> noPois() { co_return Pois(); }

// Takes its arguments by value: the coroutine may still be suspended after the provider's callback
// has returned, and poisReply is given a reference to this copy of the id.
fw::Task<Pois> serverPois(PlacesRemote remote, std::string orgId, fw::Cancellable cancellable) {
  co_return parsePois(co_await remote.poisReply(orgId, std::move(cancellable)));
}

fw::Task<std::vector<fw::Json>> fetchRows(PlacesRemote remote, std::string orgId, fw::Cancellable cancellable) {
  co_return LocalStore::rowsIn(co_await remote.poisReply(orgId, std::move(cancellable)), kScope);
}

// The sorted rows are wrapped in an object under "pois" again because parsePois expects the shape
// of a reply.
Pois decodePois(std::vector<fw::Json> rows) { return parsePois(fw::Json{{kScope, fw::Json(sortedByName(std::move(rows)))}}); }

// Unlike the vehicle and driver lists, no background refresh is asked for here.
fw::Task<Pois> localPois(std::shared_ptr<LocalStore> store, PlacesRemote remote, std::string orgId,
                         fw::Cancellable cancellable) {
  // The fetch holds its own copies, so it does not depend on this function's frame whenever the
  // store calls it.
  LocalStore::Fetch fetch = [remote, orgId, cancellable] { return fetchRows(remote, orgId, cancellable); };
  co_return co_await LocalStore::localFirstList<Pois>(std::move(store), kScope, std::move(fetch), decodePois);
}

fw::Task<std::optional<std::string>> addressOf(PlacesRemote remote, AddressParams point, fw::Cancellable cancellable) {
  try {
    co_return co_await remote.reverse(point, std::move(cancellable));
  } catch (...) {
    // A cancelled lookup ends here as well and gives no address instead of throwing.
    logUnlessCancelled("places: ", "the address lookup failed", std::current_exception());
    co_return std::nullopt;
  }
}

}  // namespace

const fw::FutureProviderFamily<Pois, std::optional<std::string>> poisProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      if (!orgId || orgId->empty()) return noPois();
      PlacesRemote remote(ref.watch(apiProvider));
      auto store = storeFor(ref, *orgId);
      if (!store)
        return wire::markingOnline(wire::OnlineMark(ref), serverPois(std::move(remote), *orgId, ref.cancellable()));
      // Only the stored path watches the revision of its scope; a change there builds the list
      // again.
      ref.watch(scopeRevisionProvider(kScope));
      return localPois(std::move(store), std::move(remote), *orgId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::optional<std::string>, AddressParams> addressProvider(
    [](fw::Ref& ref, const AddressParams& point) {
      return addressOf(PlacesRemote(ref.watch(apiProvider)), point, ref.cancellable());
    },
    fw::Lifespan::autoDispose);

fw::Task<std::vector<PlaceMatch>> searchPlaces(fw::Ref& ref, const std::string& query, fw::Cancellable cancellable) {
  // The client is read, not watched, since a search is a single action and should not subscribe
  // its caller.
  return PlacesRemote(ref.read(apiProvider)).search(query, ref.cancellable(std::move(cancellable)));
}

}  // namespace app
