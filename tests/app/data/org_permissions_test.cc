/*
 * Checks how memberships are read, which organisation is in effect, what its permissions allow,
 * and how the choice is made at start-up. The plain rule functions are tested on their own first,
 * then through providers whose "me" document is pinned with meIs(), so no server answer is
 * involved. Two states steer the provider tests: the selected organisation, and the flag saying
 * that the start-up choice is settled, without which no default organisation is offered. The last
 * group runs resolveStartupOrg() against the harness's secret store, including a store that
 * refuses, a late document and a container that goes away.
 */
#include <async/completer.h>
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <state/state.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/session/session_storage.h"
#include "data/me/me_provider.h"
#include "data/orgs/org_providers.h"
#include "data/orgs/org_rules.h"
#include "data/orgs/resolve_startup_org.h"
#include "data/provider_future.h"

using app::MeData;
using app::OrgInfo;
using app::OrgMembership;
using app::SessionStorage;
using Ids = std::optional<std::string>;

namespace {

// The id is copied, not moved, because it is used three times: as the membership's id, as the
// organisation's id and in its name. member("a") gives "a", "a" and "Org a".
OrgMembership member(std::string orgId, std::string role = "", std::vector<std::string> permissions = {},
                     std::vector<std::string> roles = {}, std::string timezone = "Africa/Algiers") {
  OrgMembership m;
  m.orgId = orgId;
  m.role = std::move(role);
  m.organization = OrgInfo{orgId, "Org " + orgId, std::move(timezone)};
  m.permissions = std::move(permissions);
  m.roles = std::move(roles);
  return m;
}

MeData meWith(std::vector<OrgMembership> memberships) {
  MeData me;
  me.id = "u1";
  me.memberships = std::move(memberships);
  return me;
}

// Pins the document to a fixed state, so loading and error can be held for a whole test as easily
// as data.
fw::Override meIs(fw::AsyncValue<MeData> value) { return app::meProvider.overrideWithValue(std::move(value)); }

// Runs the loop until the list has settled, so that the plain reads after it see the loaded
// memberships.
std::vector<OrgMembership> settledOrgs(fw::ProviderContainer& container) {
  return fw::runSync(app::awaitSettled(container, app::orgsProvider));
}

}  // namespace

TEST(OrgMembershipJson, EveryMemberRule) {
  struct Row {
    const char* json;
    std::string orgId, role;
    OrgInfo organization;
    std::vector<std::string> permissions, roles;
  };
  // In the first row the five permissions shrink to two: the blank, the repeat and the number 5
  // go, and the order stays. The id is taken from "orgId", then "organizationId", then the nested
  // organisation, so the fifth row has membership "o3" inside organisation "other". "permissions"
  // gives way to "myPermissions" when it isn't a list. A missing or null time zone becomes
  // "Africa/Algiers", but an empty one stays empty here and is dealt with by orgTimezoneOf().
  const std::vector<Row> rows = {
      {R"({"orgId":"o1","role":"admin","organization":{"id":"o1","name":"Béton Nord","timezone":"Europe/Paris"},
           "permissions":["vehicles.read","","vehicles.read",5,"alerts.read"],"roles":["dispatcher",null,"driver"]})",
       "o1",
       "admin",
       OrgInfo{"o1", "Béton Nord", "Europe/Paris"},
       {"vehicles.read", "alerts.read"},
       {"dispatcher", "driver"}},
      {R"({"organizationId":12,"name":"Flat","myPermissions":["gps.driver.report"]})",
       "12",
       "",
       OrgInfo{"12", "Flat", "Africa/Algiers"},
       {"gps.driver.report"},
       {}},
      {R"({"organization":{"id":7,"name":"Nested"},"permissions":"all","myPermissions":["x.read"],"roles":"driver"})",
       "7",
       "",
       OrgInfo{"7", "Nested", "Africa/Algiers"},
       {"x.read"},
       {}},
      {R"({"orgId":"o2","organization":"o2","timezone":"","role":3})", "o2", "3", OrgInfo{"o2", "", ""}, {}, {}},
      {R"({"orgId":null,"organizationId":"o3","organization":{"id":"other","timezone":null}})",
       "o3",
       "",
       OrgInfo{"other", "", "Africa/Algiers"},
       {},
       {}},
      {R"({})", "", "", OrgInfo{"", "", "Africa/Algiers"}, {}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.json);
    const auto m = OrgMembership::fromJson(fw::Json::parse(row.json));
    EXPECT_EQ(m.orgId, row.orgId);
    EXPECT_EQ(m.role, row.role);
    EXPECT_EQ(m.organization, row.organization);
    EXPECT_EQ(m.name(), row.organization.name);
    EXPECT_EQ(m.permissions, row.permissions);
    EXPECT_EQ(m.roles, row.roles);
  }
  EXPECT_EQ(OrgInfo::fromJson(fw::Json::parse(R"({"id":3,"name":"N"})")), (OrgInfo{"3", "N", "Africa/Algiers"}));
}

