#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/auth/mfa_enrollment_required.h"

namespace app {

// The result of one sign-in step: a success, a further step the server asks for (a
// second-factor code, a first enrolment), an account that waits for an administrator, a
// lockout, or a failure with its message key.
struct LoginOutcome {
  bool accessRequested = false;  // Google sign-in only
  std::optional<MfaEnrollmentRequired> enrollment;
  std::optional<std::int64_t> retryAfterSec;
  std::optional<std::string> error;     // in English
  std::optional<std::string> errorKey;  // the translation key of the failure
  std::optional<std::string> challengeToken;
  std::optional<std::string> accessStatus;  // as the server gave it
  std::optional<Glib::DateTime> retryAfter;

  // No error, challenge or enrolment, and no pending access request.
  bool isSuccess() const { return !error && !challengeToken && !enrollment && !accessRequested; }

  static LoginOutcome success() { return {}; }
  // `error` is the English text of `key`, `errorKey` the key; nothing else is set.
  static LoginOutcome failed(std::string_view key);
};

}  // namespace app
