/*
 * Maps a failed password reset to a message key and a flag that is true only when the reset code
 * itself was refused. Failures from outside the HTTP client and offline ones are settled first;
 * the rest go by status and body.
 */
#include "features/auth/reset_failure.h"

#include <glib.h>

#include <memory>

#include "base/api/failure_kind.h"
#include "data/auth/session_failure.h"
#include "json/json_members.h"

namespace app {

namespace {

bool namesTheToken(const fw::Json& body) {
  const auto error = fw::json::optionalString(body, "error");
  if (!error) return false;
  std::unique_ptr<char, decltype(&g_free)> lowered(g_ascii_strdown(error->c_str(), -1), &g_free);
  return std::string(lowered.get()).find("token") != std::string::npos;
}

bool refusesTheCode(int status, const fw::Json& body) {
  if (status == 401 || status == 404 || status == 410) return true;
  return status == 400 && namesTheToken(body);
}

// The order decides: a weak-password answer is recognised before a 400 is searched for "token". A
// 400 whose error is "INVALID_TOKEN" gives "resetErrExpired"; a missing status counts as 0 and, if
// the body names no weak password, ends at "resetErrSave".
ResetFailure ofAnswer(const ClassifiedFailure& failure) {
  const int status = failure.status.value_or(0);
  const fw::Json& body = failure.body;
  if (status == 429) return {"rateLimited", false};
  if (auto weak = weakPasswordKey(body)) return {*weak, false};
  if (refusesTheCode(status, body)) return {"resetErrExpired", true};
  if (status >= 500) return {"authErrServer", false};
  return {"resetErrSave", false};
}

}  // namespace

ResetFailure resetFailureOf(const std::exception_ptr& error) {
  const ClassifiedFailure failure = classifyFailure(error);
  if (failure.source != FailureSource::httpClient) return {"resetErrSave", false};
  if (failure.is(FailureKind::offline)) return {"serverUnreachable", false};
  return ofAnswer(failure);
}

}  // namespace app
