#include "data/driver_live/driver_live_remote.h"

#include <http/http_exception.h>
#include <http/http_request.h>
#include <http/url_encoding.h>

#include <nlohmann/json.hpp>

#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

constexpr int kNotFound = 404;

fw::Task<std::vector<DriverLive>> readDrivers(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  const fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request));
  co_return DriverLive::parseAll(body);
}

bool isNotFound(const fw::HttpException& error) { return error.statusCode() == kNotFound; }

fw::Task<std::optional<DriverSelf>> readSelf(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  fw::Json body;
  try {
    body = co_await wire::fetchJson(std::move(api), std::move(request));
  } catch (const fw::HttpException& error) {
    if (!isNotFound(error)) throw;
    co_return std::nullopt;
  }
  if (!body.is_object()) co_return std::nullopt;
  co_return DriverSelf::fromJson(body);
}

fw::Task<std::vector<DriverHistoryPoint>> readHistory(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  const fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request));
  co_return DriverHistoryPoint::parseAll(body);
}

}  // namespace

DriverLiveRemote::DriverLiveRemote(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

fw::Task<std::vector<DriverLive>> DriverLiveRemote::drivers(const std::string& orgId,
                                                            fw::Cancellable cancellable) const {
  return readDrivers(
      api_, fw::HttpRequest::get("/gps/drivers/live", {{"orgId", orgId}}).withCancellable(std::move(cancellable)));
}

fw::Task<std::optional<DriverSelf>> DriverLiveRemote::self(const std::string& orgId,
                                                           fw::Cancellable cancellable) const {
  return readSelf(api_,
                  fw::HttpRequest::get("/gps/driver/me", {{"orgId", orgId}}).withCancellable(std::move(cancellable)));
}

fw::Task<std::vector<DriverHistoryPoint>> DriverLiveRemote::history(const std::string& orgId,
                                                                    const DriverHistoryParams& params,
                                                                    fw::Cancellable cancellable) const {
  fw::QueryParameters query{{"orgId", orgId}};
  if (!params.from.empty()) query.emplace_back("from", params.from);
  if (!params.to.empty()) query.emplace_back("to", params.to);
  return readHistory(api_,
                     fw::HttpRequest::get(requestPath("/gps/drivers/", params.driverId, "/history"), std::move(query))
                         .withCancellable(std::move(cancellable)));
}

}  // namespace app
