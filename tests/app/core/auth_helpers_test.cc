#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "data/auth/auth_state.h"
#include "data/auth/login_outcome.h"
#include "data/auth/mfa_enrollment_required.h"
#include "data/auth/mfa_enrollment_setup.h"
#include "data/auth/session_failure.h"

using app::LoginOutcome;

namespace {
fw::Json json(const char* text) { return fw::Json::parse(text); }
}  // namespace

TEST(AuthHelpers, LockoutRetryAfterSec) {
  struct Row {
    const char* body;
    std::optional<std::int64_t> expected;
  };
  const std::vector<Row> rows = {
      {R"({"error":"account_locked","retryAfterSec":30})", 30},
      {R"({"error":"account_locked","retryAfterSec":0})", 1},
      {R"({"error":"account_locked","retryAfterSec":-5})", 1},
      {R"({"error":"account_locked","retryAfterSec":"45"})", 45},
      {R"({"error":"account_locked","retryAfterSec":" 45 "})", 45},
      {R"({"error":"account_locked","retryAfterSec":"4.5"})", 1},
      {R"({"error":"account_locked","retryAfterSec":59.99})", 59},
      {R"({"error":"account_locked","retryAfterSec":0.4})", 1},
      {R"({"error":"account_locked","retryAfterSec":null})", 1},
      {R"({"error":"account_locked","retryAfterSec":true})", 1},
      {R"({"error":"account_locked"})", 1},
      {R"({"error":"rate_limited","retryAfterSec":30})", std::nullopt},
      {R"({"retryAfterSec":30})", std::nullopt},
      {R"(["account_locked"])", std::nullopt},
      {"null", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(app::lockoutRetryAfterSec(json(row.body)), row.expected) << row.body;
}

TEST(AuthHelpers, MfaReasonAndWeakPasswordKeys) {
  EXPECT_EQ(app::mfaReasonKey(std::string("company_policy")), "isoMfaReasonPolicy");
  EXPECT_EQ(app::mfaReasonKey(std::string("admin_role")), "isoMfaReasonAdmin");
  EXPECT_EQ(app::mfaReasonKey(std::nullopt), "isoMfaReasonAdmin");

  struct Row {
    const char* body;
    std::optional<std::string> expected;
  };
  const std::vector<Row> rows = {
      {R"({"error":"weak_password","reason":"common"})", "isoPwCommon"},
      {R"({"error":"weak_password","reason":"too_long"})", "isoPwTooLong"},
      {R"({"error":"weak_password","reason":"too_short"})", "isoPwTooShort"},
      {R"({"error":"weak_password"})", "isoPwTooShort"},
      {R"({"error":"weak_password","reason":5})", "isoPwTooShort"},
      {R"({"error":"other","reason":"common"})", std::nullopt},
      {"[]", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(app::weakPasswordKey(json(row.body)), row.expected) << row.body;
}

TEST(AuthHelpers, FillCountReplacesEveryPlaceholder) {
  EXPECT_EQ(app::fillCount("Try again in {n} seconds.", 45), "Try again in 45 seconds.");
  EXPECT_EQ(app::fillCount("{n}/{n}{n", 7), "7/7{n");
  EXPECT_EQ(app::fillCount("no placeholder", 3), "no placeholder");
  EXPECT_EQ(app::fillCount("{n}", -2), "-2");
}

TEST(AuthHelpers, EnrollmentRequiredOnlyWithTrueAndAToken) {
  struct Row {
    const char* answer;
    std::optional<app::MfaEnrollmentRequired> expected;
  };
  const std::vector<Row> rows = {
      {R"({"mfaEnrollmentRequired":true,"enrollmentToken":"e","reason":"company_policy"})",
       app::MfaEnrollmentRequired{"e", "company_policy"}},
      {R"({"mfaEnrollmentRequired":true,"enrollmentToken":"e","reason":1})", app::MfaEnrollmentRequired{"e", {}}},
      {R"({"mfaEnrollmentRequired":"true","enrollmentToken":"e"})", std::nullopt},
      {R"({"mfaEnrollmentRequired":true,"enrollmentToken":""})", std::nullopt},
      {R"({"mfaEnrollmentRequired":true,"enrollmentToken":12})", std::nullopt},
      {R"({"mfaEnrollmentRequired":false,"enrollmentToken":"e"})", std::nullopt},
      {R"("mfaEnrollmentRequired")", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(app::MfaEnrollmentRequired::tryParse(json(row.answer)), row.expected) << row.answer;
}

TEST(AuthHelpers, EnrollmentSetupAndItsGroupedSecret) {
  EXPECT_EQ(app::MfaEnrollmentSetup::tryParse(json(R"({"secret":"ABCD"})")), (app::MfaEnrollmentSetup{"ABCD", ""}));
  EXPECT_EQ(app::MfaEnrollmentSetup::tryParse(json(R"({"secret":1234,"otpauthUrl":"otpauth://x"})")),
            (app::MfaEnrollmentSetup{"1234", "otpauth://x"}));
  EXPECT_EQ(app::MfaEnrollmentSetup::tryParse(json(R"({"secret":""})")), std::nullopt);
  EXPECT_EQ(app::MfaEnrollmentSetup::tryParse(json(R"({"otpauthUrl":"otpauth://x"})")), std::nullopt);

  struct Row {
    const char* secret;
    const char* grouped;
  };
  const std::vector<Row> rows = {
      {"ABCDEFGHIJ", "ABCD EFGH IJ"}, {"ABCDEFGH", "ABCD EFGH"}, {"ABC", "ABC"}, {"", ""},
      {"ÀÉÎÕÜABCD", "ÀÉÎÕ ÜABC D"},  // characters, not bytes
  };
  for (const auto& row : rows) EXPECT_EQ((app::MfaEnrollmentSetup{row.secret, ""}.groupedSecret()), row.grouped);
}

TEST(AuthHelpers, StatesAndOutcomes) {
  EXPECT_EQ(app::toString(app::AuthStatus::unknown), "AuthStatus.unknown");
  EXPECT_EQ(app::toString(app::AuthStatus::unauthenticated), "AuthStatus.unauthenticated");
  EXPECT_EQ(app::toString(app::AuthStatus::authenticated), "AuthStatus.authenticated");
  EXPECT_EQ(app::AuthState::initial().status, app::AuthStatus::unknown);
  EXPECT_EQ(app::AuthState::signedOut(), (app::AuthState{app::AuthStatus::unauthenticated, {}, {}, {}}));
  EXPECT_NE(app::AuthState::signedIn("a", {}, {}), app::AuthState::signedIn("b", {}, {}));

  EXPECT_TRUE(LoginOutcome::success().isSuccess());
  LoginOutcome challenge;
  challenge.challengeToken = "c";
  LoginOutcome enrollment;
  enrollment.enrollment = app::MfaEnrollmentRequired{"e", {}};
  LoginOutcome requested;
  requested.accessRequested = true;
  LoginOutcome locked;
  locked.retryAfterSec = 3;
  locked.error = "Too many attempts. Try again later.";
  for (const auto* o : {&challenge, &enrollment, &requested, &locked}) EXPECT_FALSE(o->isSuccess());

  LoginOutcome failed = LoginOutcome::failed("authErrBadCode");
  EXPECT_EQ(failed.errorKey, "authErrBadCode");
  EXPECT_EQ(failed.error, "Invalid or expired code. Try again.");
  EXPECT_FALSE(failed.accessRequested);
  EXPECT_FALSE(failed.retryAfterSec || failed.challengeToken || failed.enrollment || failed.accessStatus ||
               failed.retryAfter);
}
