/*
 * Reads the authenticator secret from the server's answer and spaces it out for display, leaving
 * the stored secret as it was received.
 */
#include "data/auth/mfa_enrollment_setup.h"

#include <glib.h>

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

std::optional<MfaEnrollmentSetup> MfaEnrollmentSetup::tryParse(const fw::Json& answer) {
  if (!answer.is_object()) return std::nullopt;
  auto secret = fw::json::text(answer, "secret");
  if (secret.empty()) return std::nullopt;
  return MfaEnrollmentSetup{std::move(secret), fw::json::text(answer, "otpauthUrl")};
}

std::string MfaEnrollmentSetup::groupedSecret() const {
  // Counted in characters, so that a group never splits one.
  const bool utf8 = g_utf8_validate(secret.data(), static_cast<gssize>(secret.size()), nullptr);
  std::string grouped;
  std::size_t inGroup = 0;
  for (const char* p = secret.data(); p < secret.data() + secret.size();) {
    // Text that is not valid UTF-8 is stepped byte by byte, since g_utf8_next_char relies on the
    // lead byte and could step past the end.
    const char* next = utf8 ? g_utf8_next_char(p) : p + 1;
    // The blank is put before a fifth character, not after a fourth, so none trails: "ABCDEFGH"
    // gives "ABCD EFGH".
    if (inGroup == 4) {
      grouped += ' ';
      inGroup = 0;
    }
    grouped.append(p, next);
    ++inGroup;
    p = next;
  }
  return grouped;
}

}  // namespace app
