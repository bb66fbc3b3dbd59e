// The live map screen under Xvfb: positions and phones from a loopback backend, the
// vehicles, points of interest and bases fixed by the test, and its tick on a clock the
// test moves.
#include <gtest/gtest.h>

#include <gtkmm.h>
#include <router/router.h>
#include <state/state.h>

#include <map/geodesy.h>
#include "app/data/manual_clock.h"
#include "app/support/auth_harness.h"
#include "components/map_tiles_provider.h"
#include "components/site_circles_layer_provider.h"
#include "core/i18n/locale_provider.h"
#include "core/time/rtl_text.h"
#include "data/fleet/fleet_bases_provider.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "data/places/place_providers.h"
#include "data/sync/store_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "live_map/live_map_screen.h"
#include "live_map/live_map_timers.h"
#include "support/map_test_support.h"

using testsupport::LoopbackReply;
using namespace std::chrono_literals;
using ui_test::pumpPending;

namespace {

const char* kPositions = "/api/v1/positions/live";
const char* kPhones = "/api/v1/gps/drivers/live";

fw::Task<std::vector<app::ApiVehicle>> screenVehicles(std::vector<app::ApiVehicle> v) { co_return v; }
fw::Task<std::vector<app::Poi>> screenPois(std::vector<app::Poi> p) { co_return p; }
fw::Task<std::vector<app::FleetBase>> screenBases() { co_return std::vector<app::FleetBase>(); }

app::ApiVehicle screenVehicle(std::string id, std::string name) {
  app::ApiVehicle v;
  v.id = std::move(id);
  v.name = std::move(name);
  return v;
}

const char* kTwoTrucks = R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05}, "v2": {"lat": 36.80, "lng": 3.20}}})";

const std::vector<std::string> kAllRights = {"gps.live.read", "gps.drivers.live.read", "fleet.pois.read"};

class LiveMapRig : public ui_test::PageWindow {
 public:
  explicit LiveMapRig(std::vector<std::string> rights = kAllRights) {
    app::OrgMembership m;
    m.orgId = "o1";
    m.organization.id = "o1";
    m.organization.timezone = "Africa/Algiers";
    m.permissions = std::move(rights);
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::string("en")));
    o.push_back(app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({m})));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    o.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
    o.push_back(app::liveMapTimersProvider.overrideWithValue(clock.timers()));
    o.push_back(app::mapTileCacheRootProvider.overrideWithValue(cache.path()));
    o.push_back(app::streetTileHostProvider.overrideWithValue(std::string()));
    o.push_back(app::satelliteTileHostProvider.overrideWithValue(std::string()));
    o.push_back(app::siteCirclesLayerProvider.overrideWithValue(std::shared_ptr<fw::map::MapLayer>()));
    o.push_back(app::vehiclesProvider.overrideWith([this](fw::Ref&, const std::optional<std::string>&) {
      ++vehicleLoads;
      return screenVehicles(vehicles);
    }));
    o.push_back(app::poisProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return screenPois(pois); }));
    o.push_back(app::fleetBasesProvider.overrideWith(
        [](fw::Ref&, const std::optional<std::string>&) { return screenBases(); }));
    h.server.on("GET", kPositions,
                [this](const testsupport::RecordedRequest&) { return LoopbackReply::json(200, positions); });
    h.server.on("GET", kPhones,
                [this](const testsupport::RecordedRequest&) { return LoopbackReply::json(200, phones); });
    fw::RouterOptions options;
    options.routes.push_back(fw::Route::page("/map", [](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
      return Gtk::make_managed<Gtk::Label>(match.path());
    }));
    options.initialLocation = "/map";
    router = std::make_unique<fw::Router>(std::move(options));
  }
  ~LiveMapRig() { close(); }

  app::LiveMapScreen& open(std::string vehicle = "") {
    auto* screen = Gtk::make_managed<app::LiveMapScreen>(h.container(), *router, std::move(vehicle));
    PageWindow::show(*screen, 1000, 900);
    return *screen;
  }
  // True once the map holds the phone marker of that driver.
  bool phoneShown(const std::string& driverId) {
    auto* screen = findAs<app::LiveMapScreen>("live-map-screen");
    if (!screen || !screen->map()) return false;
    for (const auto& layer : screen->map()->layers())
      if (auto* markers = dynamic_cast<fw::map::MarkerLayer*>(layer.get()))
        for (const auto& m : markers->markers())
          if (m.id == "phone-icon-" + driverId) return true;
    return false;
  }
  // The screen over two located trucks once its map is ready and fitted to them.
  app::LiveMapScreen& openFitted() {
    vehicles = {screenVehicle("v1", "Toupie 1"), screenVehicle("v2", "Toupie 2")};
    positions = kTwoTrucks;
    auto& screen = open();
    waitFor([&] { return screen.map() && screen.map()->ready() && screen.autoFitDone(); });
    for (int i = 0; i < 5; ++i) pumpPending();
    return screen;
  }
  std::size_t positionLoads() const { return h.server.countOf("GET", kPositions); }
  std::string textOf(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : std::string("<none>");
  }
  // Moves the clock by whole seconds and lets the loop take what they started.
  void seconds(int n) {
    for (int i = 0; i < n; ++i) {
      clock.advance(1s);
      pumpPending();
    }
  }

  sync_testing::ManualClock clock;
  map_test::TempDir cache;
  apptest::AuthHarness h;
  std::vector<app::ApiVehicle> vehicles;
  std::vector<app::Poi> pois;
  std::string positions = R"({"fixes": {}})";
  std::string phones = R"({"drivers": []})";
  int vehicleLoads = 0;
  std::unique_ptr<fw::Router> router;
};

}  // namespace