TEST(OrgRules, EffectiveOrganisation) {
  const std::vector<OrgMembership> two = {member("a"), member("b")};
  struct Row {
    std::vector<OrgMembership> memberships;
    Ids chosen, expected;
  };
  // An empty id counts as no choice. With memberships loaded, "unknown" gives way to "a"; with
  // none loaded, "chosen" is kept, so a saved organisation isn't lost while the document is
  // missing.
  const std::vector<Row> rows = {
      {two, "b", "b"},          {two, "unknown", "a"},  // an unknown saved id falls back to the first membership
      {two, "", "a"},           {two, std::nullopt, "a"},
      {{}, "chosen", "chosen"},  // nothing loaded to check it against
      {{}, "", std::nullopt},   {{}, std::nullopt, std::nullopt},
  };
  for (const auto& row : rows)
    EXPECT_EQ(app::effectiveOrgIdOf(row.memberships, row.chosen), row.expected) << row.chosen.value_or("<none>");
}

TEST(OrgRules, DriverMemberAndFleetManager) {
  struct Row {
    std::string name;
    std::optional<OrgMembership> active;
    bool driver, manager;
  };
  // A role or role key equal to "driver", in that exact case, makes a driver. So does the report
  // permission, unless an office read key such as "alerts.read" comes with it. A manage key isn't
  // an office read key, so the report permission with "missions.manage" gives a member who is both
  // driver and manager.
  const std::vector<Row> rows = {
      {"no membership", std::nullopt, false, false},
      {"role driver", member("a", "driver"), true, false},
      {"role key driver", member("a", "staff", {}, {"driver"}), true, false},
      {"only the report permission", member("a", "", {"gps.driver.report"}), true, false},
      {"report and alerts read", member("a", "", {"gps.driver.report", "alerts.read"}), false, false},
      {"report and expenses read", member("a", "", {"gps.driver.report", "expenses.read"}), false, false},
      {"report and a manage key", member("a", "", {"gps.driver.report", "missions.manage"}), true, true},
      {"Driver in capitals", member("a", "Driver"), false, false},
      {"journal manager", member("a", "", {"fleet.journal.manage"}), false, true},
      {"reader", member("a", "", {"vehicles.read"}), false, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(app::isDriverMember(row.active), row.driver) << row.name;
    EXPECT_EQ(app::canManageFleet(row.active), row.manager) << row.name;
  }
  // Both loops run over the application's own lists, so a key added to either one is checked
  // without a new row here.
  for (auto key : app::kFleetManagementPermissions)
    EXPECT_TRUE(app::canManageFleet(member("a", "", {std::string(key)}))) << key;
  for (auto key : app::kOfficeReadPermissions)
    EXPECT_FALSE(app::isDriverMember(member("a", "", {"gps.driver.report", std::string(key)}))) << key;
  // Keys are compared whole and by case: "vehicles.*" is not a wildcard and doesn't grant
  // "vehicles.read".
  EXPECT_TRUE(app::hasOrgPermission(member("a", "", {"vehicles.read"}), "vehicles.read"));
  EXPECT_FALSE(app::hasOrgPermission(member("a", "", {"vehicles.read"}), "Vehicles.read"));
  EXPECT_FALSE(app::hasOrgPermission(member("a", "", {"vehicles.*"}), "vehicles.read"));
}

TEST(OrgRules, TimeZoneOfTheEffectiveOrganisation) {
  // Organisation "b" carries the empty time zone that parsing lets through, and this is where it
  // becomes the default. An id that matches nothing also gets the default and not the zone of the
  // first membership, so "c" yields "Africa/Algiers" although "a" is in Paris.
  const std::vector<OrgMembership> orgs = {member("a", "", {}, {}, "Europe/Paris"), member("b", "", {}, {}, "")};
  EXPECT_EQ(app::orgTimezoneOf(orgs, "a"), "Europe/Paris");
  EXPECT_EQ(app::orgTimezoneOf(orgs, "b"), "Africa/Algiers");
  EXPECT_EQ(app::orgTimezoneOf(orgs, "c"), "Africa/Algiers");
  EXPECT_EQ(app::orgTimezoneOf(orgs, std::nullopt), "Africa/Algiers");
  EXPECT_EQ(app::orgTimezoneOf(std::nullopt, "a"), "Africa/Algiers");
}

TEST(OrgProviders, EveryValueFollowsTheActiveMembership) {
  const std::vector<OrgMembership> orgs = {
      member("a", "driver", {"gps.driver.report", "drivers.create"}, {}, "Europe/Paris"),
      member("b", "manager", {"vehicles.update", "missions.manage", "drivers.delete"}, {}, "Africa/Tunis")};
  fw::ProviderContainer container({meIs(fw::AsyncValue<MeData>::data(meWith(orgs)))});
  ASSERT_EQ(settledOrgs(container), orgs);
  auto selection = container.read(app::selectedOrgProvider.notifier());
  // Nothing chosen: no organisation until the start-up choice is settled, then the first.
  EXPECT_EQ(container.read(app::effectiveOrgIdProvider), std::nullopt);
  EXPECT_FALSE(container.read(app::activeOrgPermissionsProvider).has_value());
  // Set once for all the rows below. From here on, no choice or an unknown one resolves to the
  // first membership.
  container.read(app::startupOrgSettledProvider.notifier())->set(true);

  struct Row {
    Ids chosen;
    Ids effective;
    std::string timezone;
    bool driver, fleet, missions, deleteDrivers, createDrivers;
  };
  const std::vector<Row> rows = {
      {std::nullopt, "a", "Europe/Paris", true, true, false, false, true},  // "drivers.create" manages the fleet
      {"b", "b", "Africa/Tunis", false, true, true, true, false},
      {"gone", "a", "Europe/Paris", true, true, false, false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.chosen.value_or("<none>"));
    // The rows share one container, so they also check the switch from "a" to "b" and back, with
    // each derived value following the selection.
    selection->set(row.chosen);
    EXPECT_EQ(container.read(app::effectiveOrgIdProvider), row.effective);
    EXPECT_EQ(container.read(app::selectedOrgProvider), row.chosen);  // the choice itself is kept
    EXPECT_EQ(container.read(app::orgTimezoneProvider), row.timezone);
    EXPECT_EQ(container.read(app::isDriverMemberProvider), row.driver);
    EXPECT_EQ(container.read(app::canManageFleetProvider), row.fleet);
    EXPECT_EQ(container.read(app::canManageMissionsProvider), row.missions);
    EXPECT_EQ(container.read(app::driverPermissionProvider("drivers.delete")), row.deleteDrivers);
    EXPECT_EQ(container.read(app::hasOrgPermissionProvider("drivers.create")), row.createDrivers);
    auto pair = container.read(app::activeOrgPermissionsProvider);
    // The id travels with the permissions so that a reader can tell whose they are. The assertion
    // guards the dereferences below.
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->orgId, *row.effective);
    EXPECT_EQ(pair->permissions, (*row.effective == "a" ? orgs[0] : orgs[1]).permissions);
  }
  EXPECT_TRUE(container.read(app::belongsInThisAppProvider));
}

