/*
 * Reads the server's demand for a second factor from its answer; a demand whose token is missing
 * or empty counts as none, so tryParse never gives an unusable one.
 */
#include "data/auth/mfa_enrollment_required.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

std::optional<MfaEnrollmentRequired> MfaEnrollmentRequired::tryParse(const fw::Json& answer) {
  if (!fw::json::flag(answer, "mfaEnrollmentRequired")) return std::nullopt;
  auto token = fw::json::optionalString(answer, "enrollmentToken");
  if (!token || token->empty()) return std::nullopt;
  return MfaEnrollmentRequired{*token, fw::json::optionalString(answer, "reason")};
}

}  // namespace app
