#pragma once

#include <async/task.h>
#include <json/json.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/auth/mfa_enrollment_setup.h"

// The requests of the user's own security page. Passwords, codes and the second factor's
// secret travel only in these bodies and answers: nothing here logs them, and failures
// are the HTTP client's, which name the method and path only.
namespace app {

class KavriApi;

// Shortest and longest new password, in characters.
inline constexpr long kPasswordMinLength = 12;
inline constexpr long kPasswordMaxLength = 200;

// The first rule a new password breaks, checked in this order: fewer than 12 characters
// ("isoPwTooShort"), more than 200 ("isoPwTooLong"), different from its confirmation
// ("pfPwMismatch"). Characters are counted, not bytes, and nothing is trimmed. None when
// it may be sent.
std::optional<std::string> newPasswordProblem(std::string_view password, std::string_view confirmation);

// The request bodies, members in the order the server reads them.
fw::Json changePasswordBody(const std::string& current, const std::string& next);
fw::Json mfaVerifyBody(const std::string& code);  // the code trimmed
fw::Json mfaDisableBody(const std::string& password, const std::string& code);  // the code trimmed

// POST "/auth/change-password".
fw::Task<void> changePassword(std::shared_ptr<KavriApi> api, std::string current, std::string next);
// POST "/auth/mfa/setup": the text of "secret" and "otpauthUrl", empty when missing (an
// empty answer counts as an empty object).
fw::Task<MfaEnrollmentSetup> startMfaSetup(std::shared_ptr<KavriApi> api);
// POST "/auth/mfa/verify-setup".
fw::Task<void> confirmMfaSetup(std::shared_ptr<KavriApi> api, std::string code);
// POST "/auth/mfa/disable".
fw::Task<void> disableMfa(std::shared_ptr<KavriApi> api, std::string password, std::string code);
// DELETE "/auth/sessions/{id}", the id as one path segment (an empty, "." or ".." id is
// refused before anything is sent).
fw::Task<void> revokeSession(std::shared_ptr<KavriApi> api, std::string id);
// POST "/auth/logout-all".
fw::Task<void> logOutEverywhere(std::shared_ptr<KavriApi> api);

}  // namespace app
