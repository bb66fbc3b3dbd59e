// The bases screen under Xvfb with the sites, vehicles and positions fixed by the test:
// the trucks inside each base, a truck at (0, 0) never inside, the manage right, the
// alert state, and the empty text with the pull that reloads.
#include <gtest/gtest.h>
#include <ui/find_widget.h>

#include "app/sites/sites_screen_rig.h"
#include "data/fleet/fleet_providers.h"
#include "data/tracking/location_providers.h"
#include "features/sites/bases_screen.h"

namespace {

// The list is taken by value because a coroutine may run after its caller's arguments are gone;
// the copy lives in the coroutine's own frame.
inline fw::Task<std::vector<app::ApiVehicle>> fixedVehicles(std::vector<app::ApiVehicle> v) { co_return v; }
inline fw::Task<std::map<std::string, app::VehicleLocation>> fixedLocations(
    std::map<std::string, app::VehicleLocation> l) {
  co_return l;
}

// A 300 m radius and no geofenceId: a base that counts the trucks inside it but sends no alert
// until a test sets the link.
app::CompanySite depot(const std::string& id, const std::string& name, double latitude, double longitude) {
  app::CompanySite site;
  site.id = id;
  site.name = name;
  site.type = "depot";
  site.latitude = latitude;
  site.longitude = longitude;
  site.radiusM = 300;
  return site;
}

// With an empty name the screen labels the truck by its plate, which is why the plate can be given
// separately.
app::ApiVehicle vehicle(const std::string& id, const std::string& name, const std::string& plate = "") {
  app::ApiVehicle v;
  v.id = id;
  v.name = name;
  v.plate = plate;
  return v;
}

app::VehicleLocation located(double latitude, double longitude) {
  app::VehicleLocation l;
  l.latitude = latitude;
  l.longitude = longitude;
  return l;
}

// The overrides capture this and read the two members when the providers run, so a test fills
// vehicles and locations after building the rig but before openBases. Locations are keyed by
// vehicle id.
struct BasesRig : sitestest::SitesRig {
  BasesRig() {
    h.extraOverrides.push_back(app::vehiclesProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return fixedVehicles(vehicles); }));
    h.extraOverrides.push_back(app::fleetLocationsProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return fixedLocations(locations); }));
  }
  app::BasesScreen& openBases() {
    auto* screen = Gtk::make_managed<app::BasesScreen>(container(), *router);
    PageWindow::show(*screen, 800, 900);
    return *screen;
  }
  std::string textOf(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<none>";
  }
  std::vector<app::ApiVehicle> vehicles;
  std::map<std::string, app::VehicleLocation> locations;
};

}  // namespace

// Around b1, v1 is about 14 m off and v2 about 24 m, both well inside 300 m. v4 is hundreds of
// kilometres away, and b2 lies over 14 km from b1, so no truck counts for it.
TEST(BasesScreen, EachBaseShowsTheTrucksInsideItAndWhetherItAlerts) {
  BasesRig rig;
  rig.rights = {"sites.manage"};
  auto est = depot("b1", "Base Est", 36.75, 3.05);
  est.geofenceId = "g1";
  rig.company = {est, depot("b2", "Base Ouest", 36.70, 2.90)};
  rig.vehicles = {vehicle("v1", "Toupie 1"), vehicle("v2", "", "123-45"), vehicle("v3", "Nul part"),
                  vehicle("v4", "Ailleurs")};
  rig.locations = {{"v1", located(36.7501, 3.0501)},
                   {"v2", located(36.7502, 3.0499)},
                   {"v3", located(0, 0)},
                   {"v4", located(35.0, 1.0)}};
  rig.openBases();
  // The vehicles and their positions arrive after the bases.
  ASSERT_TRUE(rig.waitShown("base-trucks-b1"));
  EXPECT_EQ(rig.textOf("base-trucks-b1"), "2 trucks inside");
  EXPECT_TRUE(rig.shows("base-truck-v1"));
  ASSERT_NE(rig.findAs<fw::ui::ActionButton>("base-truck-v2"), nullptr);
  EXPECT_EQ(rig.findAs<fw::ui::ActionButton>("base-truck-v2")->labelText(), "123-45");
  EXPECT_EQ(rig.find("base-truck-v3"), nullptr);
  // A base with no truck inside has no count label at all, rather than one that says zero.
  EXPECT_EQ(rig.find("base-trucks-b2"), nullptr);
  EXPECT_TRUE(rig.shows("base-edit-b2"));
  EXPECT_EQ(rig.textOf("base-alert-state-b1"), "Alerts on — a truck arriving or leaving rings.");
  EXPECT_EQ(rig.textOf("base-alert-state-b2"), "Size only — no alert is sent from this base.");
  EXPECT_TRUE(rig.shows("bases-add"));
  ASSERT_TRUE(rig.press("base-truck-v1"));
  EXPECT_EQ(rig.router->location().path(), "/vehicles/v1");
}

// An id goes into the route as one segment: a "/" or "%" in it opens that record, not
// another page.
TEST(BasesScreen, IdsOpenTheirOwnRecord) {
  // The route is compared in its encoded form: "/" becomes %2F, so b/1 gives b%2F1, and "%"
  // becomes %25, so v%2 gives v%252. Left as it is, the first id would split into two segments.
  for (const auto& [pressed, route] : std::vector<std::pair<std::string, std::string>>{
           {"base-edit-b/1", "/more/bases/b%2F1"}, {"base-truck-v%2", "/vehicles/v%252"}}) {
    SCOPED_TRACE(pressed);
    BasesRig rig;
    rig.rights = {"sites.manage", "vehicles.read"};
    rig.company = {depot("b/1", "Base Est", 36.75, 3.05)};
    rig.vehicles = {vehicle("v%2", "Toupie 1")};
    rig.locations = {{"v%2", located(36.7501, 3.0501)}};
    rig.openBases();
    // The truck's button arrives last, after the base's own, so waiting for it covers both of the
    // buttons pressed here.
    ASSERT_TRUE(rig.waitShown("base-truck-v%2"));
    ASSERT_TRUE(rig.press(pressed));
    EXPECT_EQ(rig.router->location().uri(), route);
  }
}

TEST(BasesScreen, WithoutTheManageRightNeitherAddNorChange) {
  BasesRig rig;
  rig.rights = {"sites.read"};
  rig.company = {depot("b1", "Base Est", 36.75, 3.05)};
  rig.openBases();
  // The card has to be up first; on a screen still loading, the missing buttons would prove
  // nothing.
  ASSERT_TRUE(rig.waitShown("base-card-b1"));
  EXPECT_FALSE(rig.shows("bases-add"));
  EXPECT_EQ(rig.find("base-edit-b1"), nullptr);
}

TEST(BasesScreen, NoBaseSaysSoAndAPullReloadsTheSites) {
  BasesRig rig;
  rig.rights = {"sites.read"};
  auto& screen = rig.openBases();
  ASSERT_TRUE(rig.waitShown("bases-empty-text"));
  EXPECT_EQ(rig.textOf("bases-empty-text"), "No base yet. Add the place where your trucks park.");
  // Taken after the first load has shown its result, so a higher count at the end can only come
  // from later loads. The check asks for more loads, not for exactly one.
  const int loads = rig.companyLoads;
  // The rig's list changes without telling the screen; the card appears because the reload reads
  // it again.
  rig.company = {depot("b1", "Base Est", 36.75, 3.05)};
  screen.reload();
  ASSERT_TRUE(rig.waitShown("base-card-b1"));
  EXPECT_GT(rig.companyLoads, loads);
}
