/*
 * Classifies the exception first, so that a code is passed on only from an HTTP client failure.
 */
#include "data/tracking/tracking_error_code.h"

#include "base/api/failure_kind.h"

namespace app {

std::string trackingErrorCode(const std::exception_ptr& error) {
  const ClassifiedFailure read = classifyFailure(error);
  if (read.source != FailureSource::httpClient) return {};
  return read.code.value_or("");
}

}  // namespace app