TEST(LiveMapScreen, RefreshesPositionsEveryEightSecondsAndVehiclesEverySixtyFour) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("v1", "Toupie 1"), screenVehicle("v2", "Toupie 2")};
  rig.positions = kTwoTrucks;
  rig.phones = R"({"drivers": [{"driverId": "d1", "latitude": 36.71, "longitude": 3.05, "vehicle": {"id": "v1"}}]})";
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 2 && rig.phoneShown("d1"); }));
  EXPECT_EQ(rig.positionLoads(), 1u);
  EXPECT_EQ(rig.vehicleLoads, 1);
  EXPECT_EQ(rig.textOf("live-map-countdown"), "Refreshes in 08 secs");

  const int builds = screen.builds();
  rig.seconds(7);
  EXPECT_EQ(rig.textOf("live-map-countdown"), "Refreshes in 01 secs");
  EXPECT_EQ(screen.builds(), builds) << "a tick changes the countdown texts only";
  EXPECT_EQ(rig.positionLoads(), 1u);

  for (std::size_t refresh = 2; refresh <= 4; ++refresh) {  // at 8, 16 and 24 s
    rig.seconds(1);
    ASSERT_TRUE(rig.waitFor([&] { return rig.positionLoads() == refresh; })) << refresh;
    EXPECT_EQ(rig.textOf("live-map-countdown"), "Refreshes in 08 secs");
    rig.seconds(7);
  }
  EXPECT_EQ(rig.vehicleLoads, 1);
  rig.seconds(64 - 31);
  ASSERT_TRUE(rig.waitFor([&] { return rig.vehicleLoads == 2; }));
  rig.seconds(63);
  EXPECT_EQ(rig.vehicleLoads, 2);
  rig.seconds(1);
  ASSERT_TRUE(rig.waitFor([&] { return rig.vehicleLoads == 3; })) << "and again at 128 s";
}

