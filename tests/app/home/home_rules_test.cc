// The home tab's rules without a window: the organisation a screen shows, the start
// screen chosen for a membership, and the dashboard's reading of a fleet.
#include <gtest/gtest.h>

#include <state/state.h>

#include "base/i18n/tr.h"
#include "data/home/fleet_dashboard.h"
#include "data/orgs/validated_org_id.h"
#include "features/home/home_start.h"
#include "home_rig.h"

using namespace hometest;

namespace {

// homeStartFor needs a Ref, which a provider's function receives, so this provider lets a test
// read the result from a plain container.
const fw::Provider<app::HomeStart> startProvider([](fw::Ref& ref) { return app::homeStartFor(ref); });

// Builds a container for one case, so nothing carries over to the next. A nullopt for the
// memberships stands for a list still loading, while an empty vector is a loaded list without
// entries.
std::optional<std::string> validatedFor(std::optional<Memberships> memberships, std::optional<std::string> chosen) {
  fw::ProviderContainer container(membershipOverrides(std::move(memberships), std::move(chosen)));
  return container.read(app::validatedOrgIdProvider);
}

// The choice is fixed at o1, the id given to the member in the cases below, so the permissions
// under test are those of the active membership.
app::HomeStart startFor(std::optional<Memberships> memberships) {
  fw::ProviderContainer container(membershipOverrides(std::move(memberships), std::string("o1")));
  return container.read(startProvider);
}

}  // namespace

