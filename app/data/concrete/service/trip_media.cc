/*
 * Lists a trip's photos and videos and fetches the bytes of a single one, for the plant or the
 * customer portal. The scope chooses the route prefix, and both requests run inside guardApi. The
 * list goes through the JSON reader and tripMediaOfAnswer, while a file is fetched straight from
 * the client because its body is not JSON. The file key carries the scope next to the media id, so
 * the two sides never share a cached entry.
 */
#include "data/concrete/service/trip_media.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <state/family_arg.h>

#include <utility>

#include "base/api/api_provider.h"
#include "base/api/guard_api.h"
#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"

// Equal keys must give equal hashes, or the family would miss an entry it already holds; keep this
// in step with the key's operator== when fields change.
std::size_t std::hash<app::TripMediaFileKey>::operator()(const app::TripMediaFileKey& key) const {
  return fw::hashValues(key.mediaId, key.scope.tripId, key.scope.client);
}

namespace app {

namespace {

fw::Task<std::vector<TripMediaItem>> listOf(std::shared_ptr<KavriApi> api, TripMediaScope scope,
                                            fw::Cancellable cancellable) {
  fw::Task<fw::Json> fetching = wire::fetchJson(api, fw::HttpRequest::get(tripMediaListPath(scope)), cancellable);
  fw::Task<fw::Json> guarded = guardApi(std::move(fetching));
  const fw::Json answer = co_await std::move(guarded);
  co_return tripMediaOfAnswer(answer);
}

fw::Task<std::string> bytesOf(std::shared_ptr<KavriApi> api, TripMediaFileKey key, fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::get(tripMediaFilePath(key.scope, key.mediaId));
  // The raw client takes its cancellation from the request itself, unlike fetchJson, which gets it
  // as an argument.
  request.cancellable = std::move(cancellable);
  fw::Task<fw::HttpResponse> fetching = api->client().fetch(std::move(request));
  fw::Task<fw::HttpResponse> guarded = guardApi(std::move(fetching));
  fw::HttpResponse response = co_await std::move(guarded);
  co_return std::move(response.body);
}

}  // namespace

TripMediaItem TripMediaItem::fromJson(const fw::Json& item) {
  TripMediaItem media;
  // Anything but an object gives the default item, with an empty id and the kind "photo".
  if (!item.is_object()) return media;
  media.id = fw::json::text(item, "id");
  media.kind = fw::json::text(item, "kind", "photo");
  media.caption = fw::json::optionalNonEmptyString(item, "caption");
  return media;
}

std::string tripMediaListPath(const TripMediaScope& scope) {
  return (scope.client ? "/client/trips/" : "/concrete-trips/") + requestPath("", scope.tripId, "/media");
}

// The file route names the medium alone; the scope's trip id plays no part in it, only its side
// does. Medium "m1" in the portal gives "/client/media/", then the encoded id and "/file".
std::string tripMediaFilePath(const TripMediaScope& scope, const std::string& mediaId) {
  return (scope.client ? "/client/media/" : "/concrete-trip-media/") + requestPath("", mediaId, "/file");
}

std::vector<TripMediaItem> tripMediaOfAnswer(const fw::Json& answer) {
  std::vector<TripMediaItem> items;
  for (const fw::Json& element : fw::json::listOfObjects(answer, "media"))
    items.push_back(TripMediaItem::fromJson(element));
  return items;
}

const fw::FutureProviderFamily<std::vector<TripMediaItem>, TripMediaScope> tripMediaProvider(
    [](fw::Ref& ref, const TripMediaScope& scope) { return listOf(ref.watch(apiProvider), scope, ref.cancellable()); });

const fw::FutureProviderFamily<std::string, TripMediaFileKey> tripMediaPhotoBytesProvider(
    [](fw::Ref& ref, const TripMediaFileKey& key) { return bytesOf(ref.watch(apiProvider), key, ref.cancellable()); });

}  // namespace app
