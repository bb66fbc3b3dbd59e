/*
 * Checks the rules that decide which roles an administrator may grant, which accounts are locked
 * to them, how roles and statuses are labelled, and which drivers are offered for an account.
 * Small helpers build the roles, users and drivers and turn result lists into strings of ids, so
 * one comparison covers both content and order. The rules are called directly, without a screen or
 * server.
 */
#include <gtest/gtest.h>

#include "admin_fixtures.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "base/i18n/tr.h"
#include "data/admin/admin_policy.h"
#include "data/admin/driver_options.h"
#include "data/admin/role_labels.h"

namespace {

using app::RoleDef;
using app::RoleGroupKind;
using app::TargetLock;

RoleDef role(std::string code, std::string id = {}, std::vector<std::string> permissions = {}, bool active = true) {
  RoleDef r;
  r.code = std::move(code);
  // Reads r.code because code has already been moved from. An explicit id tells apart two roles
  // with one code.
  r.id = id.empty() ? r.code : std::move(id);
  r.permissions = std::move(permissions);
  r.isActive = active;
  return r;
}

// Writes each group as its kind and role ids. An empty group would still show as "other[]", so an
// expected empty text means that no group came back.
std::string describe(const std::vector<app::RoleGroup>& groups) {
  std::string text;
  for (const auto& group : groups) {
    text += group.kind == RoleGroupKind::fleet      ? "fleet["
            : group.kind == RoleGroupKind::planning ? "planning["
                                                    : "other[";
    for (const auto& r : group.roles) text += r.id + ",";
    text += "]";
  }
  return text;
}

TEST(GroupRolesByApp, SectionsInOrderWithHeldBackRoles) {
  const std::vector<RoleDef> mixed = {role("driver"), role("planner"), role("storekeeper"), role("mechanic"),
                                      role("company_admin")};
  struct Case {
    std::vector<RoleDef> roles;
    std::set<std::string> held;
    std::string expected;
  };
  // Fleet and planning roles follow a fixed order, so company_admin precedes driver though given
  // last. A storekeeper is left out unless already held. Of two drivers only the later, d2,
  // remains, whereas both mechanics stay under "other".
  const std::vector<Case> cases = {
      {mixed, {}, "fleet[company_admin,driver,]planning[planner,]other[mechanic,]"},
      {mixed, {"storekeeper"}, "fleet[company_admin,driver,]planning[planner,]other[storekeeper,mechanic,]"},
      {{role("mechanic", "m1"), role("mechanic", "m2")}, {}, "other[m1,m2,]"},
      {{}, {}, ""},
      {{role("driver", "d1"), role("driver", "d2")}, {}, "fleet[d2,]"},
      {{role("approver"), role("storekeeper")}, {}, ""},
      {{role("platform_admin"), role("qhse_manager"), role("commercial"), role("planner")},
       {},
       "planning[planner,qhse_manager,commercial,]other[platform_admin,]"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(app::groupRolesByApp(c.roles, c.held)), c.expected);
}

// Without "users.read" the caller loses the reader role, but "plain", which carries no permission,
// stays. A platform caller gets even platform_admin with an empty permission set, yet not the
// inactive "off".
TEST(AssignableRoles, CallerPermissionsAndPlatformRole) {
  const std::vector<RoleDef> roles = {role("reader", "r", {"users.read"}), role("plain", "p"),
                                      role("off", "o", {}, false), role("manager", "m", {"users.manage"}),
                                      role("platform_admin", "pa")};
  auto ids = [](const std::vector<RoleDef>& list) {
    std::string text;
    for (const auto& r : list) text += r.id + " ";
    return text;
  };
  EXPECT_EQ(ids(app::assignableRoles(roles, false, {"users.read"})), "r p ");
  EXPECT_EQ(ids(app::assignableRoles(roles, true, {})), "r p m pa ");
  EXPECT_EQ(ids(app::assignableRoles(roles, false, {})), "p ");
}

// The caller's own account is locked before anything else is considered, even for a platform
// caller. One role outside the assignable set is enough to lock, as "boss" beside "driver", while
// a target with no role stays open even when nothing is assignable.
TEST(TargetLockOrder, EachLockInItsTurn) {
  auto user = [](std::string id, std::vector<std::string> roles, bool platform = false) {
    app::AdminUser u;
    u.id = std::move(id);
    u.memberships.push_back({"o1", platform ? "platform_admin" : "", "active", std::move(roles)});
    return u;
  };
  struct Case {
    const char* name;
    app::AdminUser target;
    std::set<std::string> assignable;
    bool platform;
    std::optional<std::string> caller;
    std::optional<TargetLock> expected;
  };
  const std::vector<Case> cases = {
      {"self first", user("u1", {"x"}, true), {}, true, "u1", TargetLock::self},
      {"no caller id", user("u1", {}), {}, false, std::nullopt, std::nullopt},
      {"platform target", user("u2", {"driver"}, true), {"driver"}, false, "u1", TargetLock::platformAdmin},
      {"platform caller", user("u2", {"boss"}, true), {}, true, "u1", std::nullopt},
      {"role above", user("u2", {"driver", "boss"}), {"driver"}, false, "u1", TargetLock::roleAboveCaller},
      {"grants nothing", user("u2", {"driver"}), {}, false, "u1", TargetLock::roleAboveCaller},
      {"holds nothing", user("u2", {}), {}, false, "u1", std::nullopt},
      {"all grantable", user("u2", {"driver"}), {"driver", "planner"}, false, "u1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::targetLock(c.target, c.assignable, c.platform, c.caller, "o1"), c.expected);
  }
}

TEST(RoleLabels, OrganisationListThenBuiltInTableThenCode) {
  RoleDef listed = role("driver");
  listed.nameEn = "Road driver";
  listed.nameFr = " ";
  const std::optional<std::vector<RoleDef>> roles = std::vector<RoleDef>{listed};
  struct Case {
    const char* language;
    std::string code;
    std::optional<std::vector<RoleDef>> roles;
    std::string expected;
  };
  // A role found in the organisation's list does not reach the built-in table, so its blank French
  // name gives the code "driver". The unlisted planner does reach it, as does any code when there
  // is no list; "de" gets the English text.
  const std::vector<Case> cases = {
      {"en", "driver", roles, "Road driver"},
      {"fr", "driver", roles, "driver"},
      {"fr", "planner", roles, "Planificateur des livraisons"},
      {"ar", "batch_operator", std::nullopt, "مشغل محطة الخرسانة"},
      {"de", "fleet_viewer", std::nullopt, "GPS Viewer"},
      {"en", "astronaut", roles, "astronaut"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(app::roleLabelFor(c.language, c.code, c.roles), c.expected);
  }
  // Adding or removing a built-in role, or changing which comes first or last, needs a matching
  // change here.
  EXPECT_EQ(app::builtInRoleLabels().size(), 34u);
  EXPECT_EQ(app::builtInRoleLabels().front().code, "platform_admin");
  EXPECT_EQ(app::builtInRoleLabels().back().code, "batch_operator");
}

TEST(AccountStatusLabels, KnownStatusesTranslatedOthersUnchanged) {
  EXPECT_EQ(app::accountStatusLabel("en", "suspended"), "Suspended");
  EXPECT_EQ(app::accountStatusLabel("fr", "deactivated"), app::tr("usersStatusDeactivated", "fr"));
  // The check above would also hold if tr gave the English text for French, so this one rules that
  // out.
  EXPECT_NE(app::accountStatusLabel("fr", "deactivated"), "Deactivated");
  EXPECT_EQ(app::accountStatusLabel("en", "archived"), "archived");
}

using admintest::driver;

TEST(DriverMatching, PhoneByLastNineDigitsElseName) {
  app::AdminUser user;
  user.email = "k@x.dz";
  user.firstName = "  Karim ";
  user.lastName = "Benali";
  struct Case {
    const char* name;
    std::optional<std::string> userPhone;
    app::Driver candidate;
    bool expected;
  };
  // Only digits count: "+213 555 12 34 56" and "0555123456" both end in 555123456. Shorter numbers
  // must agree in full, so 12345 and 012345 differ. Names must match whole, ignoring case and
  // extra spaces, and can still decide when the phones differ.
  const std::vector<Case> cases = {
      {"country code", "+213 555 12 34 56", driver("a", "Other", "0555123456"), true},
      {"short phones differ", "12345", driver("a", "Other", "012345"), false},
      {"short phones equal", "1-2-3", driver("a", "Other", "123"), true},
      {"name any case and spacing", std::nullopt, driver("a", "karim   BENALI ", "0555123456"), true},
      {"no phone no name", std::nullopt, driver("a", "Karim"), false},
      {"phone differs, name decides", "0555000000", driver("a", "Karim Benali", "0666000000"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for every row, absent included, so no phone carries over from the row before.
    user.phone = c.userPhone;
    EXPECT_EQ(app::driverMatchesUser(c.candidate, user), c.expected);
  }
}

TEST(DriverOptions, UnlinkedOnlyFilteredAndMatchesFirst) {
  app::AdminUser user;
  user.email = "zoe@x.dz";
  user.firstName = "Zoe";
  const std::vector<app::Driver> drivers = {driver("1", "Ali", "0555 11"), driver("2", "Zoe"),
                                            driver("3", "Bob", "0666", "u9"), driver("4", "amine", "0777 55")};
  auto ids = [](const std::vector<app::Driver>& list) {
    std::string text;
    for (const auto& d : list) text += d.id;
    return text;
  };
  // Bob is already linked to u9, so he is missing here and even when his phone is searched. Zoe
  // shares the user's name and leads.
  EXPECT_EQ(ids(app::driverOptionsFor(user, drivers, "")), "214");  // "Ali" < "amine" by code
  // The search is trimmed and ignores case, but phones are matched as written: "0777 5" is found
  // in "0777 55", "077755" is not.
  EXPECT_EQ(ids(app::driverOptionsFor(user, drivers, "  A ")), "14");
  EXPECT_EQ(ids(app::driverOptionsFor(user, drivers, "0666")), "");
  EXPECT_EQ(ids(app::driverOptionsFor(user, drivers, "0777 5")), "4");
  EXPECT_EQ(ids(app::driverOptionsFor(user, drivers, "077755")), "");
}

}  // namespace
