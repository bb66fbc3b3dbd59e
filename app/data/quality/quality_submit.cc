/*
 * Decides what a failed submit means: which message the form shows and whether the next try keeps
 * its identity. Both decisions rest on the status of a real HTTP answer, read in one place.
 */
#include "data/quality/quality_submit.h"

#include <http/http_exception.h>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/i18n/tr.h"

namespace app {

std::optional<int> answerStatus(const std::exception_ptr& failure) {
  const ClassifiedFailure read = classifyFailure(failure);
  const bool ofAnAnswer = read.source == FailureSource::httpClient || read.source == FailureSource::apiFailure;
  return ofAnAnswer ? read.status : std::nullopt;
}

bool refusedForGood(const std::exception_ptr& failure) {
  // For example 409 is a refusal for good and leads to a fresh identity, while 503 or no status
  // keeps the old one, so the retry repeats the same create.
  const std::optional<int> status = answerStatus(failure);
  if (!status || *status < 400 || *status > 499) return false;
  return *status != 401 && *status != 408 && *status != 429;
}

SubmitIdentity identityAfter(const SubmitIdentity& identity, const std::exception_ptr& failure) {
  return refusedForGood(failure) ? SubmitIdentity::fresh() : identity;
}

std::string qmSubmitErrorKey(const std::exception_ptr& failure) {
  // Connectivity is tested before any status, so a failure that counts as both reads as offline.
  if (failure && isConnectivityError(failure)) return "qmErrOffline";
  const std::optional<int> status = answerStatus(failure);
  if (status == 400 || status == 422) return "qmErrInvalid";
  if (status == 403) return "qmForbidden";
  return "qmErrSubmit";
}

std::string qmSubmitError(const std::exception_ptr& failure, std::string_view language) {
  return tr(qmSubmitErrorKey(failure), language);
}

}  // namespace app
