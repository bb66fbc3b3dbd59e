/*
 * Builds the points-of-interest and geocoding requests and passes them to the shared JSON fetch.
 * The geocoding methods are plain functions that finish the request from their reference arguments
 * before returning; the helper coroutines then own the client and the request by value. A caller's
 * point or query therefore need not outlive the call.
 */
#include "data/places/places_remote.h"

#include <http/http_request.h>

#include "data/places/reverse_address.h"
#include "data/wire/api_fetch.h"
#include "data/wire/decimal_text.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

// An answer without a usable address gives none, while an exception from the fetch passes through
// to whoever awaits the task.
fw::Task<std::optional<std::string>> readAddress(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  co_return parseReverseAddress(co_await wire::fetchJson(std::move(api), std::move(request)));
}

fw::Task<std::vector<PlaceMatch>> readMatches(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  co_return PlaceMatch::listFrom(co_await wire::fetchJson(std::move(api), std::move(request)));
}

}  // namespace

PlacesRemote::PlacesRemote(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

fw::Task<fw::Json> PlacesRemote::poisReply(const std::string& orgId, fw::Cancellable cancellable) const {
  return wire::fetchJson(api_, fw::HttpRequest::get("/pois", {{"orgId", orgId}}), std::move(cancellable));
}

// The cancellable travels inside the request, because readAddress takes no separate one.
fw::Task<std::optional<std::string>> PlacesRemote::reverse(const AddressParams& point,
                                                           fw::Cancellable cancellable) const {
  return readAddress(api_, fw::HttpRequest::get("/geocode/reverse", {{"lat", wire::shortestReal(point.latitude)},
                                                                     {"lng", wire::shortestReal(point.longitude)}})
                               .withCancellable(std::move(cancellable)));
}

fw::Task<std::vector<PlaceMatch>> PlacesRemote::search(const std::string& query, fw::Cancellable cancellable) const {
  return readMatches(
      api_,
      fw::HttpRequest::get("/geocode/search", {{"q", fw::trimmedText(query)}}).withCancellable(std::move(cancellable)));
}

}  // namespace app
