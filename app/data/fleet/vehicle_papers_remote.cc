/*
 * Fetches the papers of one vehicle or the summary of an organisation's fleet, and parses the
 * answers into records. Each public method passes its own copy of the shared client to a
 * coroutine, which awaits the answer and converts it. The cancellable travels inside the request.
 */
#include "data/fleet/vehicle_papers_remote.h"

#include <http/http_request.h>
#include <http/url_encoding.h>

#include <nlohmann/json.hpp>

#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

fw::HttpRequest cancellableGet(std::string path, fw::QueryParameters query, fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::get(std::move(path), std::move(query));
  request.cancellable = std::move(cancellable);
  return request;
}

// The path is made inside the task, so that a refused id fails the task.
fw::Task<VehiclePapers> readPapers(std::shared_ptr<KavriApi> api, std::string vehicleId, fw::Cancellable cancellable) {
  fw::HttpRequest request = cancellableGet(requestPath("/vehicles/", vehicleId, "/papers"), {}, std::move(cancellable));
  // No guardApi is applied, unlike in the vehicle file repository, so callers have to handle the
  // client's own exceptions.
  const fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request));
  co_return VehiclePapers::fromJson(body);
}

// Takes a finished request, as the path is fixed and the organisation goes into the query, leaving
// no id to refuse.
fw::Task<FleetPapersSummary> readSummary(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  const fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request));
  co_return FleetPapersSummary::fromJson(body);
}

}  // namespace

VehiclePapersRemote::VehiclePapersRemote(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

fw::Task<VehiclePapers> VehiclePapersRemote::papers(const std::string& vehicleId, fw::Cancellable cancellable) const {
  // The id is copied into the coroutine's by-value parameter, so the caller's string need not
  // outlive the task.
  return readPapers(api_, vehicleId, std::move(cancellable));
}

fw::Task<FleetPapersSummary> VehiclePapersRemote::summary(const std::string& orgId, fw::Cancellable cancellable) const {
  return readSummary(api_, cancellableGet("/vehicles/papers-summary", {{"orgId", orgId}}, std::move(cancellable)));
}

}  // namespace app
