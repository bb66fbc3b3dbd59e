/*
 * Turns a failed HTTP exchange into an exception that carries the server's own explanation, if
 * any.
 */
#include "data/missions/mission_failure.h"

#include <http/http_exception.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "data/wire/api_fetch.h"

namespace app {

// The base is initialised before message_, so what() gets its copy before the text is moved away.
MissionFailure::MissionFailure(std::optional<std::string> message)
    : std::runtime_error(message ? *message : std::string("MissionFailure")), message_(std::move(message)) {}

MissionFailure MissionFailure::fromHttpError(const fw::HttpException& error) {
  const fw::HttpResponse* response = error.response();
  if (!response) return MissionFailure();
  const fw::Json body = wire::bodyOf(response->body);
  const char* key = fw::json::member(body, "message") ? "message" : "error";
  return MissionFailure(fw::json::optionalNonEmptyString(body, key));
}

}  // namespace app
