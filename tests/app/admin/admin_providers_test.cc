/*
 * Drives the administration providers through a real container against a loopback server and
 * checks what they give to different callers. The first test signs one administrator in, listens
 * to three lists, signs out and signs a second one in, while the server picks its answers by
 * bearer token. The other tests skip the login and override the memberships provider with a fixed
 * value, so the outcome follows from the roles and permissions given. Server routes and overrides
 * must be in place before the container or controller is first asked for.
 */
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <state/state.h>
#include <support/loopback_server.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "data/admin/admin_providers.h"
#include "data/orgs/org_providers.h"

namespace {

using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;

// A request without the header gives an empty string, which matches neither token, so the handlers
// below answer it as the second administrator.
std::string bearerOf(const RecordedRequest& r) { return r.header("Authorization").value_or(""); }

// Two administrators of the same organisation, each with data of their own on the server.
class AdministratorSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    h_.server.on("POST", "/api/v1/auth/login", [](const RecordedRequest& r) {
      // Searches the raw body, so an email without "first@" gets the second administrator's
      // tokens.
      const bool first = r.body.find("first@") != std::string::npos;
      return LoopbackReply::json(200, first ? R"({"accessToken":"token-a","refreshToken":"refresh-a"})"
                                            : R"({"accessToken":"token-b","refreshToken":"refresh-b"})");
    });
    // Both users get the same organisation and permissions. Providers keyed by "o1" therefore have
    // equal keys in both sessions, and a value left over from the first would show up under the
    // second.
    h_.server.on("GET", "/api/v1/me", [](const RecordedRequest& r) {
      const bool first = bearerOf(r) == "Bearer token-a";
      const std::string id = first ? "ua" : "ub";
      return LoopbackReply::json(200, R"({"user":{"id":")" + id + R"(","email":")" + (first ? "first" : "second") +
                                          R"(@x.dz"},"memberships":[{"orgId":"o1","roles":["company_admin"],)" +
                                          R"("permissions":["users.manage","users.read"]}]})");
    });
    h_.server.on("GET", "/api/v1/admin/access-requests", [](const RecordedRequest& r) {
      const bool first = bearerOf(r) == "Bearer token-a";
      return LoopbackReply::json(200, first ? R"({"requests":[{"id":"seen-by-a"}],"pendingCount":1})"
                                            : R"({"requests":[{"id":"seen-by-b"}],"pendingCount":2})");
    });
    // The second administrator has no invitations, so the test can also tell a freshly loaded
    // empty list from a stale one holding "inv-a".
    h_.server.on("GET", "/api/v1/invitations", [](const RecordedRequest& r) {
      const bool first = bearerOf(r) == "Bearer token-a";
      return LoopbackReply::json(200, first ? R"({"invitations":[{"id":"inv-a"}]})" : R"({"invitations":[]})");
    });
    h_.server.on("GET", "/api/v1/users", [](const RecordedRequest& r) {
      const bool first = bearerOf(r) == "Bearer token-a";
      return LoopbackReply::json(200, first ? R"({"users":[{"id":"user-a"}]})" : R"({"users":[{"id":"user-b"}]})");
    });
    // Answers the remaining calls with an empty object. The specific routes above have to win over
    // this wildcard, or no list would carry an id.
    h_.server.on("*", "/api/v1/*", LoopbackReply::json(200, "{}"));
  }

  // Blocks until the login has finished, so the session is in place on return. The helper returns
  // void because ASSERT_TRUE needs that.
  void signIn(const std::string& email) {
    auto outcome = fw::runSync(h_.controller()->login(email, "pw"));
    ASSERT_TRUE(outcome.isSuccess());
  }

  apptest::AuthHarness h_;
};

