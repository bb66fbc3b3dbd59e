/*
 * Chooses the message key of a failed enrolment request in two stages: first by where the failure
 * arose, then, for an answer of the server, by its status and the step.
 */
#include "features/auth/enrollment_failure_key.h"

#include "base/api/failure_kind.h"
#include "json/json_members.h"

namespace app {

namespace {

std::string keyForAnswer(const ClassifiedFailure& failure, EnrollmentStep step) {
  const auto status = failure.status;
  // "Invalid code" counts as a wrong code only at the confirmation; the same 401 at the start, or
  // with another message, reads as an expired session.
  if (status == 401) {
    const bool wrongCode =
        fw::json::optionalString(failure.body, "message") == std::optional<std::string>("Invalid code");
    return wrongCode && step == EnrollmentStep::confirmation ? "isoMfaEnrollBadCode" : "isoMfaEnrollExpired";
  }
  if (status == 409) return "isoMfaEnrollAlready";
  if (status == 429) return "rateLimited";
  return "isoMfaEnrollFailed";
}

}  // namespace

std::string enrollmentFailureKey(const std::exception_ptr& error, EnrollmentStep step) {
  const ClassifiedFailure failure = classifyFailure(error);
  if (failure.source != FailureSource::httpClient) return "isoMfaEnrollFailed";
  if (failure.is(FailureKind::offline)) return "serverUnreachable";
  return keyForAnswer(failure, step);
}

}  // namespace app
