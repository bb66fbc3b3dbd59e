/*
 * Classifies a failure and gives its error code as plain text.
 */
#include "data/wire/server_error_code.h"

#include <http/http_exception.h>
#include <json/json_members.h>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "data/wire/api_fetch.h"

namespace app {

std::string serverErrorCode(const std::exception_ptr& failure) {
  const ClassifiedFailure read = classifyFailure(failure);
  // Other sources give an empty text even when the classification carries a code.
  if (read.source != FailureSource::httpClient && read.source != FailureSource::apiFailure) return {};
  return read.code.value_or("");
}

}  // namespace app
