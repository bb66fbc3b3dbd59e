// The production board's writes of ProductionApi.
#include <http/http_request.h>

#include <nlohmann/json.hpp>

#include <utility>

#include "base/api/record_route.h"
#include "data/concrete/domain/iso_instant.h"
#include "data/production/production_api.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// Each write below builds its request here in the plain call, not inside a task. What requestPath
// throws for a refused id therefore reaches the caller at the call itself, before there is a task
// to await.
fw::HttpRequest posting(std::string path, const fw::Json& body) {
  return fw::HttpRequest::post(std::move(path), fw::HttpBody::json(body));
}

// The parameters are taken by value so that the coroutine frame owns them while the call is
// suspended. An answer that is an array, a string or null gives none, which still means success; a
// refusal leaves through co_await as an exception.
fw::Task<std::optional<fw::Json>> postForObject(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  auto fetching = wire::fetchJson(std::move(api), std::move(request));
  fw::Json answer = co_await fetching;
  if (!answer.is_object()) co_return std::nullopt;
  co_return std::optional<fw::Json>(std::move(answer));
}

}  // namespace

fw::Task<void> ProductionApi::moveTrip(std::string tripId, std::string toStatus) const {
  fw::Json body = fw::Json::object();
  body["to"] = std::move(toStatus);
  return wire::fetchNothing(api_, posting(requestPath("/concrete-trips/", tripId, "/status"), body));
}

fw::Task<std::optional<fw::Json>> ProductionApi::divert(std::string tripId, std::string toRequestId, std::string reason,
                                                        std::optional<double> keptVolumeM3,
                                                        bool acceptOverAllocation) const {
  fw::Json body = fw::Json::object();
  body["toRequestId"] = std::move(toRequestId);
  body["reason"] = std::move(reason);
  // A kept volume of 2.5 is sent, while 0, a negative value or none leaves the key out.
  if (keptVolumeM3 && *keptVolumeM3 > 0) body["keptVolumeM3"] = *keptVolumeM3;
  if (acceptOverAllocation) body["acceptOverAllocation"] = true;
  return postForObject(api_, posting(requestPath("/concrete-trips/", tripId, "/divert"), body));
}

fw::Task<void> ProductionApi::split(std::string requestId, Glib::DateTime firstAt, std::int64_t intervalMinutes,
                                    double capacityM3) const {
  fw::Json body = fw::Json::object();
  body["capacityM3"] = capacityM3;
  // The instant goes out in UTC, so the caller must already have turned the plant's wall clock
  // into an instant, as splitFirstAt does.
  body["firstAt"] = isoUtcInstant(firstAt);
  body["intervalMinutes"] = intervalMinutes;
  return wire::fetchNothing(api_, posting(requestPath("/concrete-requests/", requestId, "/split"), body));
}

fw::Task<void> ProductionApi::approve(std::string requestId) const {
  return wire::fetchNothing(api_,
                            posting(requestPath("/concrete-requests/", requestId, "/approve"), fw::Json::object()));
}

}  // namespace app