TEST(LiveMapScreen, TheTimerRunsInTheListAndUnderTheLock) {
  {
    LiveMapRig rig;
    rig.vehicles = {screenVehicle("v1", "Toupie 1")};
    rig.positions = kTwoTrucks;
    auto& screen = rig.open();
    ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 1; }));
    screen.showList(true);
    ASSERT_TRUE(rig.waitShown("live-map-list"));
    rig.seconds(3);
    EXPECT_EQ(rig.textOf("live-map-list-countdown"), "Refreshes in 05 secs");
    rig.seconds(5);
    EXPECT_TRUE(rig.waitFor([&] { return rig.positionLoads() == 2; }));
  }
  {
    LiveMapRig rig({"fleet.pois.read"});
    auto& screen = rig.open();
    ASSERT_TRUE(rig.waitShown("live-map-locked"));
    EXPECT_EQ(rig.textOf("live-map-no-permission"), "No live tracking access");
    rig.seconds(3);
    EXPECT_EQ(screen.countdown(), 5);
  }
  {
    LiveMapRig rig({"gps.live.read_assigned"});
    rig.vehicles = {screenVehicle("v1", "Toupie 1")};
    rig.open();
    EXPECT_TRUE(rig.waitShown("live-map-view"));
    EXPECT_FALSE(rig.find("live-map-locked"));
  }
}

TEST(LiveMapScreen, AFocusedTruckOpensItsCardAtZoomSixteenOrWaitsForItsPosition) {
  {
    LiveMapRig rig;
    rig.vehicles = {screenVehicle("v1", "Toupie 1"), screenVehicle("v2", "Toupie 2")};
    rig.positions = kTwoTrucks;
    auto& screen = rig.open("v2");
    ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 2; }));
    ASSERT_TRUE(rig.waitShown("map-card-name"));
    EXPECT_EQ(screen.selectedId(), std::optional<std::string>("v2"));
    EXPECT_FALSE(screen.pendingFocusId());
    ASSERT_TRUE(rig.waitFor([&] { return screen.map() && screen.map()->ready(); }));
    for (int i = 0; i < 5; ++i) pumpPending();  // what would run after the frame
    EXPECT_DOUBLE_EQ(screen.map()->camera().zoom(), 16);
    EXPECT_NEAR(screen.map()->camera().center().latitude, 36.80, 1e-9);
    EXPECT_EQ(rig.textOf("map-card-name"), "Toupie 2");
  }
  {
    LiveMapRig rig;
    rig.vehicles = {screenVehicle("v1", "Toupie 1"), screenVehicle("v3", "Toupie 3")};
    rig.positions = kTwoTrucks;
    auto& screen = rig.open("v3");
    ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 1; }));
    EXPECT_EQ(screen.pendingFocusId(), std::optional<std::string>("v3"));
    EXPECT_FALSE(screen.view().selected);
    rig.positions = R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05}, "v3": {"lat": 35.5, "lng": 0.5}}})";
    rig.seconds(8);
    ASSERT_TRUE(rig.waitFor([&] { return !screen.pendingFocusId(); }));
    EXPECT_EQ(screen.view().selected->vehicle.id, "v3");
  }
}

TEST(LiveMapScreen, TheCameraOpensOnOneTruckOrTheDefaultOrFitsSeveralOnce) {
  {
    LiveMapRig rig;
    rig.vehicles = {screenVehicle("v1", "Toupie 1")};
    rig.positions = kTwoTrucks;
    auto& screen = rig.open();
    ASSERT_TRUE(rig.waitFor([&] { return screen.map() && screen.autoFitDone(); }));
    EXPECT_DOUBLE_EQ(screen.map()->camera().zoom(), 15);
    EXPECT_NEAR(screen.map()->camera().center().latitude, 36.70, 1e-9);
  }
  {
    LiveMapRig rig;
    rig.vehicles = {screenVehicle("v9", "Toupie 9")};
    auto& screen = rig.open();
    ASSERT_TRUE(rig.waitFor([&] { return rig.positionLoads() == 1 && screen.map() && screen.map()->ready(); }));
    for (int i = 0; i < 5; ++i) pumpPending();
    EXPECT_EQ(rig.textOf("live-map-empty"), "No truck is sending its position right now.");
    EXPECT_FALSE(screen.autoFitDone());
    EXPECT_DOUBLE_EQ(screen.map()->camera().zoom(), 10);
    EXPECT_NEAR(screen.map()->camera().center().latitude, 36.8667, 1e-9);
    EXPECT_NEAR(screen.map()->camera().center().longitude, 7.7167, 1e-9);
  }
  {
    LiveMapRig rig;
    auto& screen = rig.openFitted();
    ASSERT_TRUE(screen.map() && screen.autoFitDone());
    const auto camera = screen.map()->camera();
    // Both trucks lie inside the view without its insets, the bottom one of 240 px.
    for (const auto& p : screen.view().livePoints) {
      const auto s = camera.toScreen(p);
      EXPECT_GE(s.x, 48 - 1);
      EXPECT_LE(s.y, camera.viewport().height - 240 + 1);
      EXPECT_GE(s.y, 72 - 1);
    }
    screen.map()->moveTo({30, 2}, 7);
    screen.showList(true);
    ASSERT_TRUE(rig.waitShown("live-map-list"));
    screen.showList(false);
    ASSERT_TRUE(rig.waitFor([&] { return screen.map() && screen.map()->ready(); }));
    for (int i = 0; i < 5; ++i) pumpPending();
    EXPECT_DOUBLE_EQ(screen.map()->camera().zoom(), 7) << "list and back keeps the camera";
    EXPECT_NEAR(screen.map()->camera().center().latitude, 30, 1e-9);
  }
}

