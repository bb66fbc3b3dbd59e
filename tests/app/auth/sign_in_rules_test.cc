/*
 * Checks the rules behind the sign-in pages without a window, a server or a moved clock, mostly as
 * tables of inputs and expected results. Failures that a request would throw are built by
 * answered() and transport() and passed as exception pointers, so the classifying functions see
 * what a catch block would hand them. Some tests expect translation keys such as "roleOwner",
 * others the finished sentence in a given language.
 */
#include <glibmm/datetime.h>
#include <glibmm/timezone.h>
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <string>
#include <vector>

#include "base/i18n/tr.h"
#include "base/platform/desktop_device_name.h"
#include "base/time/medium_date.h"
#include "features/auth/enrollment_failure_key.h"
#include "features/auth/login_error_text.h"
#include "features/auth/org_role_key.h"
#include "features/auth/password_strength.h"
#include "features/auth/qr_symbol.h"
#include "features/auth/reset_failure.h"

namespace {

using app::EnrollmentStep;
using app::LoginOutcome;

// The server replied, but with a refusal: the exception carries the response, so the rule under
// test can read both the status and the body. The request path is a filler.
std::exception_ptr answered(int status, std::string body) {
  fw::HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  return std::make_exception_ptr(
      fw::HttpException(fw::HttpErrorKind::badResponse, "status", fw::HttpRequest::post("/auth/x"), response));
}

// No response is attached here, which leaves the error kind as the thing to classify by.
std::exception_ptr transport(fw::HttpErrorKind kind) {
  return std::make_exception_ptr(fw::HttpException(kind, "transport", fw::HttpRequest::post("/auth/x")));
}

app::OrgMembership member(std::string role, std::vector<std::string> roles) {
  app::OrgMembership m;
  m.orgId = "o-1";
  m.role = std::move(role);
  m.roles = std::move(roles);
  return m;
}

}  // namespace

TEST(PasswordStrength, CountsEachKindOfCharacterOnce) {
  struct Row {
    std::string password;
    int strength;
  };
  // One point each for 8 characters, 12 characters, mixed case, a digit and any other character.
  // "Abcdefgh1234" earns 1+1+1+1 = 4, and "Ab1!" earns 3 with no length point. The accented row
  // tells characters from bytes: 8 characters give one length point plus one for "other", while
  // counting its 16 bytes would give 3.
  const std::vector<Row> rows = {
      {"", 0},
      {"abcdefgh", 1},      // eight lower-case letters
      {"abcdefg", 0},       // seven
      {"abcdefghijkl", 2},  // twelve lower-case letters
      {"Abcdefgh1234", 4},  // twelve, mixed case and digits
      {"Abcdefgh123!", 5},  // one digit made a punctuation mark
      {"Ab1!", 3},          // every kind, too short for a length point
      {"ABCDEFGHIJKL", 2},  // upper-case alone earns no mixed-case point
      {"éééééééé", 2},      // eight characters (sixteen bytes), all "other"
      {"Abcdefgh12!", 4},   // eleven characters of every kind
  };
  for (const auto& row : rows) EXPECT_EQ(app::passwordStrength(row.password), row.strength) << row.password;
}

TEST(OrgRoleKey, OwnerAndAdminWinOverMechanicInAnyCase) {
  struct Row {
    std::string role;
    std::vector<std::string> roles;
    std::string key;
  };
  // Names match inside longer words and in any case: "superADMIN" counts as an admin, "Chief
  // Mechanic" as a mechanic. Both the single role and the list are searched, and an owner or admin
  // found in either beats a mechanic found in the other. With no match the key falls back to the
  // manager's.
  const std::vector<Row> rows = {
      {"OWNER", {}, "roleOwner"},
      {"", {"Fleet-Admin"}, "roleOwner"},
      {"mechanic", {"superADMIN"}, "roleOwner"},
      {"Chief Mechanic", {}, "roleMechanic"},
      {"", {"dispatcher", "MECHANIC"}, "roleMechanic"},
      {"", {}, "roleManager"},
      {"manager", {"driver"}, "roleManager"},
  };
  for (const auto& row : rows) EXPECT_EQ(app::orgRoleKey(member(row.role, row.roles)), row.key) << row.role;
}

