#pragma once

#include <optional>
#include <string>

#include "base/api/api_failure.h"

namespace fw {
class HttpException;
}

namespace app {

// A refusal of a site request: the server's non-empty message ("message", else "error"
// when "message" is missing) and its error code ("error" when it is text; the site sheets
// show "site_has_deliveries" as a locked name). It is an ApiFailure, so every place that
// words a refusal words this one; the status is kept for the same reason.
class SiteFailure : public ApiFailure {
 public:
  SiteFailure(std::optional<int> statusCode, std::optional<std::string> message, std::optional<std::string> error);

  static SiteFailure fromHttpError(const fw::HttpException& exception);
  // The same refusal with its message only, as the local-first lists report it.
  SiteFailure withoutError() const;
};

}  // namespace app
