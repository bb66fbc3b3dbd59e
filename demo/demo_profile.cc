/*
 * Keeps the settings and security of three demonstration accounts in memory and answers the routes
 * that read and change them. The handlers share one Accounts object, so a change through one route
 * shows in the next request to another. The request itself tells which account is meant, except at
 * login, where the email does. The second factor goes in order: setup marks it pending,
 * verify-setup turns it on, and from then on login gives a challenge that mfa/challenge exchanges
 * for tokens.
 */
#include "demo_profile.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "demo_client.h"
#include "demo_common.h"
#include "demo_fleet.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

constexpr const char* kMfaCode = "123456";

// What the demonstration remembers of one account's own settings, for the run.
struct Account {
  // At most one of the two flags is true: setup refuses while the factor is on, and verify-setup
  // clears the pending flag as it sets this one.
  bool mfaEnabled = false;
  bool mfaPending = false;
  // An object from the start, so an account with nothing typed answers an empty object and not
  // null.
  Json details = Json::object();
  std::map<std::string, Json> subscriptions;  // by organisation id
  Json sessions = Json::array();
};

// The ages become times once, when Accounts is built. One row is marked current, and the delete
// and logout-all routes go by that mark. The last row has null for its device, address, agent and
// times, so a reader must accept null there.
Json sessionsOf(const std::string& email) {
  return Json::array({{{"id", "s-here"},
                       {"current", true},
                       {"deviceId", nullptr},
                       {"ipAddress", "127.0.0.1"},
                       {"userAgent", "TOLBRENN desktop"},
                       {"lastUsedAt", isoAgo(30)},
                       {"createdAt", isoAgo(3600)}},
                      {{"id", "s-phone"},
                       {"current", false},
                       {"deviceId", "Pixel 7 · " + email},
                       {"ipAddress", "41.200.12.7"},
                       {"userAgent", "TOLBRENN Android 3.4"},
                       {"lastUsedAt", isoAgo(7200)},
                       {"createdAt", isoAgo(86400 * 6)}},
                      {{"id", "s-tablet"},
                       {"current", false},
                       {"deviceId", nullptr},
                       {"ipAddress", nullptr},
                       {"userAgent", nullptr},
                       {"lastUsedAt", nullptr},
                       {"createdAt", nullptr}}});
}

// Everything is on at the plant; the organisation where the account drives has the
// tracker going offline off.
Json startingSubscriptions(const std::string& orgId) {
  // Outside kOrg, the push row of vehicle.device_offline starts disabled. Six events with two
  // channels give twelve rows, and the email rows start off for every organisation.
  const std::string off = orgId == kOrg ? "" : "vehicle.device_offline";
  Json list = Json::array();
  for (const char* event : {"vehicle.overspeed", "geofence.exit", "geofence.enter", "vehicle.device_offline",
                            "vehicle.document_expiring", "driver.license_expiring"}) {
    list.push_back({{"eventType", event}, {"deliveryChannel", "push"}, {"enabled", event != off}});
    list.push_back({{"eventType", event}, {"deliveryChannel", "email"}, {"enabled", false}});
  }
  return list;
}

struct Accounts {
  Account dispatcher;
  Account administrator;
  // The customer member is declared further down but is already built here: all members are
  // initialised before the constructor's body runs.
  Accounts() {
    dispatcher.details = {{"birthDate", "1985-03-12"},
                          {"address", "12 rue Didouche Mourad, Alger"},
                          {"nationalId", 109850312},
                          {"emergencyName", "Amina Haddad"},
                          {"emergencyPhone", "+213 555 98 76 54"}};
    administrator.details = {{"birthDate", "1979-11-02"},
                             {"address", "5 boulevard Zighoud Youcef, Oran"},
                             {"nationalId", "107911020"},
                             {"emergencyName", "Karim Benali"},
                             {"emergencyPhone", "+213 661 22 33 44"}};
    dispatcher.sessions = sessionsOf("dispatch@demo.test");
    administrator.sessions = sessionsOf("admin@demo.test");
    customer.sessions = sessionsOf("client@demo.test");
  }
  Account customer;  // the portal's customer: no details typed yet
  // The customer is tested first, then the administrator; any other request falls to the
  // dispatcher. The result is a reference, so handlers change the stored account in place.
  Account& of(const RecordedRequest& request) {
    if (isClient(request)) return customer;
    return isAdministrator(request) ? administrator : dispatcher;
  }
  // For login, which picks the account by email. It knows no customer, so login has to answer
  // client addresses before calling it.
  Account& ofEmail(const std::string& email) { return email.rfind("admin", 0) == 0 ? administrator : dispatcher; }
};