// A membership that may only look is never called a fleet manager.
TEST(OrgRoleKey, AReadOnlyMembershipSaysSo) {
  struct Row {
    std::string role;
    std::vector<std::string> permissions;
    std::string key;
  };
  // Permissions ending in "read", in any case, make a membership read-only, and a single write
  // permission lifts it to manager. An admin role wins over a read-only list. An empty list does
  // not count as read-only by itself: the table above expects "roleManager" for no role and no
  // permissions.
  const std::vector<Row> rows = {
      {"Viewer", {}, "roleReadOnly"},
      {"", {"vehicles.read", "GPS.Live.Read"}, "roleReadOnly"},
      {"", {"vehicles.read", "vehicles.write"}, "roleManager"},
      {"admin", {"vehicles.read"}, "roleOwner"},
  };
  for (const auto& row : rows) {
    app::OrgMembership m = member(row.role, {});
    m.permissions = row.permissions;
    EXPECT_EQ(app::orgRoleKey(m), row.key) << row.role;
  }
}

TEST(DesktopDeviceName, NamesTheHostOrFallsBack) {
  EXPECT_EQ(app::desktopDeviceNameFor(std::string("atelier-02")), "Zuzozi \u00B7 atelier-02");
  // An empty host name counts as none, so no name ends in a dangling separator.
  EXPECT_EQ(app::desktopDeviceNameFor(std::string("")), "Zuzozi desktop");
  EXPECT_EQ(app::desktopDeviceNameFor(std::nullopt), "Zuzozi desktop");
  EXPECT_EQ(app::desktopDeviceName(), app::desktopDeviceNameFor(std::string(g_get_host_name())));
}

TEST(QrSymbol, EncodesWithFinderPatternsAndGrowsWithTheText) {
  const auto small = app::QrSymbol::encode("tolbrenn://qr/r1");
  ASSERT_EQ(small.width(), 21);  // version 1 holds it at level L
  // The three finder patterns: dark corners with a light ring inside them.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {20, 0}, {0, 20}}) EXPECT_TRUE(small.dark(x, y));
  // A finder pattern is 7 modules wide: (1,1) falls in its light ring and (3,3) in the middle of
  // its dark core.
  EXPECT_FALSE(small.dark(1, 1));
  EXPECT_TRUE(small.dark(3, 3));
  // 200 characters do not fit in the 21-module symbol, so a larger version has to be chosen.
  EXPECT_GT(app::QrSymbol::encode(std::string(200, 'x')).width(), small.width());
  EXPECT_TRUE(app::QrSymbol::encode("").empty());
}

TEST(MediumDate, WeekdayMonthAndDayInEachLanguage) {
  const auto day = Glib::DateTime::create(Glib::TimeZone::create_utc(), 2026, 3, 5, 10, 0, 0);  // a Thursday
  EXPECT_EQ(app::mediumDate(day, "en"), "Thu, Mar 5");
  EXPECT_EQ(app::mediumDate(day, "fr"), "jeu. 5 mars");
  EXPECT_EQ(app::mediumDate(day, "ar"), "الخميس، 5 مارس");
  // A language without a form of its own gets the English one.
  EXPECT_EQ(app::mediumDate(day, "de"), "Thu, Mar 5");
}

TEST(LoginErrorText, LockoutAccessRequestsKeysAndMessages) {
  auto failed = [](const char* key) { return LoginOutcome::failed(key); };
  LoginOutcome locked = failed("authErrTooMany");
  // The number of seconds is what the lockout sentence fills in; the French check below looks for
  // the same 42.
  locked.retryAfterSec = 42;
  LoginOutcome declined;
  declined.accessRequested = true;
  declined.accessStatus = "rejected";
  // A copy that differs only in its date, so the longer sentence in the table can come from
  // nothing but retryAfter.
  LoginOutcome declinedUntil = declined;
  // Noon in the local zone keeps the day at 5 March wherever the test runs.
  declinedUntil.retryAfter = Glib::DateTime::create(Glib::TimeZone::create_local(), 2026, 3, 5, 12, 0, 0);
  LoginOutcome pending;
  pending.accessRequested = true;
  pending.accessStatus = "pending";
  LoginOutcome messageOnly;
  messageOnly.error = "Google sign-in cancelled.";
  struct Row {
    LoginOutcome outcome;
    std::string en;
  };
  const std::vector<Row> rows = {
      {locked, "Too many failed sign-in attempts. Try again in 42 seconds."},
      {declined, "Your access request was declined. The reason was sent to you by email."},
      {declinedUntil,
       "Your access request was declined (the reason was emailed to you). You can ask again after Thu, Mar 5."},
      {pending, "Access request sent. An administrator will approve your account and give it a role."},
      {failed("authErrWrongPassword"), "Wrong email or password. Try again."},
      {messageOnly, "Google sign-in cancelled."},
  };
  for (const auto& row : rows) EXPECT_EQ(app::loginErrorText(row.outcome, "en"), row.en);
  // In the other languages only the filled-in part is compared, so a reworded translation does not
  // break the test.
  EXPECT_NE(app::loginErrorText(locked, "fr").find("42"), std::string::npos);
  EXPECT_NE(app::loginErrorText(declinedUntil, "ar").find("الخميس، 5 مارس"), std::string::npos);
  EXPECT_NE(app::loginErrorText(declinedUntil, "fr").find("jeu. 5 mars"), std::string::npos);
}

