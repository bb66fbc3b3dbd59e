/*
 * Builds site refusals on top of ApiFailure, whose own parsing of the HTTP exception is reused and
 * copied part by part. withoutError drops the error code but keeps the status beside the message.
 */
#include "data/sites/site_failure.h"

#include <http/http_exception.h>

namespace app {

SiteFailure::SiteFailure(std::optional<int> statusCode, std::optional<std::string> message,
                         std::optional<std::string> error)
    : ApiFailure(statusCode, std::move(message), std::move(error)) {}

SiteFailure SiteFailure::fromHttpError(const fw::HttpException& exception) {
  const ApiFailure failure = ApiFailure::fromHttpError(exception);
  return SiteFailure(failure.statusCode(), failure.message(), failure.error());
}

SiteFailure SiteFailure::withoutError() const { return SiteFailure(statusCode(), message(), std::nullopt); }

}  // namespace app