TEST(LiveMapScreen, TapsOpenThePickerForOverlappingTrucksAndSelectOrCloseOtherwise) {
  LiveMapRig rig;
  auto& screen = rig.openFitted();
  ASSERT_TRUE(screen.map() && screen.autoFitDone());
  auto& map = *screen.map();
  map.moveTo({36.70, 3.05}, 12);
  const auto first = map.toScreen({36.70, 3.05});
  auto placeSecond = [&](double pixels) {
    const auto at = map.toLatLng({first.x + pixels, first.y});
    char body[200];
    std::snprintf(body, sizeof body,
                  R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05}, "v2": {"lat": %.12f, "lng": %.12f}}})", at.latitude,
                  at.longitude);
    rig.positions = body;
    const auto before = rig.positionLoads();
    rig.seconds(8);
    ASSERT_TRUE(rig.waitFor([&] {
      return rig.positionLoads() > before && screen.view().located.size() == 2 &&
             std::abs(map.toScreen(screen.view().located[1].position()).x - first.x - pixels) < 0.001;
    }));
  };
  placeSecond(39);
  screen.tapTruck(1);
  EXPECT_EQ(screen.pickerIds(), (std::vector<std::string>{"v1", "v2"}));
  ASSERT_TRUE(rig.press("picker-row-v2"));
  EXPECT_EQ(screen.selectedId(), std::optional<std::string>("v2"));
  EXPECT_TRUE(screen.pickerIds().empty());
  screen.tapTruck(1);
  EXPECT_FALSE(screen.selectedId()) << "a second tap closes the card";

  placeSecond(40.002);  // 40 px, past the rounding of degrees and back
  screen.tapTruck(0);
  EXPECT_TRUE(screen.pickerIds().empty());
  EXPECT_EQ(screen.selectedId(), std::optional<std::string>("v1"));
  map.tapAt({5, 5});
  pumpPending();
  EXPECT_FALSE(screen.selectedId()) << "a tap on the map closes the card";
}