TEST(EnrollmentFailureKey, StartAndConfirmationReadA401Differently) {
  struct Row {
    std::exception_ptr failure;
    std::string start;
    std::string confirmation;
  };
  // At the start a 401 means that the session has expired, whatever these two bodies say. At the
  // confirmation the message decides: "Invalid code" lets the user type another, "Session expired"
  // does not. The last row is no HTTP failure at all and takes the general text.
  const std::vector<Row> rows = {
      {transport(fw::HttpErrorKind::connectionError), "serverUnreachable", "serverUnreachable"},
      {transport(fw::HttpErrorKind::receiveTimeout), "serverUnreachable", "serverUnreachable"},
      {answered(401, R"({"message":"Invalid code"})"), "isoMfaEnrollExpired", "isoMfaEnrollBadCode"},
      {answered(401, R"({"message":"Session expired"})"), "isoMfaEnrollExpired", "isoMfaEnrollExpired"},
      {answered(409, "{}"), "isoMfaEnrollAlready", "isoMfaEnrollAlready"},
      {answered(429, "{}"), "rateLimited", "rateLimited"},
      {answered(500, "{}"), "isoMfaEnrollFailed", "isoMfaEnrollFailed"},
      {std::make_exception_ptr(std::logic_error("bad enroll/start response")), "isoMfaEnrollFailed",
       "isoMfaEnrollFailed"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(app::enrollmentFailureKey(row.failure, EnrollmentStep::start), row.start);
    EXPECT_EQ(app::enrollmentFailureKey(row.failure, EnrollmentStep::confirmation), row.confirmation);
  }
}

// Only a refusal of the code marks the link expired; a server or connection failure keeps
// the code for another try with a text of its own.
TEST(ResetFailure, OnlyARefusedCodeExpiresTheLink) {
  struct Row {
    std::exception_ptr failure;
    app::ResetFailure expected;
  };
  // The status outranks the body where the server is busy or broken: 429 and 500 keep the link
  // alive even with "invalid_token" inside. A weak password is told by its reason, and without one
  // it reads as too short. The error code matches in any case, as "TOKEN_EXPIRED" shows. A plain
  // 400 or 403 says nothing about the code, so the link stays usable.
  const std::vector<Row> rows = {
      {transport(fw::HttpErrorKind::connectionError), {"serverUnreachable", false}},
      {transport(fw::HttpErrorKind::connectionTimeout), {"serverUnreachable", false}},
      {answered(429, R"({"error":"invalid_token"})"), {"rateLimited", false}},
      {answered(400, R"({"error":"weak_password","reason":"common"})"), {"isoPwCommon", false}},
      {answered(400, R"({"error":"weak_password","reason":"too_long"})"), {"isoPwTooLong", false}},
      {answered(422, R"({"error":"weak_password"})"), {"isoPwTooShort", false}},
      {answered(400, R"({"error":"invalid_token"})"), {"resetErrExpired", true}},
      {answered(400, R"({"error":"TOKEN_EXPIRED"})"), {"resetErrExpired", true}},
      {answered(401, "{}"), {"resetErrExpired", true}},
      {answered(404, R"({"error":"not_found"})"), {"resetErrExpired", true}},
      {answered(410, R"({"error":"token_used"})"), {"resetErrExpired", true}},
      {answered(400, R"({"error":"bad_request"})"), {"resetErrSave", false}},
      {answered(403, "{}"), {"resetErrSave", false}},
      {answered(500, R"({"error":"invalid_token"})"), {"authErrServer", false}},
      {answered(503, ""), {"authErrServer", false}},
      {std::make_exception_ptr(std::runtime_error("odd")), {"resetErrSave", false}},
  };
  // Rows are named by index because an exception pointer has nothing to print and several rows
  // expect the same key.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto got = app::resetFailureOf(rows[i].failure);
    EXPECT_EQ(got.key, rows[i].expected.key) << "row " << i;
    EXPECT_EQ(got.linkExpired, rows[i].expected.linkExpired) << "row " << i;
  }
}
