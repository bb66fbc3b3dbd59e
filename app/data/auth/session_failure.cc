/*
 * Turns a failed HTTP request into a LoginOutcome. sessionFailure combines the status with the
 * "error" code of the body, which failureBody reads as JSON, and the order of its tests decides
 * which message wins. A 429 also goes through lockoutRetryAfterSec, which tells a locked account
 * from plain throttling. The helpers for weak passwords, second-factor reasons and counts stand
 * apart from that path.
 */
#include "data/auth/session_failure.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <text/filled_text.h>

#include "base/api/answer_json.h"
#include "base/api/api_failure.h"
#include "json/json_members.h"
#include "json/json_text.h"

namespace app {

namespace {

bool hasError(const fw::Json& body, std::string_view code) {
  auto error = fw::json::optionalString(body, "error");
  return error && *error == code;
}

// A whole number in decimal, with an optional sign and surrounding blanks.
std::optional<std::int64_t> integerText(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.remove_suffix(1);
  // std::from_chars accepts a leading minus but no plus, so the plus is taken off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "30s" stops at the "s" and gives none. A number too large for
  // 64 bits is reported through ec.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> secondsOf(const fw::Json& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : static_cast<std::int64_t>(u);
  }
  if (value.is_number_float()) {
    // Fractions are cut toward zero, so 2.9 gives 2. The limits stay just inside the 64-bit range,
    // because converting a double beyond it is undefined behaviour.
    double d = std::trunc(value.get<double>());
    if (!std::isfinite(d) || d > 9.2e18 || d < -9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  if (value.is_null()) return std::nullopt;
  return integerText(fw::textOf(value));
}

}  // namespace

fw::Json failureBody(const fw::HttpException& failure) {
  const auto* response = failure.response();
  if (!response) return nullptr;
  return answerJsonOrNull(*response);
}

std::optional<std::int64_t> lockoutRetryAfterSec(const fw::Json& body) {
  // Passing this check also means that the body is an object, which the search for a member below
  // relies on.
  if (!hasError(body, "account_locked")) return std::nullopt;
  auto it = body.find("retryAfterSec");
  std::optional<std::int64_t> seconds = it == body.end() ? std::nullopt : secondsOf(*it);
  // A wait of 0, a negative one or an unreadable one becomes 1; 0.5 is first cut to 0 and so gives
  // 1 too.
  return seconds && *seconds >= 1 ? *seconds : 1;
}

std::string mfaReasonKey(const std::optional<std::string>& reason) {
  // An absent reason compares unequal to the text, so it takes the administrator's key without a
  // separate test.
  return reason == "company_policy" ? "isoMfaReasonPolicy" : "isoMfaReasonAdmin";
}

std::optional<std::string> weakPasswordKey(const fw::Json& body) {
  if (!hasError(body, "weak_password")) return std::nullopt;
  auto reason = fw::json::optionalString(body, "reason");
  if (reason == "common") return "isoPwCommon";
  if (reason == "too_long") return "isoPwTooLong";
  // Also reached when the reason is absent or unknown, so a weak password always gets a key.
  return "isoPwTooShort";
}

std::string fillCount(std::string_view text, std::int64_t n) {
  return fw::filled(text, "{n}", std::to_string(n));
}

LoginOutcome sessionFailure(const fw::HttpException& failure, std::string_view fallbackKey) {
  if (isConnectivityError(failure)) return LoginOutcome::failed("authErrOffline");
  const auto status = failure.statusCode();
  const fw::Json body = failureBody(failure);
  // Both specific 403 codes must be tested before the general 401 and 403 rule below, which would
  // otherwise hide them behind the fallback key.
  if (status == 403 && hasError(body, "desktop_not_allowed")) return LoginOutcome::failed("authErrDesktopNotAllowed");
  if (status == 403 && hasError(body, "wrong_client_app")) return LoginOutcome::failed("authErrWrongApp");
  if (status == 400) return LoginOutcome::failed("authErrFormat");
  if (status == 401 || status == 403) return LoginOutcome::failed(fallbackKey);
  if (status == 429) {
    auto seconds = lockoutRetryAfterSec(body);
    if (!seconds) return LoginOutcome::failed("authErrTooMany");
    // Filled by hand because the wait has to travel with the error. The error text keeps isSuccess
    // false, while errorKey stays unset, so a lockout is told apart by retryAfterSec.
    LoginOutcome locked;
    locked.retryAfterSec = *seconds;
    locked.error = "Too many attempts. Try again later.";
    return locked;
  }
  if (status == 503) return LoginOutcome::failed("authErrGoogleDisabled");
  return LoginOutcome::failed("authErrServer");
}

}  // namespace app
