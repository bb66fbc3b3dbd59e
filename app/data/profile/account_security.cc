/*
 * Checks a new password and sends the account security requests: password change, second factor
 * setup, confirmation and removal, and ending sessions. Requests with a body build it first with a
 * plain function and hand it to one shared sender that drops the answer. Only the second factor
 * setup reads its answer, because the secret and the address in it are needed for the next step,
 * the confirmation with a code. The password check is separate: the sending functions do not call
 * it.
 */
#include "data/profile/account_security.h"

#include <glib.h>
#include <http/http_request.h>
#include <json/json_members.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// Counts UTF-8 code points, so "é" in its two-byte form is one. The explicit size is needed
// because a string_view need not end in a zero byte.
long characters(std::string_view text) { return g_utf8_strlen(text.data(), static_cast<gssize>(text.size())); }

// The parameters are taken by value because a coroutine outlives the call that started it;
// references to the caller's strings could dangle.
fw::Task<void> postJson(std::shared_ptr<KavriApi> api, std::string path, fw::Json body) {
  fw::Task<void> sending =
      wire::fetchNothing(std::move(api), fw::HttpRequest::post(std::move(path), fw::HttpBody::json(body)));
  co_await std::move(sending);
}

}  // namespace

std::optional<std::string> newPasswordProblem(std::string_view password, std::string_view confirmation) {
  // Length comes before the comparison, so 11 characters with a different confirmation report
  // "isoPwTooShort", not the mismatch. Exactly 12 and exactly 200 pass.
  const long length = characters(password);
  if (length < kPasswordMinLength) return "isoPwTooShort";
  if (length > kPasswordMaxLength) return "isoPwTooLong";
  if (password != confirmation) return "pfPwMismatch";
  return std::nullopt;
}

fw::Json changePasswordBody(const std::string& current, const std::string& next) {
  fw::Json body = fw::Json::object();
  body["currentPassword"] = current;
  body["newPassword"] = next;
  return body;
}

fw::Json mfaVerifyBody(const std::string& code) {
  fw::Json body = fw::Json::object();
  body["code"] = fw::trimmedText(code);
  return body;
}

fw::Json mfaDisableBody(const std::string& password, const std::string& code) {
  fw::Json body = fw::Json::object();
  // The password goes as typed, since blanks can be part of it; only the code is trimmed.
  body["password"] = password;
  body["code"] = fw::trimmedText(code);
  return body;
}

fw::Task<void> changePassword(std::shared_ptr<KavriApi> api, std::string current, std::string next) {
  return postJson(std::move(api), "/auth/change-password", changePasswordBody(current, next));
}

fw::Task<MfaEnrollmentSetup> startMfaSetup(std::shared_ptr<KavriApi> api) {
  fw::Task<fw::Json> asking = wire::fetchJson(std::move(api), fw::HttpRequest::post("/auth/mfa/setup"));
  const fw::Json answer = co_await std::move(asking);
  co_return MfaEnrollmentSetup{fw::json::text(answer, "secret"), fw::json::text(answer, "otpauthUrl")};
}

fw::Task<void> confirmMfaSetup(std::shared_ptr<KavriApi> api, std::string code) {
  return postJson(std::move(api), "/auth/mfa/verify-setup", mfaVerifyBody(code));
}

fw::Task<void> disableMfa(std::shared_ptr<KavriApi> api, std::string password, std::string code) {
  return postJson(std::move(api), "/auth/mfa/disable", mfaDisableBody(password, code));
}

fw::Task<void> revokeSession(std::shared_ptr<KavriApi> api, std::string id) {
  // The segment is made inside the task, so that a refused id fails it before anything goes.
  const std::string path = requestPath("/auth/sessions/", id);
  fw::Task<void> sending = wire::fetchNothing(std::move(api), fw::HttpRequest::del(path));
  co_await std::move(sending);
}

fw::Task<void> logOutEverywhere(std::shared_ptr<KavriApi> api) {
  return wire::fetchNothing(std::move(api), fw::HttpRequest::post("/auth/logout-all"));
}

}  // namespace app