TEST(OrgProviders, WithoutMembershipsNothingIsPermitted) {
  // Loading and failure must look the same to the permission checks: nothing is granted until
  // memberships are there. The settled flag stays unset, which shows that an explicit choice is in
  // effect without it.
  for (auto state : {fw::AsyncValue<MeData>::loading(),
                     fw::AsyncValue<MeData>::error(std::make_exception_ptr(std::runtime_error("offline")))}) {
    fw::ProviderContainer container({meIs(state)});
    container.read(app::selectedOrgProvider.notifier())->set("saved-org");
    EXPECT_EQ(container.read(app::effectiveOrgIdProvider), "saved-org");  // unchecked
    EXPECT_FALSE(container.read(app::hasOrgPermissionProvider("vehicles.read")));
    EXPECT_FALSE(container.read(app::activeOrgPermissionsProvider).has_value());
    EXPECT_FALSE(container.read(app::isDriverMemberProvider));
    EXPECT_FALSE(container.read(app::canManageFleetProvider));
    EXPECT_EQ(container.read(app::orgTimezoneProvider), "Africa/Algiers");
    container.read(app::selectedOrgProvider.notifier())->set(std::nullopt);
    EXPECT_EQ(container.read(app::effectiveOrgIdProvider), std::nullopt);
  }
}

