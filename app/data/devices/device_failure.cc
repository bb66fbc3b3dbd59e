#include "data/devices/device_failure.h"

#include <http/http_exception.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "data/wire/api_fetch.h"

namespace app {

DeviceFailure::DeviceFailure(std::optional<std::string> message)
    : std::runtime_error(message ? *message : std::string("DeviceFailure")), message_(std::move(message)) {}

DeviceFailure DeviceFailure::fromHttpError(const fw::HttpException& error) {
  const fw::HttpResponse* response = error.response();
  if (!response) return DeviceFailure();
  const fw::Json body = wire::bodyOf(response->body);
  if (!body.is_object()) return DeviceFailure();
  // "error" stands in only for a "message" that is not there at all: an empty message
  // says nothing, and so does the failure.
  const fw::Json* message = fw::json::member(body, "message");
  const fw::Json* chosen = message ? message : fw::json::member(body, "error");
  if (!chosen || !chosen->is_string() || chosen->get_ref<const std::string&>().empty()) return DeviceFailure();
  return DeviceFailure(chosen->get<std::string>());
}

}  // namespace app
