/*
 * Fetches a vehicle's route and movement. The public methods are plain functions that build the
 * requests while their reference parameters are valid, then hand them by value to the coroutines
 * above them, which await the answers and parse them. A trail is a loop over single pages, each
 * asked for with the cursor of the one before, while a movement joins two independent replies.
 */
#include "data/tracking/route_remote.h"

#include <async/when_all.h>
#include <http/http_request.h>
#include <http/url_encoding.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

std::string vehiclePath(const std::string& vehicleId, const char* leaf) {
  return requestPath("/vehicles/", vehicleId, leaf);
}

fw::Task<RoutePage> readPage(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  const fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request));
  co_return RoutePage::fromJson(body);
}

// Every parameter is by value: the coroutine is suspended between pages and must own what it uses
// after the caller's references are gone.
fw::Task<RouteTrail> readTrail(RouteRemote remote, HistoryParams params, fw::Cancellable cancellable) {
  RouteTrail trail;
  std::optional<std::string> cursor;
  // Counts the pages already read, so the limit is tested before a request goes out. With a limit
  // of 10 the tenth page is read at 9; if it offers a new cursor, the next round sets truncated
  // and sends no eleventh request.
  for (int pages = 0;; ++pages) {
    if (pages == RouteRemote::kMaxPages) {
      trail.truncated = true;
      co_return trail;
    }
    fw::Task<RoutePage> asking = remote.page(params, cursor, cancellable);
    RoutePage page = co_await std::move(asking);
    const bool empty = page.positions.empty();
    for (HistoryPosition& p : page.positions) trail.positions.push_back(std::move(p));
    // Here cursor is still the one just sent, so a server repeating it ends the loop instead of
    // yielding the same page again. In the first round it is none, and no offered cursor can equal
    // it.
    if (!page.nextCursor || page.nextCursor == cursor || empty) co_return trail;
    cursor = std::move(page.nextCursor);
  }
}

// The target must outlive this task, since it is written only once the answer is in.
fw::Task<void> fetchInto(std::shared_ptr<KavriApi> api, fw::HttpRequest request, fw::Json* into) {
  *into = co_await wire::fetchJson(std::move(api), std::move(request));
}

fw::Task<VehicleMovement> readMovement(std::shared_ptr<KavriApi> api, fw::HttpRequest stops, fw::HttpRequest events) {
  fw::Json stopsReply;
  fw::Json eventsReply;
  std::vector<fw::Task<void>> both;
  both.push_back(fetchInto(api, std::move(stops), &stopsReply));
  both.push_back(fetchInto(api, std::move(events), &eventsReply));
  // The replies are parsed only after both tasks are done; until then either may still be a null
  // JSON value.
  fw::Task<void> waiting = fw::whenAll(std::move(both));
  co_await std::move(waiting);
  co_return VehicleMovement::fromJson(stopsReply, eventsReply);
}

}  // namespace

RouteRemote::RouteRemote(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

fw::Task<RoutePage> RouteRemote::page(const HistoryParams& params, const std::optional<std::string>& cursor,
                                      fw::Cancellable cancellable) const {
  // The limit applies to one page, not to the trail: with 500, ten pages can ask for 5000
  // positions.
  fw::QueryParameters query{{"from", params.from}, {"to", params.to}, {"limit", std::to_string(params.limit)}};
  if (cursor) query.emplace_back("cursor", *cursor);
  return readPage(api_, fw::HttpRequest::get(vehiclePath(params.vehicleId, "/route"), std::move(query))
                            .withCancellable(std::move(cancellable)));
}

fw::Task<RouteTrail> RouteRemote::trail(const HistoryParams& params, fw::Cancellable cancellable) const {
  return readTrail(*this, params, std::move(cancellable));
}

fw::Task<VehicleMovement> RouteRemote::movement(const HistoryParams& params, fw::Cancellable cancellable) const {
  const fw::QueryParameters period{{"from", params.from}, {"to", params.to}};
  // The cancellable is copied into both requests, not moved: the arguments are evaluated in no
  // fixed order, and one cancellation has to reach both.
  return readMovement(
      api_, fw::HttpRequest::get(vehiclePath(params.vehicleId, "/stops"), period).withCancellable(cancellable),
      fw::HttpRequest::get(vehiclePath(params.vehicleId, "/speed-events"), period).withCancellable(cancellable));
}

}  // namespace app
