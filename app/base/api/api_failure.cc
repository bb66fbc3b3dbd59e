#include "base/api/api_failure.h"

#include <async/cancelled_error.h>
#include <http/http_exception.h>
#include <log/debug_log.h>
#include <nlohmann/json.hpp>

#include "base/api/answer_json.h"
#include "base/api/failure_kind.h"

namespace app {

namespace {

std::string textForm(const std::optional<int>& status, const std::optional<std::string>& message) {
  if (message) return *message;
  return "ApiFailure(" + (status ? std::to_string(*status) : std::string("transport")) + ")";
}

std::optional<std::string> nonEmptyText(const fw::Json& value) {
  if (!value.is_string()) return std::nullopt;
  auto text = value.get<std::string>();
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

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
  if (const auto* response = exception.response()) {
    const fw::Json body = answerJsonOrNull(*response);
    if (body.is_object()) {
      // "message" when it is there at all (not null), else "error"; only non-empty text counts.
      auto it = body.find("message");
      bool hasMessage = it != body.end() && !it->is_null();
      message = hasMessage ? nonEmptyText(*it) : (body.contains("error") ? nonEmptyText(body["error"]) : std::nullopt);
      if (body.contains("error") && body["error"].is_string()) error = body["error"].get<std::string>();
    }
  }
  return ApiFailure(exception.statusCode(), std::move(message), std::move(error));
}

bool isConnectivityError(const std::exception& error) {
  const auto* http = dynamic_cast<const fw::HttpException*>(&error);
  if (!http) return false;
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

bool isCancellation(const std::exception_ptr& error) { return failureKindOf(error) == FailureKind::cancelled; }

void logUnlessCancelled(std::string_view prefix, std::string_view what, const std::exception_ptr& error) {
  if (!isCancellation(error)) fw::logFailure(prefix, what, error);
}

}  // namespace app
