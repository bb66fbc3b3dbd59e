#pragma once

#include <http/http_exception.h>
#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/auth/login_outcome.h"

// Pure helpers that turn the server's refusals into message keys.
namespace app {

// The answer's body of a failed request as JSON; null when there was no answer or its
// body is not JSON.
fw::Json failureBody(const fw::HttpException& failure);

// For a body {"error": "account_locked", ...}: its "retryAfterSec" as whole seconds, at
// least 1, and 1 when it is absent or unreadable; none for any other body.
std::optional<std::int64_t> lockoutRetryAfterSec(const fw::Json& body);

// "isoMfaReasonPolicy" for "company_policy", "isoMfaReasonAdmin" for anything else.
std::string mfaReasonKey(const std::optional<std::string>& reason);

// For a body {"error": "weak_password", "reason": ...}: the key of the password rule that
// was broken; none for any other body.
std::optional<std::string> weakPasswordKey(const fw::Json& body);

// The template with every "{n}" replaced by the decimal form of n.
std::string fillCount(std::string_view text, std::int64_t n);

// The outcome of a sign-in step that the HTTP client failed, first matching rule wins:
// offline, desktop not allowed, wrong client app, bad format, `fallbackKey` for another
// 401 or 403, lockout or too many attempts for 429, Google disabled for 503, else a
// server problem.
LoginOutcome sessionFailure(const fw::HttpException& failure, std::string_view fallbackKey);

}  // namespace app