// The listeners append ids instead of replacing them, so the vectors hold a history. Old data that
// appears briefly after the switch and is then replaced is still caught.
TEST_F(AdministratorSwitch, TheNextAdministratorSeesNoneOfThePreviousOnesData) {
  signIn("first@x.dz");
  auto& container = h_.container();
  // The same query is used in both sessions, so the second administrator asks for exactly the page
  // the first one had loaded.
  const app::UsersQuery firstPage{"o1", "", std::nullopt, 1};
  std::vector<std::string> requestIds, invitationIds, userIds;
  auto requests = container.listen(
      app::adminAccessRequestsProvider("pending"),
      [&](const auto&, const fw::AsyncValue<app::AccessRequestPage>& next) {
        // Loading and error states have no value and add nothing to the history.
        if (auto page = next.valueOrNull())
          for (const auto& r : page->requests) requestIds.push_back(r.id);
      },
      true);
  auto invitations = container.listen(
      app::adminInvitationsProvider("o1"),
      [&](const auto&, const fw::AsyncValue<std::vector<app::Invitation>>& next) {
        if (auto list = next.valueOrNull())
          for (const auto& i : *list) invitationIds.push_back(i.id);
      },
      true);
  auto users = container.listen(
      app::adminUsersPageProvider(firstPage),
      [&](const auto&, const fw::AsyncValue<std::vector<app::AdminUser>>& next) {
        if (auto list = next.valueOrNull())
          for (const auto& u : *list) userIds.push_back(u.id);
      },
      true);
  // All three lists must have arrived before the sign-out. Otherwise there would be no earlier
  // data to leak and the checks after the switch would prove nothing.
  ASSERT_TRUE(
      LoopbackServer::waitUntil([&] { return !requestIds.empty() && !invitationIds.empty() && !userIds.empty(); }));
  EXPECT_EQ(requestIds, std::vector<std::string>{"seen-by-a"});

  fw::runSync(h_.controller()->logout());
  // Cleared after the sign-out has finished, so what the vectors hold from here on was emitted
  // later.
  requestIds.clear();
  invitationIds.clear();
  userIds.clear();
  // The old value must be gone at once, not kept on show until a reload replaces it.
  EXPECT_FALSE(container.read(app::adminAccessRequestsProvider("pending")).hasValue());
  EXPECT_FALSE(container.read(app::adminInvitationsProvider("o1")).hasValue());
  signIn("second@x.dz");
  // Waits for the second administrator's own ids, since a stale list that is merely non-empty must
  // not end the wait.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] {
    auto page = container.read(app::adminAccessRequestsProvider("pending")).valueOrNull();
    auto list = container.read(app::adminUsersPageProvider(firstPage)).valueOrNull();
    return page && !page->requests.empty() && page->requests[0].id == "seen-by-b" && list && !list->empty() &&
           (*list)[0].id == "user-b";
  }));
  // These loops also pass on empty vectors; the wait above is what proves that the new rows
  // arrived.
  for (const auto& id : requestIds) EXPECT_NE(id, "seen-by-a");
  for (const auto& id : userIds) EXPECT_NE(id, "user-a");
  EXPECT_TRUE(std::find(invitationIds.begin(), invitationIds.end(), "inv-a") == invitationIds.end());
  // The expected list is empty, so the wait can look for no id and takes the presence of a value
  // instead.
  ASSERT_TRUE(
      LoopbackServer::waitUntil([&] { return container.read(app::adminInvitationsProvider("o1")).hasValue(); }));
  EXPECT_TRUE(container.read(app::adminInvitationsProvider("o1")).requireValue().empty());
}

app::OrgMembership membership(std::vector<std::string> roles, std::vector<std::string> permissions) {
  app::OrgMembership m;
  m.orgId = "o1";
  m.organization.id = "o1";
  m.roles = std::move(roles);
  m.permissions = std::move(permissions);
  return m;
}

