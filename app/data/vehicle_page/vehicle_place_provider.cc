/*
 * Loads one vehicle's place for the screens that watch it. The coroutine sorts the outcomes: a
 * place, no place, or an error that becomes the provider's error.
 */
#include "data/vehicle_page/vehicle_place_provider.h"

#include <http/http_exception.h>
#include <http/http_request.h>
#include <json/format_error.h>
#include <log/debug_log.h>
#include <state/ref.h>

#include <memory>

#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

fw::Task<std::optional<VehiclePlace>> readPlace(std::shared_ptr<KavriApi> api, std::string vehicleId,
                                                fw::Cancellable cancellable) {
  // The path is made inside the task, so that a refused id fails the task.
  fw::HttpRequest request = fw::HttpRequest::get(requestPath("/vehicles/", vehicleId, "/place"));
  fw::Json body;
  try {
    body = co_await wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  } catch (const fw::HttpException& e) {
    const auto status = e.statusCode();
    // An error without a status differs from both numbers and is rethrown, so `status` has a value
    // when the log line reads it.
    if (status != 403 && status != 404) throw;
    fw::debugLog("vehicle place: ", "answered " + std::to_string(*status) + ": shown as no place");
    co_return std::nullopt;
  }
  // Must come before the object test, since null is not an object either and would end as a format
  // error.
  if (body.is_null()) co_return std::nullopt;
  if (!body.is_object()) throw fw::FormatError("Unexpected server response");
  co_return VehiclePlace::fromJson(body);
}

}  // namespace

const fw::FutureProviderFamily<std::optional<VehiclePlace>, std::string> vehiclePlaceProvider(
    [](fw::Ref& ref, const std::string& vehicleId) {
      // The id is copied into the task, which runs on after this function returns.
      return readPlace(ref.watch(apiProvider), vehicleId, ref.cancellable());
    },
    fw::Lifespan::autoDispose);

}  // namespace app
