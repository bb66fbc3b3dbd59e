#include "features/auth/enrollment_failure_key.h"

#include <http/http_exception.h>

#include "base/api/api_failure.h"
#include "data/auth/session_failure.h"
#include "json/json_members.h"

namespace app {

namespace {

std::string keyForAnswer(const fw::HttpException& failure, EnrollmentStep step) {
  const auto status = failure.statusCode();
  if (status == 401) {
    const bool wrongCode =
        fw::json::optionalString(failureBody(failure), "message") == std::optional<std::string>("Invalid code");
    return wrongCode && step == EnrollmentStep::confirmation ? "isoMfaEnrollBadCode" : "isoMfaEnrollExpired";
  }
  if (status == 409) return "isoMfaEnrollAlready";
  if (status == 429) return "rateLimited";
  return "isoMfaEnrollFailed";
}

}  // namespace

std::string enrollmentFailureKey(const std::exception_ptr& failure, EnrollmentStep step) {
  try {
    std::rethrow_exception(failure);
  } catch (const fw::HttpException& e) {
    if (isConnectivityError(e)) return "serverUnreachable";
    return keyForAnswer(e, step);
  } catch (...) {
    return "isoMfaEnrollFailed";
  }
}

}  // namespace app
