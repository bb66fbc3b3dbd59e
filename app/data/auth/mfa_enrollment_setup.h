#pragma once

#include <json/json.h>

#include <optional>
#include <string>

namespace app {

// What the authenticator app needs to set up the second factor.
struct MfaEnrollmentSetup {
  std::string secret;
  std::string otpauthUrl;

  // One when the answer is an object whose "secret", read as text, is non-empty;
  // "otpauthUrl" as text, empty when absent.
  static std::optional<MfaEnrollmentSetup> tryParse(const fw::Json& answer);

  // The secret in groups of four characters from the left, joined by single blanks.
  std::string groupedSecret() const;

  bool operator==(const MfaEnrollmentSetup&) const = default;
};

}  // namespace app