// Either "companies.manage" or the platform_admin role makes a platform administrator, who may
// also review. Without them, "users.manage" or "users.requests.review" grants review alone, and
// "users.read" grants neither.
TEST(CallerStanding, PlatformRoleAndReviewRight) {
  struct Case {
    const char* name;
    // Nullopt stands for memberships that are still loading, not for a caller who has none.
    std::optional<app::OrgMembership> member;
    bool platform, review;
  };
  const std::vector<Case> cases = {
      {"loading", std::nullopt, false, false},
      {"companies.manage only", membership({}, {"companies.manage"}), true, true},
      {"platform role only", membership({"platform_admin"}, {}), true, true},
      {"manager", membership({}, {"users.manage"}), false, true},
      {"reviewer", membership({}, {"users.requests.review"}), false, true},
      {"reader", membership({}, {"users.read"}), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each case, so that no provider value worked out for the previous caller is
    // read again.
    apptest::AuthHarness h;
    h.extraOverrides.push_back(
        c.member
            ? app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({*c.member}))
            : app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::loading()));
    auto& container = h.container();
    // While memberships load, the providers must answer with no membership and no rights instead
    // of failing.
    EXPECT_EQ(container.read(app::adminActiveMembershipProvider).has_value(), c.member.has_value());
    EXPECT_EQ(container.read(app::callerIsPlatformAdminProvider), c.platform);
    EXPECT_EQ(container.read(app::canReviewAccessProvider), c.review);
  }
}

// "manager" carries a permission the caller may lack, "platform_admin" lists no permissions and so
// differs from "driver" by its code, and "old" is inactive and expected for no caller.
constexpr const char* kRoles =
    R"({"roles":[{"id":"1","code":"driver"},{"id":"2","code":"manager","permissions":["users.manage"]},)"
    R"({"id":"3","code":"platform_admin"},{"id":"4","code":"old","isActive":false}]})";

// A caller is offered roles within their own rights. With "users.manage" that is driver and
// manager; while memberships load, manager drops out too, because its permission is not known to
// be held.
TEST(AssignableRolesProvider, NarrowedForTheCaller) {
  struct Case {
    const char* name;
    std::optional<app::OrgMembership> member;
    std::vector<std::string> codes;
  };
  const std::vector<Case> cases = {
      {"memberships loading", std::nullopt, {"driver"}},
      {"manager", membership({}, {"users.manage"}), {"driver", "manager"}},
      {"platform", membership({"platform_admin"}, {}), {"driver", "manager", "platform_admin"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::AuthHarness h;
    h.storeTokens();
    h.server.on("GET", "/api/v1/roles/assignable", LoopbackReply::json(200, kRoles));
    h.extraOverrides.push_back(
        c.member
            ? app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({*c.member}))
            : app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::loading()));
    auto& container = h.container();
    std::vector<std::string> codes;
    // The listener does nothing itself; it keeps the provider subscribed while the wait polls it
    // through the container.
    auto sub = container.listen(
        app::assignableRolesProvider("o1"), [](const auto&, const auto&) {}, true);
    ASSERT_TRUE(
        LoopbackServer::waitUntil([&] { return container.read(app::assignableRolesProvider("o1")).hasValue(); }));
    for (const auto& role : container.read(app::assignableRolesProvider("o1")).requireValue())
      codes.push_back(role.code);
    // Compares order as well as content: the server's order has to survive the narrowing.
    EXPECT_EQ(codes, c.codes);
  }
}

// A 403 on the full role list must not leave the labels unset: the provider turns to the
// assignable list, which is narrowed for the caller as usual.
TEST(RoleLabelSource, ForbiddenRoleListFallsBackToAssignableRoles) {
  apptest::AuthHarness h;
  h.storeTokens();
  h.server.on("GET", "/api/v1/roles", LoopbackReply::json(403, R"({"message":"Forbidden"})"));
  h.server.on("GET", "/api/v1/roles/assignable", LoopbackReply::json(200, kRoles));
  h.extraOverrides.push_back(app::orgsProvider.overrideWithValue(
      fw::AsyncValue<std::vector<app::OrgMembership>>::data({membership({}, {"users.manage"})})));
  auto& container = h.container();
  // Nullopt means that no labels are known yet, which differs from a known but empty list.
  std::optional<std::vector<app::RoleDef>> labels;
  auto sub = container.listen(
      app::roleLabelSourceProvider("o1"), [&](const auto&, const auto& next) { labels = next; }, true);
  EXPECT_FALSE(labels.has_value());  // while the roles load
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return labels.has_value(); }));
  // Of the four roles in kRoles, platform_admin and the inactive one are left out for this caller,
  // which leaves driver and manager.
  ASSERT_EQ(labels->size(), 2u);
  EXPECT_EQ((*labels)[0].code, "driver");
}

}  // namespace
