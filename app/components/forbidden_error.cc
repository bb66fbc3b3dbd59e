/*
 * Recognises a refused permission, by status code for a caught exception and by failure kind for
 * an exception pointer.
 */
#include "components/forbidden_error.h"

#include <http/http_exception.h>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"

namespace app {

namespace {
constexpr int kForbidden = 403;
}

bool isForbiddenError(const std::exception& error) {
  // An ApiFailure is decided here by its own status; the HTTP client's exception is looked at only
  // when this cast fails.
  if (const auto* failure = dynamic_cast<const ApiFailure*>(&error)) return failure->statusCode() == kForbidden;
  if (const auto* http = dynamic_cast<const fw::HttpException*>(&error)) return http->statusCode() == kForbidden;
  return false;
}

bool isForbiddenError(const std::exception_ptr& error) { return failureKindOf(error) == FailureKind::forbidden; }

}  // namespace app
