/*
 * Builds the one failure type of the paper repositories, from a text or from an HTTP error whose
 * answer body may explain the refusal.
 */
#include "data/documents/document_failure.h"

#include <http/http_exception.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "data/wire/api_fetch.h"

namespace app {

// The base is initialised before the member, so the text is copied for what() before it is moved.
// Without a message what() still has a fixed text, while message() stays none.
DocumentFailure::DocumentFailure(std::optional<std::string> message)
    : std::runtime_error(message ? *message : std::string("DocumentFailure")), message_(std::move(message)) {}

DocumentFailure DocumentFailure::fromHttpError(const fw::HttpException& error) {
  const fw::HttpResponse* response = error.response();
  if (!response) return DocumentFailure();
  const fw::Json body = wire::bodyOf(response->body);
  if (!body.is_object()) return DocumentFailure();
  std::optional<std::string> message = fw::json::optionalNonEmptyString(body, "message");
  if (!message) message = fw::json::optionalNonEmptyString(body, "error");
  return DocumentFailure(std::move(message));
}

}  // namespace app
