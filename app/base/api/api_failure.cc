/*
 * Turns an HTTP client exception into an ApiFailure, taking message and code from the answer's
 * body, and answers whether a failure means offline, unanswered or cancelled. The questions about
 * an exception_ptr rest on the shared classification, so a change there changes the answers and
 * the logging here.
 */
#include "base/api/api_failure.h"

#include <async/cancelled_error.h>
#include <http/http_exception.h>
#include <json/json_members.h>
#include <log/debug_log.h>
#include <nlohmann/json.hpp>

#include "base/api/answer_json.h"
#include "base/api/failure_kind.h"

namespace app {

namespace {

// Without a message, status 503 gives "ApiFailure(503)" and no status gives
// "ApiFailure(transport)".
std::string textForm(const std::optional<int>& status, const std::optional<std::string>& message) {
  if (message) return *message;
  return "ApiFailure(" + (status ? std::to_string(*status) : std::string("transport")) + ")";
}

}  // namespace

// The base class is initialised first, so textForm reads `message` before it is moved into its
// member.
ApiFailure::ApiFailure(std::optional<int> statusCode, std::optional<std::string> message,
                       std::optional<std::string> error)
    : std::runtime_error(textForm(statusCode, message)),
      statusCode_(statusCode),
      message_(std::move(message)),
      error_(std::move(error)) {}

ApiFailure ApiFailure::withMessage(std::string message, std::optional<std::string> error) {
  return ApiFailure(std::nullopt, std::move(message), std::move(error));
}

ApiFailure ApiFailure::fromHttpError(const fw::HttpException& exception) {
  std::optional<std::string> message;
  std::optional<std::string> error;
  // Without an answer both texts stay absent, and what() falls back to the status form.
  if (const auto* response = exception.response()) {
    const fw::Json body = answerJsonOrNull(*response);
    // "message" when it is there at all (not null), else "error"; only non-empty text counts.
    message = fw::json::optionalNonEmptyString(body, fw::json::member(body, "message") ? "message" : "error");
    // The code is read independently of the message: a body with only "error" fills both, while
    // one with an empty "message" gives no message but keeps the code.
    error = fw::json::optionalString(body, "error");
  }
  return ApiFailure(exception.statusCode(), std::move(message), std::move(error));
}

bool isConnectivityError(const std::exception& error) {
  const auto* http = dynamic_cast<const fw::HttpException*>(&error);
  if (!http) return false;
  // There is no default case, so that the compiler can warn when a new kind is not sorted here.
  // kindOfHttp holds the same split for exception pointers; keep the two in step.
  switch (http->kind()) {
    case fw::HttpErrorKind::connectionTimeout:
    case fw::HttpErrorKind::sendTimeout:
    case fw::HttpErrorKind::receiveTimeout:
    case fw::HttpErrorKind::connectionError:
    case fw::HttpErrorKind::unknown:
      return true;
    case fw::HttpErrorKind::badCertificate:
    case fw::HttpErrorKind::badResponse:
    case fw::HttpErrorKind::cancelled:
      return false;
  }
  return false;
}

bool isConnectivityError(const std::exception_ptr& error) { return failureKindOf(error) == FailureKind::offline; }

bool isUnanswered(const std::exception_ptr& failure) {
  if (isConnectivityError(failure)) return true;
  // An ApiFailure without a status is classified as refused, not offline, so the test above misses
  // it; its source and absent status give it away.
  const ClassifiedFailure read = classifyFailure(failure);
  return read.source == FailureSource::apiFailure && !read.answered();
}

bool isCancellation(const std::exception_ptr& error) { return failureKindOf(error) == FailureKind::cancelled; }

void logUnlessCancelled(std::string_view prefix, std::string_view what, const std::exception_ptr& error) {
  if (!isCancellation(error)) fw::logFailure(prefix, what, error);
}

}  // namespace app