TEST(OrgProviders, ThePermissionOfAnotherOrganisationDoesNotCount) {
  fw::ProviderContainer container({meIs(fw::AsyncValue<MeData>::data(
      meWith({member("a", "", {"alerts.read"}), member("b", "", {"gps.devices.manage"})})))});
  settledOrgs(container);
  container.read(app::startupOrgSettledProvider.notifier())->set(true);
  EXPECT_TRUE(container.read(app::hasOrgPermissionProvider("alerts.read")));
  EXPECT_FALSE(container.read(app::hasOrgPermissionProvider("gps.devices.manage")));
  EXPECT_FALSE(container.read(app::canManageFleetProvider));

  std::vector<bool> seen;
  // Without the extra argument for an immediate call the list starts empty, so the single `true`
  // expected below comes from the switch to "b" and not from the value at subscription.
  auto subscription = container.listen(app::hasOrgPermissionProvider("gps.devices.manage"),
                                       [&](const std::optional<bool>&, bool next) { seen.push_back(next); });
  container.read(app::selectedOrgProvider.notifier())->set("b");
  ASSERT_TRUE(fw::runLoopUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, std::vector<bool>{true});
}

// The start-up choice of organisation, for each combination of memberships and saved id.
TEST(ResolveStartupOrg, EachStartingPoint) {
  struct Row {
    std::string name;
    std::optional<std::vector<OrgMembership>> memberships;  // none: the "me" document failed
    Ids saved;
    // A selection left from before. The row "several, nothing saved" starts with "a" and expects
    // it to be cleared, not kept.
    Ids selectedBefore;
    Ids expectedSelection;
    Ids expectedSaved;
    // Tells a store that already held the right id from one that was written again with the same
    // value.
    bool savedWritten;
  };
  const std::vector<OrgMembership> one = {member("solo")};
  const std::vector<OrgMembership> two = {member("a"), member("b")};
  // A single membership is chosen whatever was saved, and is written when the saved id differs.
  // With several, the saved id has to be among them: "b" is selected, while "gone" is removed from
  // the store and nothing is selected, leaving the choice to the user. An empty saved id is left
  // as it is. Without a document nothing can disprove the saved id, so "org-9" is selected
  // unchecked.
  const std::vector<Row> rows = {
      {"one membership wins over another saved id", one, "other", std::nullopt, "solo", "solo", true},
      {"one membership, saved already", one, "solo", std::nullopt, "solo", "solo", false},
      {"one membership, nothing saved", one, std::nullopt, std::nullopt, "solo", "solo", true},
      {"several, the saved one", two, "b", std::nullopt, "b", "b", false},
      {"several, a saved id that is not theirs", two, "gone", std::nullopt, std::nullopt, std::nullopt, false},
      {"several, nothing saved", two, std::nullopt, "a", std::nullopt, std::nullopt, false},
      {"several, an empty saved id", two, "", std::nullopt, std::nullopt, "", false},
      {"none at all", std::vector<OrgMembership>{}, "x", std::nullopt, std::nullopt, std::nullopt, false},
      {"no document, a saved id", std::nullopt, "org-9", std::nullopt, "org-9", "org-9", false},
      {"no document, nothing saved", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    apptest::AuthHarness h;
    h.extraOverrides.push_back(
        meIs(row.memberships ? fw::AsyncValue<MeData>::data(meWith(*row.memberships))
                             : fw::AsyncValue<MeData>::error(std::make_exception_ptr(std::runtime_error("x")))));
    if (row.saved) h.store.values[SessionStorage::kOrgId] = *row.saved;
    h.container().read(app::selectedOrgProvider.notifier())->set(row.selectedBefore);
    // Forgets the calls made while setting up, so that the write looked for below can come from
    // resolveStartupOrg() alone.
    h.store.calls.clear();

    h.run(app::resolveStartupOrg(h.container()));

    EXPECT_EQ(h.container().read(app::selectedOrgProvider), row.expectedSelection);
    EXPECT_EQ(h.has(SessionStorage::kOrgId) ? Ids(h.value(SessionStorage::kOrgId)) : std::nullopt, row.expectedSaved);
    const bool written =
        std::count(h.store.calls.begin(), h.store.calls.end(), std::string("write ") + SessionStorage::kOrgId) > 0;
    EXPECT_EQ(written, row.savedWritten);
  }
}

TEST(ResolveStartupOrg, NeverFailsWhenTheSecretStoreDoes) {
  apptest::AuthHarness h;
  h.extraOverrides.push_back(meIs(fw::AsyncValue<MeData>::data(meWith({member("solo")}))));
  // Builds the container while the store still works, so the refusal is met by the resolution and
  // not by the set-up.
  h.container();
  h.store.refuseAll = true;
  EXPECT_NO_THROW(h.run(app::resolveStartupOrg(h.container())));
  EXPECT_EQ(h.container().read(app::selectedOrgProvider), "solo");
}

TEST(ResolveStartupOrg, WaitsForTheMemberships) {
  fw::Completer<MeData> document;
  apptest::AuthHarness h;
  // The completer is passed as a parameter because a coroutine copies its parameters into its own
  // frame. A captured one would live in the temporary closure, which is gone by the time the task
  // resumes. The copies share one state, so complete() below wakes this wait.
  h.extraOverrides.push_back(app::meProvider.overrideWith([document](fw::Ref&) -> fw::Task<MeData> {
    return [](fw::Completer<MeData> d) -> fw::Task<MeData> { co_return co_await d.wait(); }(document);
  }));
  h.store.values[SessionStorage::kOrgId] = "b";
  bool done = false;
  fw::spawn(
      [](fw::ProviderContainer& c, bool* finished) -> fw::Task<void> {
        co_await app::resolveStartupOrg(c);
        *finished = true;
      }(h.container(), &done),
      "resolve: ");
  // The loop runs for 50 ms and must end without the task finishing. The saved "b" must not be
  // selected early either, since it can't be checked until the memberships arrive.
  EXPECT_FALSE(fw::runLoopUntil([&] { return done; }, std::chrono::milliseconds(50)));
  EXPECT_EQ(h.container().read(app::selectedOrgProvider), std::nullopt);
  document.complete(meWith({member("a"), member("b")}));
  ASSERT_TRUE(fw::runLoopUntil([&] { return done; }));
  EXPECT_EQ(h.container().read(app::selectedOrgProvider), "b");
}

// Memberships that never come while the container lives: the choice ends when the
// container goes, instead of waiting on a provider that no longer exists.
TEST(ResolveStartupOrg, EndsWhenTheContainerGoesBeforeTheMembershipsCome) {
  apptest::AuthHarness h;
  h.extraOverrides.push_back(meIs(fw::AsyncValue<MeData>::loading()));
  bool done = false;
  fw::spawn(
      [](fw::ProviderContainer& c, bool* finished) -> fw::Task<void> {
        // The destructor sets the flag whether the coroutine returns, throws or is destroyed while
        // suspended. An assignment after the co_await would miss the last two.
        struct Mark {
          bool* ended;
          ~Mark() { *ended = true; }
        } mark{finished};
        co_await app::resolveStartupOrg(c);
      }(h.container(), &done),
      "resolve: ");
  EXPECT_FALSE(fw::runLoopUntil([&] { return done; }, std::chrono::milliseconds(50)));
  // The task holds a reference to this container, so after the co_await it must not touch it
  // again; Mark uses just its own pointer to `done`.
  h.dropContainer();
  EXPECT_TRUE(fw::runLoopUntil([&] { return done; }));
}
