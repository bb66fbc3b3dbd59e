/*
 * Converts HTTP client failures into AlertFailure, taking the explanation from the answer body
 * when there is one.
 */
#include "data/alerts/alert_failure.h"

#include <http/http_exception.h>

#include <nlohmann/json.hpp>

#include <json/json_members.h>
#include "base/api/failure_kind.h"
#include "data/wire/api_fetch.h"

namespace app {

// Bases are initialised before members, so runtime_error copies the text before message_ takes it
// by move. Without a message, what() gives "AlertFailure" while message() stays empty.
AlertFailure::AlertFailure(std::optional<std::string> message)
    : std::runtime_error(message ? *message : std::string("AlertFailure")), message_(std::move(message)) {}

AlertFailure AlertFailure::fromHttpError(const fw::HttpException& error) {
  const fw::HttpResponse* response = error.response();
  if (!response) return AlertFailure();
  const fw::Json body = wire::bodyOf(response->body);
  std::optional<std::string> message = fw::json::optionalNonEmptyString(body, "message");
  if (!message) message = fw::json::optionalNonEmptyString(body, "error");
  return AlertFailure(std::move(message));
}

void AlertFailure::rethrow(const std::exception_ptr& failure) {
  if (const auto error = failureAs<fw::HttpException>(failure)) throw fromHttpError(*error);
  std::rethrow_exception(failure);
}

}  // namespace app
