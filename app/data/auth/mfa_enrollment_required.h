#pragma once

#include <json/json.h>

#include <optional>
#include <string>

namespace app {

// The server's demand that the user first sets up a second factor.
struct MfaEnrollmentRequired {
  std::string enrollmentToken;
  std::optional<std::string> reason;

  // One when the answer is an object whose "mfaEnrollmentRequired" is true and whose
  // "enrollmentToken" is non-empty text; "reason" is kept when it is text.
  static std::optional<MfaEnrollmentRequired> tryParse(const fw::Json& answer);

  bool operator==(const MfaEnrollmentRequired&) const = default;
};

}  // namespace app
