/*
 * Checks how the administration models read JSON replies and what they derive from them, from
 * labels and display names to query parameters and plural summaries. The reading tests pass a
 * short literal through parse and a fromJson, then compare fields and methods; the others fill a
 * query or role directly. Each test builds its own data, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "data/admin/access_request.h"
#include "data/admin/admin_user.h"
#include "data/admin/invitation.h"
#include "data/admin/permission_group.h"
#include "data/admin/role_def.h"
#include "data/admin/users_query.h"
#include "data/orgs/org_membership.h"
#include "features/admin/role_card.h"

namespace {

using app::AdminUser;
using app::RoleDef;
using fw::Json;

Json parse(const char* text) { return Json::parse(text); }

// Values of the wrong type are not coerced: the number 1 does not make a system role, and the text
// "false" leaves the role active. The permission list drops the empty text and the number.
TEST(RoleDefReading, EachMemberFollowsItsRule) {
  const RoleDef role = RoleDef::fromJson(parse(R"({"id":7,"code":"driver","nameEn":"Driver","description":"  ",
    "isSystem":1,"isActive":"false","permissions":["users.read","",42,"roles.read"],"memberCount":3.7})"));
  EXPECT_EQ(role.id, "7");
  EXPECT_EQ(role.code, "driver");
  EXPECT_FALSE(role.description.has_value());
  EXPECT_FALSE(role.isSystem);
  EXPECT_TRUE(role.isActive);
  EXPECT_EQ(role.permissions, (std::vector<std::string>{"users.read", "roles.read"}));
  EXPECT_EQ(role.memberCount, 3);

  struct Case {
    const char* json;
    bool active;
    bool system;
    std::int64_t members;
  };
  // Fractions are cut toward zero, so -2.9 gives -2, and the text "3" counts as 0. An array in
  // place of an object yields the defaults instead of an error.
  const std::vector<Case> cases = {
      {R"({"isActive":false,"isSystem":true,"memberCount":"3"})", false, true, 0},
      {R"({"isActive":null,"memberCount":-2.9})", true, false, -2},
      {R"([1,2])", true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const RoleDef r = RoleDef::fromJson(parse(c.json));
    EXPECT_EQ(r.isActive, c.active);
    EXPECT_EQ(r.isSystem, c.system);
    EXPECT_EQ(r.memberCount, c.members);
  }
}

// A blank French role name falls to the code although an English name exists, while a blank French
// group label falls to the English one. Without Arabic text, the group shows its resource and the
// permission its code. The unknown "de" reads English.
TEST(CatalogueLabels, PickByLanguageWithTheirFallbacks) {
  const RoleDef role =
      RoleDef::fromJson(parse(R"({"code":"planner","nameAr":"مخطط","nameFr":"  ","nameEn":"Planner"})"));
  const auto group = app::PermissionGroup::fromJson(parse(R"({"resource":"users","labelAr":"","labelFr":" ",
    "labelEn":"Users","permissions":[{"code":"users.read","labelFr":"Lire","labelEn":"Read","action":"read"},"x"]})"));
  struct Case {
    const char* language;
    std::string role, group, permission;
  };
  const std::vector<Case> cases = {
      {"ar", "مخطط", "users", "users.read"},
      {"fr", "planner", "Users", "Lire"},
      {"en", "Planner", "Users", "Read"},
      {"de", "Planner", "Users", "Read"},
  };
  // Stops the test before permissions[0] is read from an empty list; the stray "x" must not count.
  ASSERT_EQ(group.permissions.size(), 1u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(role.label(c.language), c.role);
    EXPECT_EQ(group.label(c.language), c.group);
    EXPECT_EQ(group.permissions[0].label(c.language), c.permission);
  }
}

// An invitation or access request without a status is pending, an account or membership active.
// The entry "skip", not being an object, is dropped.
TEST(StatusDefaults, MissingStatusesReadAsTheirDefaults) {
  EXPECT_EQ(app::Invitation::fromJson(parse(R"({"id":"i"})")).status, "pending");
  EXPECT_TRUE(app::Invitation::fromJson(parse(R"({})")).isPending());
  EXPECT_FALSE(app::Invitation::fromJson(parse(R"({"status":"revoked"})")).isPending());
  EXPECT_EQ(app::AccessRequest::fromJson(parse(R"({})")).status, "pending");
  const AdminUser user = AdminUser::fromJson(parse(R"({"memberships":[{"orgId":"o1"},"skip"]})"));
  EXPECT_EQ(user.accountStatus, "active");
  ASSERT_EQ(user.memberships.size(), 1u);
  EXPECT_EQ(user.memberships[0].status, "active");
}

// With a display name of spaces, title() turns to the e-mail. The number 5 is not taken as a time.
TEST(AccessRequestReading, BlankOptionalTextsAreAbsent) {
  const auto request = app::AccessRequest::fromJson(
      parse(R"({"id":"r1","email":"a@b.dz","displayName":"   ","note":" hi ","createdAt":5})"));
  EXPECT_FALSE(request.displayName.has_value());
  EXPECT_EQ(request.title(), "a@b.dz");
  EXPECT_EQ(request.note, " hi ");  // kept untrimmed
  EXPECT_FALSE(request.createdAt.has_value());
}

TEST(AdminUserDerived, DisplayNamePlatformAdminAndRoles) {
  struct Case {
    const char* json;
    std::string displayName;
    bool platformAdmin;
  };
  // The names are joined and only the ends trimmed, so the space after "Amel" stays beside the
  // joining one. The platform role counts from the role list or the legacy field.
  const std::vector<Case> cases = {
      {R"({"email":"e@x.dz","lastName":"Haddad"})", "Haddad", false},
      {R"({"email":"e@x.dz","firstName":" Amel ","lastName":"Haddad"})", "Amel  Haddad", false},
      {R"({"email":"e@x.dz","firstName":"  "})", "e@x.dz", false},
      {R"({"email":"e@x.dz","memberships":[{"orgId":"o2","roles":["platform_admin"]}]})", "e@x.dz", true},
      {R"({"email":"e@x.dz","memberships":[{"orgId":"o2","legacyRole":"platform_admin"}]})", "e@x.dz", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const AdminUser user = AdminUser::fromJson(parse(c.json));
    EXPECT_EQ(user.displayName(), c.displayName);
    EXPECT_EQ(user.isPlatformAdmin(), c.platformAdmin);
  }
  // Of two memberships in one organisation the first decides; their roles are not merged. An
  // unknown organisation gives an empty role list but a null membership.
  const AdminUser user = AdminUser::fromJson(parse(
      R"({"memberships":[{"orgId":"o1","roles":["driver"]},{"orgId":"o1","roles":["planner"]},{"orgId":"o2"}]})"));
  EXPECT_EQ(user.rolesIn("o1"), (std::vector<std::string>{"driver"}));
  EXPECT_TRUE(user.rolesIn("o2").empty());
  EXPECT_TRUE(user.rolesIn("o3").empty());
  EXPECT_EQ(user.membershipIn("o3"), nullptr);
}

TEST(UsersQueryParameters, SearchTrimmedAndPageSizeAlways25) {
  struct Case {
    app::UsersQuery query;
    fw::QueryParameters expected;
  };
  // A blank search or an unset status is left out rather than sent empty.
  const std::vector<Case> cases = {
      {{"o1", "  ab ", std::nullopt, 1}, {{"orgId", "o1"}, {"search", "ab"}, {"page", "1"}, {"pageSize", "25"}}},
      {{"o1", "   ", "suspended", 3}, {{"orgId", "o1"}, {"status", "suspended"}, {"page", "3"}, {"pageSize", "25"}}},
      {{"o2", "", std::nullopt, 2}, {{"orgId", "o2"}, {"page", "2"}, {"pageSize", "25"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.query.toQuery(), c.expected);
}

TEST(UsersQueryKey, EqualQueriesShareAHashAndAnyFieldTellsThemApart) {
  const app::UsersQuery base{"o1", "ab", "active", 2};
  EXPECT_EQ(base, (app::UsersQuery{"o1", "ab", "active", 2}));
  EXPECT_EQ(std::hash<app::UsersQuery>()(base), std::hash<app::UsersQuery>()(app::UsersQuery{"o1", "ab", "active", 2}));
  const std::vector<app::UsersQuery> others = {
      {"o2", "ab", "active", 2}, {"o1", "ac", "active", 2}, {"o1", "ab", std::nullopt, 2}, {"o1", "ab", "active", 3}};
  for (const auto& other : others) EXPECT_NE(base, other);
}

// The text under "permissions" is no list, so "myPermissions" supplies them, without the repeat
// and the empty text. The organisation takes its id from the entry and its time zone from a
// default.
TEST(OrgMembershipReading, EntryWithoutOrganisationObject) {
  const auto membership = app::OrgMembership::fromJson(parse(R"({"organizationId":"o1","permissions":"users.read",
    "myPermissions":["users.manage","users.manage",""]})"));
  EXPECT_EQ(membership.orgId, "o1");
  EXPECT_EQ(membership.organization.id, "o1");
  EXPECT_EQ(membership.organization.timezone, "Africa/Algiers");
  EXPECT_EQ(membership.permissions, (std::vector<std::string>{"users.manage"}));
}

TEST(RoleCardSummary, CountsTakeTheirLanguagesPluralForm) {
  struct Case {
    std::size_t permissions;
    std::int64_t members;
    const char* language;
    std::string expected;
  };
  // The left-to-right isolate and its closing mark keep each number apart from the Arabic text
  // around it.
  const std::string L = "\u2066", P = "\u2069";
  // French uses the singular for 0, English the plural. Arabic has separate forms for 1, for 2 and
  // for 3 to 10, which the last three rows cover.
  const std::vector<Case> cases = {
      {1, 1, "en", "1 permission · 1 member"},
      {3, 0, "en", "3 permissions · 0 members"},
      {1, 0, "fr", "1 permission · 0 membre"},
      {2, 12, "fr", "2 permissions · 12 membres"},
      {1, 1, "ar", L + "1" + P + " صلاحية · " + L + "1" + P + " عضو"},
      {2, 2, "ar", L + "2" + P + " صلاحيتان · " + L + "2" + P + " عضوان"},
      {3, 10, "ar", L + "3" + P + " صلاحيات · " + L + "10" + P + " أعضاء"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.permissions) + " " + std::to_string(c.members) + " " + c.language);
    app::RoleDef role;
    // The summary counts entries, so repeating one code is enough to reach the wanted number.
    role.permissions.assign(c.permissions, "users.read");
    role.memberCount = c.members;
    EXPECT_EQ(app::RoleCard::summary(role, c.language), c.expected);
  }
}

}  // namespace