TEST(LiveMapScreen, TheTypeMenuListsThePresentTypesAndFilters) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("m1", "Toupie 1"), screenVehicle("m2", "Toupie 2"), screenVehicle("p1", "Pompe 1"),
                  screenVehicle("p2", "Pompe 2")};
  rig.positions = R"({"fixes": {"m1": {"lat": 36.70, "lng": 3.05}, "p1": {"lat": 35.0, "lng": 1.0, "stale": true}}})";
  rig.phones =
      R"({"drivers": [{"driverId": "dm", "name": "Amine", "latitude": 36.71, "longitude": 3.05, "vehicle": {"id": "m1"}},
                               {"driverId": "dp", "name": "Bilal", "latitude": 35.01, "longitude": 1.0, "vehicle": {"id": "p1"}},
                               {"driverId": "dx", "name": "Chafik", "latitude": 35.5, "longitude": 1.5}]})";
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 2 && screen.map(); }));
  ASSERT_TRUE(rig.press("type-filter-button"));
  ASSERT_TRUE(screen.typeMenu());
  std::vector<std::string> entries;
  for (auto* child : screen.typeMenu()->get_children())
    if (auto* item = dynamic_cast<Gtk::MenuItem*>(child);
        item && !item->get_name().empty() && item->get_name().rfind("type-menu-", 0) == 0)
      entries.push_back(item->get_name() + "=" + item->get_label());
  EXPECT_EQ(entries,
            (std::vector<std::string>{"type-menu-center-all=Center all trucks", "type-menu-all=✓ All types",
                                      "type-menu-mixer=Concrete mixer · 2", "type-menu-pump=Boom pump truck · 2"}));
  screen.typeMenu()->popdown();

  auto phoneIds = [&] {
    std::vector<std::string> ids;
    for (const auto& layer : screen.map()->layers())
      if (auto* markers = dynamic_cast<fw::map::MarkerLayer*>(layer.get()))
        for (const auto& m : markers->markers())
          if (m.id.rfind("phone-icon-", 0) == 0) ids.push_back(m.id.substr(11));
    return ids;
  };
  EXPECT_EQ(phoneIds(), (std::vector<std::string>{"dm", "dp", "dx"}));
  screen.chooseType(app::VehicleType::mixer);
  pumpPending();
  EXPECT_EQ(screen.view().shown.size(), 2u);
  EXPECT_EQ(screen.view().located.size(), 1u);
  EXPECT_EQ(phoneIds(), (std::vector<std::string>{"dm"})) << "under a filter, only phones of that type's trucks";
  EXPECT_EQ(rig.findAs<Gtk::Label>("live-map-stale")->get_text().raw().find('0') != std::string::npos, true);

  screen.chooseCenterAll();
  pumpPending();
  EXPECT_EQ(screen.typeFilter(), std::optional<app::VehicleType>(app::VehicleType::mixer)) << "the filter stays";
  const auto camera = screen.map()->camera();
  const auto stale = camera.toScreen({35.0, 1.0});
  EXPECT_GE(stale.x, 0);
  EXPECT_GE(stale.y, 0);
  EXPECT_LE(stale.y, camera.viewport().height) << "the stale pump is fitted too";
}

TEST(LiveMapScreen, TheListSortsMarksTrucksWithoutPositionAndOpensOneOnTheMap) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("z", "Zero"), screenVehicle("u", "ABD"), screenVehicle("l", "abc"),
                  screenVehicle("s", "Stale")};
  rig.positions = R"({"fixes": {"z": {"lat": 0, "lng": 0}, "u": {"lat": 36.7, "lng": 3.0},
                                "l": {"lat": 36.8, "lng": 3.1, "time": ""}, "s": {"lat": 36.9, "lng": 3.2, "stale": true}}})";
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 3; }));
  EXPECT_EQ(rig.textOf("live-map-fresh").find("2") != std::string::npos, true);
  screen.showList(true);
  ASSERT_TRUE(rig.waitShown("live-map-list"));
  auto* list = rig.find("live-map-list");
  std::vector<std::string> rows;
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
    const std::string name = w.get_name();
    if (name.rfind("truck-row-", 0) == 0 && name.find("-", 10) == std::string::npos && name != "truck-row-name" &&
        name != "truck-row-time" && name != "truck-row-status")
      rows.push_back(name.substr(10) + (dynamic_cast<Gtk::Button*>(&w) ? "" : "(inert)"));
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
      for (auto* child : c->get_children()) walk(*child);
  };
  walk(*list);
  EXPECT_EQ(rows, (std::vector<std::string>{"l", "u", "s", "z(inert)"}));
  EXPECT_EQ(rig.h.server.countOf("GET", "/api/v1/geocode/reverse"), 0u);
  ASSERT_TRUE(rig.press("truck-row-u"));
  EXPECT_FALSE(screen.listView());
  EXPECT_EQ(screen.selectedId(), std::optional<std::string>("u"));
  ASSERT_TRUE(rig.waitFor([&] { return screen.map() && screen.map()->ready(); }));
  EXPECT_DOUBLE_EQ(screen.map()->camera().zoom(), 16);
  EXPECT_TRUE(rig.waitShown("live-map-card"));
}

