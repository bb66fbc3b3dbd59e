/*
 * Sends the tracking requests and turns their answers into values. Each public method builds its
 * complete request and passes it, with a share of the API client, to a coroutine that awaits the
 * JSON and calls the matching parser. Strings passed in by reference are therefore used up before
 * the method returns its task. The object holds no state besides the client, so calls do not
 * affect one another.
 */
#include "data/tracking/tracking_remote.h"

#include <http/http_request.h>
#include <http/url_encoding.h>
#include <log/debug_log.h>

#include <nlohmann/json.hpp>

#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"
#include "json/json_members.h"

namespace app {

namespace {

// Gives the parsers behind it an object in every case: a body of null, a list or a bare number
// reads like {}, with all members absent.
fw::Json objectOrEmpty(fw::Json body) { return body.is_object() ? std::move(body) : fw::Json::object(); }

// The client and the request are taken by value so that the coroutine owns them while it is
// suspended; the same holds for the readers below.
fw::Task<TrackingRemote::FleetLocations> readFleet(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  co_return TrackingRemote::parseFleetLocations(co_await wire::fetchJson(std::move(api), std::move(request)));
}

fw::Task<VehicleLocation> readLocation(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  co_return VehicleLocation::fromJson(objectOrEmpty(co_await wire::fetchJson(std::move(api), std::move(request))));
}

fw::Task<AlertsPage> readAlertsPage(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  co_return parseAlertsPage(co_await wire::fetchJson(std::move(api), std::move(request)));
}

fw::Task<std::optional<FleetAlert>> readAlert(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request));
  // Points into body, which therefore has to stay alive until the alert is built. None means an
  // answer without the object; a failed request throws at the fetch instead.
  const fw::Json* alert = fw::json::objectMember(body, "alert");
  if (!alert) co_return std::nullopt;
  co_return FleetAlert::fromJson(*alert);
}

fw::Task<TripSummary> readTrips(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  co_return TripSummary::fromJson(objectOrEmpty(co_await wire::fetchJson(std::move(api), std::move(request))));
}

fw::Task<std::vector<HistoryPosition>> readHistory(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  co_return parseHistory(co_await wire::fetchJson(std::move(api), std::move(request)));
}

// The id is encoded as a single segment, so a slash inside it does not open another path level.
std::string vehiclePath(const std::string& vehicleId, const char* leaf) {
  return requestPath("/vehicles/", vehicleId, leaf);
}

}  // namespace

TrackingRemote::TrackingRemote(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

TrackingRemote::FleetLocations TrackingRemote::parseFleetLocations(const fw::Json& body) {
  FleetLocations locations;
  const fw::Json* fixes = fw::json::member(body, "fixes");
  // Without a "fixes" object the map is empty, which looks the same to the caller as a fleet with
  // no positions.
  if (!fixes || !fixes->is_object()) return locations;
  for (const auto& [vehicleId, fix] : fixes->items()) {
    if (vehicleId.empty() || !fix.is_object()) continue;
    // One position that cannot be read costs only its own entry.
    try {
      // The location is read before the map is touched, so a throw leaves no half-read entry
      // behind.
      locations.insert_or_assign(vehicleId, VehicleLocation::fromJson(fix));
    } catch (const std::exception& e) {
      // The log is the sole trace of the failure: the vehicle is just absent from the map, as if
      // the server had not sent it.
      fw::debugLog("tracking: ", "the position of " + vehicleId + " does not read: " + e.what());
    }
  }
  return locations;
}

fw::Task<TrackingRemote::FleetLocations> TrackingRemote::fleetLocations(const std::string& orgId,
                                                                        fw::Cancellable cancellable) const {
  return readFleet(api_,
                   fw::HttpRequest::get("/positions/live", {{"orgId", orgId}}).withCancellable(std::move(cancellable)));
}

fw::Task<VehicleLocation> TrackingRemote::location(const std::string& vehicleId, fw::Cancellable cancellable) const {
  return readLocation(
      api_, fw::HttpRequest::get(vehiclePath(vehicleId, "/location")).withCancellable(std::move(cancellable)));
}

fw::Task<AlertsPage> TrackingRemote::alertsPage(const std::string& orgId, const std::optional<std::string>& cursor,
                                                fw::Cancellable cancellable) const {
  fw::QueryParameters query{{"orgId", orgId}, {"take", std::to_string(kAlertsPageSize)}};
  // An empty cursor asks for the first page, as none does. RouteRemote::page differs: it sends
  // whatever cursor it is given.
  if (cursor && !cursor->empty()) query.emplace_back("cursor", *cursor);
  return readAlertsPage(api_,
                        fw::HttpRequest::get("/alerts", std::move(query)).withCancellable(std::move(cancellable)));
}

fw::Task<std::optional<FleetAlert>> TrackingRemote::alert(const std::string& alertId,
                                                          fw::Cancellable cancellable) const {
  return readAlert(api_,
                   fw::HttpRequest::get(requestPath("/alerts/", alertId)).withCancellable(std::move(cancellable)));
}

fw::Task<TripSummary> TrackingRemote::trips(const TripsParams& params, fw::Cancellable cancellable) const {
  // The vehicle is named by the path alone; the query carries just the period.
  return readTrips(
      api_, fw::HttpRequest::get(vehiclePath(params.vehicleId, "/trips"), {{"from", params.from}, {"to", params.to}})
                .withCancellable(std::move(cancellable)));
}

fw::Task<std::vector<HistoryPosition>> TrackingRemote::history(const HistoryParams& params,
                                                               fw::Cancellable cancellable) const {
  // One request, with no cursor sent or followed: a period with more positions than the limit is
  // not continued here, in contrast to RouteRemote::trail.
  return readHistory(
      api_, fw::HttpRequest::get(vehiclePath(params.vehicleId, "/history"),
                                 {{"from", params.from}, {"to", params.to}, {"limit", std::to_string(params.limit)}})
                .withCancellable(std::move(cancellable)));
}

}  // namespace app