// The rules, in order: while the list is loading the choice passes through unchanged; an empty
// list gives no organisation; a choice found in the list stays; otherwise the first membership is
// taken.
TEST(ValidatedOrgId, FollowsItsFourRulesInOrder) {
  using Id = std::optional<std::string>;
  // The order matters: o1 is the expected fallback because it stands first.
  const Memberships two = {member("o1", {}), member("o2", {})};
  struct Case {
    const char* name;
    std::optional<Memberships> memberships;
    Id chosen;
    Id expected;
  };
  // The same choice can end differently. o9 stays o9 while the list is loading, as there is
  // nothing to check it against, but becomes o1 once the list holds o1 and o2.
  const std::vector<Case> cases = {
      {"not loaded, nothing chosen", std::nullopt, std::nullopt, std::nullopt},
      {"not loaded, an empty choice stays empty", std::nullopt, Id(""), Id("")},
      {"not loaded, the choice unchecked", std::nullopt, Id("o9"), Id("o9")},
      {"no membership", Memberships{}, Id("o1"), std::nullopt},
      {"the choice among the memberships", two, Id("o2"), Id("o2")},
      {"the choice outside them", two, Id("o9"), Id("o1")},
      {"an empty choice", two, Id(""), Id("o1")},
      {"no choice", two, std::nullopt, Id("o1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Optionals are compared, so an empty text and no value count as different results, as the
    // first two cases require.
    EXPECT_EQ(validatedFor(c.memberships, c.chosen), c.expected);
  }
}

// Several cases hold permissions that suit more than one screen, so they fix the order of the
// tests as well as their conditions. Reordering the tests in homeStartFor can break a case whose
// permissions did not change.
TEST(HomeStart, TheFirstTestThatHoldsChoosesTheScreen) {
  using app::HomeStart;
  struct Case {
    const char* name;
    std::optional<Memberships> memberships;
    HomeStart expected;
  };
  // Neighbouring cases differ by one permission. gps.driver.report alone opens the driver's day,
  // and adding expenses.read turns that into more; planning.read with vehicles.read opens the
  // plan, and adding vehicles.update turns that into the dashboard. An empty list and a loading
  // one also part ways: dashboard against more.
  const std::vector<Case> cases = {
      {"no membership", Memberships{}, HomeStart::dashboard},
      {"the list still loading", std::nullopt, HomeStart::more},
      {"role driver with vehicles.read", Memberships{member("o1", {"vehicles.read", "planning.read"}, "driver")},
       HomeStart::driverDay},
      {"gps.driver.report alone", Memberships{member("o1", {"gps.driver.report"})}, HomeStart::driverDay},
      {"gps.driver.report with expenses.read", Memberships{member("o1", {"gps.driver.report", "expenses.read"})},
       HomeStart::more},
      {"planning and vehicles without update", Memberships{member("o1", {"planning.read", "vehicles.read"})},
       HomeStart::plan},
      {"planning and vehicles with update",
       Memberships{member("o1", {"planning.read", "vehicles.read", "vehicles.update"})}, HomeStart::dashboard},
      {"deliveries.read opens the plan route but is not planning.read", Memberships{member("o1", {"deliveries.read"})},
       HomeStart::more},
      {"vehicles.read_assigned", Memberships{member("o1", {"vehicles.read_assigned"})}, HomeStart::dashboard},
      {"only gps.devices.manage", Memberships{member("o1", {"gps.devices.manage"})}, HomeStart::installations},
      {"only crm.read", Memberships{member("o1", {"crm.read"})}, HomeStart::more},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(startFor(c.memberships), c.expected);
  }
}

// The six vehicles of the dashboard's fixture: A tracked, fresh, 40 km/h; B tracked, not
// stale, 12 km/h at (0, 0); C tracked, stale, at a real place; D tracked, no location;
// E untracked, fresh; F tracked, fresh, 3 km/h.
namespace sixvehicles {

// The device is what makes a vehicle tracked; without one the field stays unset, as for E.
app::ApiVehicle vehicle(const std::string& id, bool tracked) {
  app::ApiVehicle v;
  v.id = id;
  v.name = "Truck " + id;
  v.plate = "P-" + id;
  if (tracked) v.device = app::DeviceInfo{"dev-" + id, "imei-" + id, std::nullopt};
  return v;
}

// The fix time is passed as text and may be empty, as it is for B, which was never placed.
app::VehicleLocation at(double latitude, double longitude, double speed, bool stale, std::string fix) {
  app::VehicleLocation l;
  l.latitude = latitude;
  l.longitude = longitude;
  l.speedKmh = speed;
  l.stale = stale;
  l.fixTime = std::move(fix);
  return l;
}

// The order A to F is also the order in which the tests below expect rows and markers.
std::vector<app::ApiVehicle> vehicles() {
  return {vehicle("A", true), vehicle("B", true),  vehicle("C", true),
          vehicle("D", true), vehicle("E", false), vehicle("F", true)};
}

// D has no entry at all, which differs from B, whose entry exists but lies at (0, 0). E has a
// position although it has no device, so the tests can tell the two conditions apart.
app::FleetLocations locations() {
  return {{"A", at(36.7538, 3.0588, 40, false, "2026-05-01T09:30:00Z")},
          {"B", at(0, 0, 12, false, "")},
          {"C", at(36.70, 3.10, 0, true, "2026-04-30T22:05:00Z")},
          {"E", at(36.72, 3.02, 0, false, "2026-05-01T09:31:00Z")},
          {"F", at(36.74, 3.04, 3, false, "2026-05-01T09:32:00Z")}};
}

}  // namespace sixvehicles

// The first and last counters come from the vehicle list alone: six vehicles, of which one, E, has
// no device. That is why they keep their values when the locations pointer is null.
TEST(FleetDashboard, CountsTheSixVehicles) {
  const auto locations = sixvehicles::locations();
  const app::FleetCounters counters = app::fleetCountersOf(sixvehicles::vehicles(), &locations);
  EXPECT_EQ(counters, (app::FleetCounters{6, 3, 2, 2, 1}));
  // Without positions the three position counters are unknown; the others stay.
  EXPECT_EQ(app::fleetCountersOf(sixvehicles::vehicles(), nullptr),
            (app::FleetCounters{6, std::nullopt, std::nullopt, std::nullopt, 1}));
}

// E gets no row because it has no device, although its position is fresh. The chip follows
// freshness first and speed second: A at 40 km/h is moving, F at 3 km/h is stopped, and the stale
// C is offline even though its last update is still shown.
TEST(FleetDashboard, TheActivityOfTheTrackedVehicles) {
  using app::DashboardChip;
  const auto locations = sixvehicles::locations();
  const auto rows = app::activityRowsOf(sixvehicles::vehicles(), &locations, "Africa/Algiers", "en");
  // Times are shown in the zone passed in, one hour ahead of UTC: 09:30Z becomes 10:30 and 22:05Z
  // becomes 23:05. The characters around them are Unicode isolates, which keep a date in
  // left-to-right order inside Arabic text.
  const std::vector<app::ActivityRow> expected = {
      {"A", "Truck A · P-A", "Last update: \u20662026-05-01 10:30\u2069", DashboardChip::moving},
      {"B", "Truck B · P-B", "No GPS device mapped to this vehicle.", DashboardChip::offline},
      {"C", "Truck C · P-C", "Last update: \u20662026-04-30 23:05\u2069", DashboardChip::offline},
      {"D", "Truck D · P-D", "No live position for this vehicle.", DashboardChip::offline},
      {"F", "Truck F · P-F", "Last update: \u20662026-05-01 10:32\u2069", DashboardChip::stopped},
  };
  EXPECT_EQ(rows, expected);
  // Without positions the rows take one common text and go offline. The text is looked up through
  // tr(), so rewording the translation does not break the test.
  for (const auto& row : app::activityRowsOf(sixvehicles::vehicles(), nullptr, "Africa/Algiers", "fr")) {
    SCOPED_TRACE(row.vehicleId);
    EXPECT_EQ(row.subtitle, app::tr("dashPositionsUnavailable", "fr"));
    EXPECT_EQ(row.chip, DashboardChip::offline);
  }
}

// A marker needs a position, not a device, so the untracked E has one. D drops out for lack of a
// location and B because (0, 0) counts as no place. The flag is false for C, the stale one.
TEST(FleetDashboard, MarkersOfEveryPlacedVehicle) {
  const auto locations = sixvehicles::locations();
  const std::vector<app::DashboardMarker> expected = {
      {36.7538, 3.0588, true}, {36.70, 3.10, false}, {36.72, 3.02, true}, {36.74, 3.04, true}};
  EXPECT_EQ(app::dashboardMarkersOf(sixvehicles::vehicles(), &locations), expected);
  EXPECT_TRUE(app::dashboardMarkersOf(sixvehicles::vehicles(), nullptr).empty());
}

// Moving requires a fresh position and a speed strictly above 5 km/h. A position is unplaced when
// both coordinates are 0, so latitude 0 with longitude 3.0 is still a real place.
TEST(FleetDashboard, FreshAndMovingAtTheirEdges) {
  struct Case {
    const char* name;
    app::VehicleLocation location;
    bool fresh;
    bool moving;
  };
  using sixvehicles::at;
  const std::vector<Case> cases = {
      {"exactly 5 km/h is not moving", at(36.7, 3.0, 5, false, ""), true, false},
      {"just above 5 km/h", at(36.7, 3.0, 5.01, false, ""), true, true},
      {"stale and fast", at(36.7, 3.0, 60, true, ""), false, false},
      {"fast at (0, 0)", at(0, 0, 60, false, ""), false, false},
      {"on the equator only", at(0, 3.0, 60, false, ""), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::isFreshPosition(&c.location), c.fresh);
    EXPECT_EQ(app::isMovingPosition(c.location), c.moving);
  }
  // A null pointer stands for a vehicle without a location, such as D, and must be accepted.
  EXPECT_FALSE(app::isFreshPosition(nullptr));
}