TEST(LiveMapScreen, APointOfInterestTellsTheDistanceToTheNearestTruck) {
  // Latitudes that lie `km` north of the truck at (36, 3), from the length of 0.01° there.
  const double perCent = *fw::map::geodesy::vincentyDistance({36, 3}, {36.01, 3}) / 1000;
  auto north = [&](double km) { return 36 + 0.01 * km / perCent; };
  auto poi = [](std::string id, std::string name, double lat, double lng) {
    app::Poi p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.latitude = lat;
    p.longitude = lng;
    return p;
  };
  struct Case {
    const char* name;
    std::string positions;
    double km;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"near", R"({"fixes": {"v1": {"lat": 36, "lng": 3}}})", 0.35,
       "Distance to vehicle (Toupie 1): " + app::isolateLeftToRight("350 m")},
      {"far", R"({"fixes": {"v1": {"lat": 36, "lng": 3}}})", 2.46,
       "Distance to vehicle (Toupie 1): " + app::isolateLeftToRight("2.5 km")},
      {"no truck", R"({"fixes": {"v1": {"lat": 0, "lng": 0}}})", 1, "No live vehicle position to measure from."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LiveMapRig rig;
    rig.vehicles = {screenVehicle("v1", "Toupie 1")};
    rig.positions = c.positions;
    rig.pois = {poi("p1", "Dépôt", north(c.km), 3), poi("p0", "Nowhere", 0, 0), poi("p9", "Beyond", 91, 3)};
    auto& screen = rig.open();
    ASSERT_TRUE(rig.waitFor([&] { return rig.positionLoads() == 1 && screen.map(); }));
    for (int i = 0; i < 5; ++i) pumpPending();
    // The markers are made anew on every build: their ids and taps are copied.
    std::vector<std::string> drawn;
    std::function<void()> tap;
    ASSERT_TRUE(rig.waitFor([&] {
      for (const auto& layer : screen.map()->layers())
        if (auto* markers = dynamic_cast<fw::map::MarkerLayer*>(layer.get()))
          for (const auto& m : markers->markers())
            if (m.id.rfind("poi-", 0) == 0) {
              drawn.push_back(m.id);
              tap = m.onTap;
            }
      return !drawn.empty();
    }));
    EXPECT_EQ(drawn, (std::vector<std::string>{"poi-p1"})) << "points at (0, 0) or outside the world are not drawn";
    ASSERT_TRUE(tap);
    tap();
    ASSERT_TRUE(rig.waitShown("poi-sheet-distance"));
    EXPECT_EQ(rig.textOf("poi-sheet-distance"), c.want);
    EXPECT_EQ(rig.textOf("poi-sheet-name"), "Dépôt");
    ASSERT_TRUE(rig.press("poi-sheet-cancel"));
    EXPECT_TRUE(rig.waitFor([&] { return !rig.shows("poi-sheet"); }));
  }
}

TEST(LiveMapScreen, TheCardShowsADashForAnEmptyFixTimeAndTheTelemetry) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("v1", "Toupie 1")};
  rig.positions =
      R"({"fixes": {"v1": {"lat": 36.7, "lng": 3.05, "telemetry": {"batteryLevel": 49.5, "totalDistanceM": 12345}}}})";
  auto& screen = rig.open("v1");
  ASSERT_TRUE(rig.waitShown("map-card-name"));
  EXPECT_EQ(rig.textOf("map-card-time"), "—");
  EXPECT_EQ(rig.textOf("telemetry-value-2"), "50%");
  EXPECT_EQ(rig.textOf("telemetry-value-4"), app::isolateLeftToRight("12.3 km"));
  EXPECT_TRUE(screen.view().selected);
}