// The challenge text itself says which account is signing in, so the second step needs nothing
// stored between the two requests.
constexpr const char* kAdministratorChallenge = "demo-challenge-admin";
constexpr const char* kDispatcherChallenge = "demo-challenge";

// A missing key, null or a value of another type all come back empty, so callers test only for
// that. contains() is false on a body that is not an object, which keeps the indexing from
// throwing.
std::string text(const Json& body, const char* key) {
  return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
}

LoopbackReply refused(int status, const char* error, const char* message) {
  return LoopbackReply::json(status, Json{{"error", error}, {"message", message}}.dump());
}

}  // namespace

void addProfile(testsupport::LoopbackServer& server, const std::string& api) {
  auto accounts = std::make_shared<Accounts>();
  server.on("GET", api + "/me", [accounts](const RecordedRequest& request) {
    if (isClient(request)) return LoopbackReply::json(200, clientMe());
    Json me = memberDocument(isAdministrator(request));
    me["user"]["mfaEnabled"] = accounts->of(request).mfaEnabled;
    return LoopbackReply::json(200, me.dump());
  });
  server.on("GET", api + "/profile/details", [accounts](const RecordedRequest& request) {
    return LoopbackReply::json(200, Json{{"details", accounts->of(request).details}}.dump());
  });
  server.on("PUT", api + "/profile/details", [accounts](const RecordedRequest& request) {
    // A reference, so the loop below writes to the stored account. A key left out keeps its old
    // value, a key sent as null stores null, and keys outside the five are ignored.
    Json& details = accounts->of(request).details;
    const Json body = bodyOf(request);
    for (const char* key : {"birthDate", "address", "nationalId", "emergencyName", "emergencyPhone"})
      if (body.contains(key)) details[key] = body[key];
    return LoopbackReply::json(200, Json{{"details", details}}.dump());
  });
  server.on("GET", api + "/profile/notifications", [accounts](const RecordedRequest& request) {
    const std::string orgId = request.queryValue("orgId").value_or(kOrg);
    auto& stored = accounts->of(request).subscriptions;
    // The first read creates the organisation's rows; the count test keeps a later read from
    // overwriting what was changed.
    if (!stored.count(orgId)) stored[orgId] = startingSubscriptions(orgId);
    return LoopbackReply::json(200, Json{{"subscriptions", stored[orgId]}}.dump());
  });
  server.on("PUT", api + "/profile/notifications", [accounts](const RecordedRequest& request) {
    const Json body = bodyOf(request);
    const std::string orgId =
        body.contains("orgId") && body["orgId"].is_string() ? body["orgId"].get<std::string>() : kOrg;
    // Tested before the store is touched, so a refused request changes nothing.
    if (!body.contains("subscriptions") || !body["subscriptions"].is_array())
      return refused(400, "bad_request", "subscriptions must be a list");
    auto& stored = accounts->of(request).subscriptions;
    if (!stored.count(orgId)) stored[orgId] = startingSubscriptions(orgId);
    // Event and channel must both match, so sending vehicle.overspeed with email leaves its push
    // row alone. A pair with no stored row is dropped without an error, and an entry without
    // "enabled" counts as on.
    for (const Json& sent : body["subscriptions"])
      for (Json& kept : stored[orgId])
        if (kept["eventType"] == sent.value("eventType", "") &&
            kept["deliveryChannel"] == sent.value("deliveryChannel", ""))
          kept["enabled"] = sent.value("enabled", true);
    return LoopbackReply::json(200, Json{{"subscriptions", stored[orgId]}}.dump());
  });
  server.on("GET", api + "/auth/sessions", [accounts](const RecordedRequest& request) {
    return LoopbackReply::json(200, Json{{"sessions", accounts->of(request).sessions}}.dump());
  });
  server.on("DELETE", api + "/auth/sessions/*", [accounts, api](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, api + "/auth/sessions/");
    Json& sessions = accounts->of(request).sessions;
    for (auto row = sessions.begin(); row != sessions.end(); ++row)
      if (!pieces.empty() && row->value("id", "") == pieces.front()) {
        if (row->value("current", false)) return refused(409, "current_session", "Use Log out for this device.");
        // The handler returns right after this, because erase invalidates the iterator the loop
        // would go on with.
        sessions.erase(row);
        return LoopbackReply::json(200, "{}");
      }
    return refused(404, "not_found", "No such session.");
  });
  server.on("POST", api + "/auth/logout-all", [accounts](const RecordedRequest& request) {
    Json& sessions = accounts->of(request).sessions;
    Json kept = Json::array();
    for (const Json& row : sessions)
      if (row.value("current", false)) kept.push_back(row);
    sessions = kept;
    return LoopbackReply::json(200, "{}");
  });
  server.on("POST", api + "/auth/change-password", [](const RecordedRequest& request) {
    const Json body = bodyOf(request);
    if (text(body, "currentPassword").empty()) return refused(401, "wrong_password", "The current password is wrong.");
    const std::string next = text(body, "newPassword");
    // size() counts bytes, not letters. The length is tested first: "password" alone is refused as
    // too_short, while "password2024", at 12 bytes, gets past this line and is refused below as
    // common.
    if (next.size() < 12) return LoopbackReply::json(400, R"({"error":"weak_password","reason":"too_short"})");
    if (next.find("password") != std::string::npos || next.find("123456789") != std::string::npos)
      return LoopbackReply::json(400, R"({"error":"weak_password","reason":"common"})");
    return LoopbackReply::json(200, "{}");
  });
  // A password opens the account at once, or asks for the second factor's code once it is on.
  server.on("POST", api + "/auth/login", [accounts](const RecordedRequest& request) {
    const std::string email = text(bodyOf(request), "email");
    if (email.rfind("client", 0) == 0) return LoopbackReply::json(200, kClientTokens);
    const bool administrator = email.rfind("admin", 0) == 0;
    if (accounts->ofEmail(email).mfaEnabled)
      return LoopbackReply::json(
          200, Json{{"mfaRequired", true},
                    {"challengeToken", administrator ? kAdministratorChallenge : kDispatcherChallenge}}
                   .dump());
    return LoopbackReply::json(200, administrator ? kAdministratorTokens : kDispatcherTokens);
  });
  server.on("POST", api + "/auth/mfa/challenge", [](const RecordedRequest& request) {
    const Json body = bodyOf(request);
    const std::string challenge = text(body, "challengeToken");
    if (challenge != kAdministratorChallenge && challenge != kDispatcherChallenge)
      return refused(401, "invalid_challenge", "Sign in again.");
    if (text(body, "code") != kMfaCode) return refused(401, "invalid_code", "The code is not valid.");
    return LoopbackReply::json(200, challenge == kAdministratorChallenge ? kAdministratorTokens : kDispatcherTokens);
  });
  server.on("POST", api + "/auth/mfa/setup", [accounts](const RecordedRequest& request) {
    Account& account = accounts->of(request);
    if (account.mfaEnabled) return refused(409, "mfa_enabled", "Two-factor authentication is already on.");
    // Only marks the setup as started: login asks for no code until verify-setup succeeds. Asking
    // again while pending is allowed and gives the same answer.
    account.mfaPending = true;
    return LoopbackReply::json(
        200,
        R"({"secret":"JBSWY3DPEHPK3PXP","otpauthUrl":"otpauth://totp/TOLBRENN:demo?secret=JBSWY3DPEHPK3PXP&issuer=TOLBRENN"})");
  });
  server.on("POST", api + "/auth/mfa/verify-setup", [accounts](const RecordedRequest& request) {
    Account& account = accounts->of(request);
    // Makes setup a required first step; since success clears the flag, a second verify-setup gets
    // 409. A wrong code leaves it set, so the user can try again.
    if (!account.mfaPending) return refused(409, "no_setup", "Start the setup first.");
    if (text(bodyOf(request), "code") != kMfaCode) return refused(400, "invalid_code", "The code is not valid.");
    account.mfaPending = false;
    account.mfaEnabled = true;
    return LoopbackReply::json(200, "{}");
  });
  server.on("POST", api + "/auth/mfa/disable", [accounts](const RecordedRequest& request) {
    Account& account = accounts->of(request);
    const Json body = bodyOf(request);
    if (text(body, "password").empty()) return refused(401, "wrong_password", "The password is wrong.");
    if (text(body, "code") != kMfaCode) return refused(400, "invalid_code", "The code is not valid.");
    account.mfaEnabled = false;
    return LoopbackReply::json(200, "{}");
  });
}

}  // namespace demo
