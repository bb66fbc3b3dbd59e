// The live map screen under Xvfb: positions and phones from a loopback backend, the
// vehicles, points of interest and bases fixed by the test, and its tick on a clock the
// test moves.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include <router/router.h>
#include <state/state.h>
#include <ui/steady_label.h>
#include <cmath>
#include <set>

#include <map/geodesy.h>
#include "app/data/manual_clock.h"
#include "app/support/auth_harness.h"
#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/geofence_layers.h"
#include "components/map_tiles_provider.h"
#include "components/site_circles_layer_provider.h"
#include "components/site_map_layer.h"
#include "components/vehicle_map_pin.h"
#include "data/fleet/fleet_bases_provider.h"
#include "data/fleet/fleet_providers.h"
#include "data/geofences/geofence_providers.h"
#include "data/online/online_provider.h"
#include "data/orgs/org_providers.h"
#include "data/places/place_providers.h"
#include "data/sites/map_site_providers.h"
#include "data/sync/store_providers.h"
#include "data/tracking/location_providers.h"
#include "features/live_map/live_map_screen.h"
#include "features/live_map/live_map_timers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/route_access_provider.h"
#include "support/map_test_support.h"

using testsupport::LoopbackReply;
using namespace std::chrono_literals;
using ui_test::pumpPending;

namespace {

// The rig answers both paths from its loopback server. positionLoads() counts the requests
// recorded for this one, so the tests see a reload as a request that really went out and not as a
// change inside the screen.
const char* kPositions = "/api/v1/positions/live";
const char* kPhones = "/api/v1/gps/drivers/live";

// The co_return makes the whole body a coroutine, so the failure reaches whoever awaits the task
// and does not escape from the provider override that calls this. The list is taken by value: the
// coroutine keeps its own copy, and a test may replace the rig's vehicles while a load is under
// way.
fw::Task<std::vector<app::ApiVehicle>> screenVehicles(std::vector<app::ApiVehicle> v, bool fail) {
  if (fail) throw app::ApiFailure(500, "down");
  co_return v;
}
// Each of these providers gets a free coroutine with by-value parameters. A coroutine lambda would
// reach its captures through the lambda object, which may be gone by the time the task resumes;
// here the data lives in the coroutine itself.
fw::Task<std::vector<app::Poi>> screenPois(std::vector<app::Poi> p) { co_return p; }
fw::Task<std::vector<app::FleetBase>> screenBases() { co_return std::vector<app::FleetBase>(); }
fw::Task<std::vector<app::SitePlace>> screenPlaces(std::vector<app::SitePlace> p) { co_return p; }
fw::Task<std::vector<app::CompanySite>> screenCompanies(std::vector<app::CompanySite> c) { co_return c; }
fw::Task<std::vector<app::Geofence>> screenZones(std::vector<app::Geofence> z) { co_return z; }

// Id and name are the two members set. The type menu's counts of mixers and pumps therefore rest
// on these strings, so renaming a "Toupie" or a "Pompe" in a test can change which type the truck
// is filed under.
app::ApiVehicle screenVehicle(std::string id, std::string name) {
  app::ApiVehicle v;
  v.id = std::move(id);
  v.name = std::move(name);
  return v;
}

// Holds positions for v1 and v2 whatever vehicles a test declares. A test with v1 alone expects
// one located truck from it, which also covers a position whose id matches no vehicle: it is left
// out.
const char* kTwoTrucks = R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05}, "v2": {"lat": 36.80, "lng": 3.20}}})";

// The rights for trucks, phones and points of interest. Those for sites, alert zones and vehicle
// files are absent on purpose of the tests that depend on them: they add the right to a copy and
// compare the screen with and without it.
const std::vector<std::string> kAllRights = {"gps.live.read", "gps.drivers.live.read", "fleet.pois.read"};

// Everything the screen needs, with its data held in plain members. The overrides and server
// handlers capture `this` and read those members when they run, so a test sets them before open()
// for the first load and changes them later for the next refresh. The same capture ties the rig to
// its address: it must stay where it was constructed.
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
    // The organization id here, the effective one below and the argument a test passes to
    // fleetLocationsProvider are all "o1". They have to agree, since the fleet providers are keyed
    // by organization and another id would name another entry.
    o.push_back(app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({m})));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    // The rights are copied from the membership because the constructor's own parameter was moved
    // into it above and no longer holds them. Membership and route access thus grant the same
    // list.
    o.push_back(app::routeAccessProvider.overrideWith([rights = m.permissions](fw::Ref&) {
      return app::RouteAccess{app::AuthStatus::authenticated, true, true, true, rights};
    }));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    // An empty pointer: the screen gets no local store here, so what it shows comes from the
    // providers and the loopback server.
    o.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
    // The screen takes its timers from the manual clock, so its countdown moves when a test
    // advances the clock and stands still while waitFor() spends real time.
    o.push_back(app::liveMapTimersProvider.overrideWithValue(clock.timers()));
    o.push_back(app::mapTileCacheRootProvider.overrideWithValue(cache.path()));
    // Read through `this` and not copied now, because the constructor runs before a test can set
    // the member. The tiles test fills in both hosts between constructing the rig and calling
    // open().
    o.push_back(app::streetTileHostProvider.overrideWith([this](fw::Ref&) { return streetHost; }));
    o.push_back(app::satelliteTileHostProvider.overrideWith([this](fw::Ref&) { return satelliteHost; }));
    o.push_back(app::siteCirclesLayerProvider.overrideWith([this](fw::Ref&) { return circles; }));
    // Counts at the moment the provider asks, before the task has produced anything, so a load
    // that fails is counted like one that succeeds. The error test relies on that to see its
    // retry.
    o.push_back(app::vehiclesProvider.overrideWith([this](fw::Ref&, const std::optional<std::string>&) {
      ++vehicleLoads;
      return screenVehicles(vehicles, vehiclesFail);
    }));
    o.push_back(app::poisProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return screenPois(pois); }));
    o.push_back(app::fleetBasesProvider.overrideWith(
        [](fw::Ref&, const std::optional<std::string>&) { return screenBases(); }));
    o.push_back(app::sitePlacesProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return screenPlaces(places); }));
    o.push_back(app::mapCompanySitesProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return screenCompanies(companies); }));
    o.push_back(app::geofencesProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return screenZones(zones); }));
    // Status and body are read at each request. A test can turn the next refresh into a failure by
    // changing positionsStatus alone; the body is then still sent, but under the failing status.
    h.server.on("GET", kPositions, [this](const testsupport::RecordedRequest&) {
      return LoopbackReply::json(positionsStatus, positions);
    });
    h.server.on("GET", kPhones, [this](const testsupport::RecordedRequest&) {
      // The answer is built before it is held, so a held request delivers the phones as they stood
      // when it was made, even if a test changes the member before releasing it.
      const auto reply = LoopbackReply::json(200, phones);
      return holdPhones ? LoopbackReply::heldUntilReleased(reply) : reply;
    });
    // The router is there for the screen to navigate with; it does not build the screen, which
    // open() places in the window itself. Its pages are bare labels, and the tests read where a
    // press led from the router's location.
    fw::RouterOptions options;
    options.routes.push_back(fw::Route::page("/map", [](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
      return Gtk::make_managed<Gtk::Label>(match.path());
    }));
    options.routes.push_back(
        fw::Route::page("/vehicles/:id", [](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
          return Gtk::make_managed<Gtk::Label>(match.path());
        }));
    options.initialLocation = "/map";
    router = std::make_unique<fw::Router>(std::move(options));
  }
  // The window is closed while the members still exist. The screen holds references to the
  // container and the router, and the base class's destructor runs only after those members are
  // destroyed, which would be too late to take the screen down.
  ~LiveMapRig() { close(); }

  // `vehicle` is the id of the truck to focus, empty for none. The widget is managed, so the
  // window's side owns it: the returned reference is good until close() and must not be used after
  // it.
  app::LiveMapScreen& open(std::string vehicle = "") {
    auto* screen = Gtk::make_managed<app::LiveMapScreen>(h.container(), *router, std::move(vehicle));
    // The redraw test waits for exactly this window size before it measures anything, so the two
    // have to change together.
    PageWindow::show(*screen, 1000, 900);
    return *screen;
  }
  // True once the map holds the phone marker of that driver.
  bool phoneShown(const std::string& driverId) {
    // The screen and its map are looked up at every call and not kept, so the function can be
    // polled from the first moment: it answers false while either is missing.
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
    // The outcome of the wait is not reported, as a function that returns a reference cannot use a
    // fatal assertion. Callers assert the map and autoFitDone() again before they rely on the
    // camera.
    waitFor([&] { return screen.map() && screen.map()->ready() && screen.autoFitDone(); });
    // Work queued by the last event may queue more in turn. Several passes of the loop let such
    // follow-ups run, so that a test reads the settled state; the same short loop serves this
    // purpose throughout.
    for (int i = 0; i < 5; ++i) pumpPending();
    return screen;
  }
  // The screen over three live trucks, v1 to v3 from south-west to north-east.
  app::LiveMapScreen& openThreeTrucks() {
    // Unlike openFitted(), this returns without waiting. The callers wait for three located trucks
    // themselves, together with whatever else they need.
    vehicles = {screenVehicle("v1", "Toupie 1"), screenVehicle("v2", "Toupie 2"), screenVehicle("v3", "Toupie 3")};
    positions = R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05}, "v2": {"lat": 36.80, "lng": 3.20},
        "v3": {"lat": 36.90, "lng": 3.30}}})";
    return open();
  }
  // The map's layers of one kind, in drawing order.
  template <class Layer>
  std::vector<Layer*> layersOf() {
    // The pointers are borrowed from the map's own layers and go stale when a build replaces a
    // layer, so they are used at once and fetched anew after pumping. The cast also finds classes
    // derived from the one asked for.
    std::vector<Layer*> found;
    auto* screen = findAs<app::LiveMapScreen>("live-map-screen");
    if (screen && screen->map())
      for (const auto& layer : screen->map()->layers())
        if (auto* typed = dynamic_cast<Layer*>(layer.get())) found.push_back(typed);
    return found;
  }
  std::size_t positionLoads() const { return h.server.countOf("GET", kPositions); }
  // Some texts, such as the countdown, sit in a SteadyLabel and others in a plain Gtk::Label, so
  // both are tried. A missing widget gives a text of its own, which makes a comparison fail with a
  // readable message where a null pointer would crash.
  std::string textOf(const std::string& name) {
    if (auto* steady = findAs<fw::ui::SteadyLabel>(name)) return steady->text().raw();
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : std::string("<none>");
  }
  // What the window has left to draw once the layout a frame would run is done, taken
  // from it before anything paints it (to be destroyed by the caller).
  cairo_region_t* leftToDraw() {
    // The pending layout is run first because it can itself ask for drawing: a label that grows
    // moves its neighbours. Without this call such redraws would surface only in the next frame
    // and escape the measurement.
    window.check_resize();
    // GDK hands its update region over to the caller and keeps none, so the next call reports only
    // what was invalidated in between. That lets the tick test judge each second by itself. A null
    // result means nothing is pending and becomes an empty region, so callers can treat both
    // alike.
    cairo_region_t* area = gdk_window_get_update_area(window.get_window()->gobj());
    return area ? area : cairo_region_create();
  }
  bool allPainted() {
    cairo_region_t* area = leftToDraw();
    const bool painted = cairo_region_is_empty(area);
    cairo_region_destroy(area);
    return painted;
  }
  // What of `dirty` lies outside the widget `name`, as "x,y wxh" boxes; `dirty` loses the
  // widget's rectangle. "<none>" without that widget.
  std::string dirtyBeyond(cairo_region_t* dirty, const std::string& name) {
    // Widget coordinates are translated to the window's, the space in which the region is
    // expressed. When the widget is missing the region is left untouched, so a caller that then
    // checks it for emptiness still sees everything that was to be drawn.
    Gtk::Widget* widget = find(name);
    int x = 0, y = 0;
    if (!widget || !widget->translate_coordinates(window, 0, 0, x, y)) return "<none>";
    const cairo_rectangle_int_t own{x, y, widget->get_allocated_width(), widget->get_allocated_height()};
    cairo_region_subtract_rectangle(dirty, &own);
    // Each box is added with a leading space, for use in a failure message: a 40 by 20 box at (10,
    // 5) reads " 10,5 40x20". An empty string means nothing was left outside the widget.
    std::string beyond;
    for (int i = 0; i < cairo_region_num_rectangles(dirty); ++i) {
      cairo_rectangle_int_t r{};
      cairo_region_get_rectangle(dirty, i, &r);
      beyond += " " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                std::to_string(r.height);
    }
    return beyond;
  }
  // Moves the clock by whole seconds and lets the loop take what they started.
  void seconds(int n) {
    // The clock goes second by second with the loop run in between, so what one tick starts is
    // taken up before the next tick. Answers come over a real socket and may arrive later, which
    // is why tests follow this with waitFor().
    for (int i = 0; i < n; ++i) {
      clock.advance(1s);
      pumpPending();
    }
  }
  // The next refresh answers `next`: true once the screen has built on it and settled.
  bool refreshWith(app::LiveMapScreen& screen, std::string next) {
    positions = std::move(next);
    // Both counters are taken before the clock moves, otherwise a quick answer could be counted as
    // already seen and the wait would run out.
    const std::size_t loads = positionLoads();
    const int builds = screen.builds();
    // Eight seconds are one full refresh cycle, so exactly one refresh falls due whatever the
    // countdown showed at the start: from 3 s left it comes after three ticks and the countdown
    // ends at 3 again.
    seconds(8);
    // A request alone is too early, as its answer may still be on the way, and a build alone could
    // come from another provider. Both are asked for. An unchanged answer must build too, or this
    // would return false for it.
    if (!waitFor([&] { return positionLoads() > loads && screen.builds() > builds; })) return false;
    for (int i = 0; i < 5; ++i) pumpPending();
    return true;
  }

  // Declared before the harness, and so destroyed after it: the container that holds this clock's
  // timers and the path of the cache below goes first.
  sync_testing::ManualClock clock;
  map_test::TempDir cache;
  apptest::AuthHarness h;
  std::vector<app::ApiVehicle> vehicles;
  std::vector<app::Poi> pois;
  std::vector<app::SitePlace> places;
  std::vector<app::CompanySite> companies;
  std::vector<app::Geofence> zones;
  // Null unless a test supplies a layer, in which case the screen has no site circles to draw. It
  // has to be set before open().
  std::shared_ptr<fw::map::MapLayer> circles;
  std::string positions = R"({"fixes": {}})";
  std::string phones = R"({"drivers": []})";
  // The phones' answers wait for h.server.releaseHeld().
  bool holdPhones = false;
  // No tiles are asked for unless a test points these at the loopback server.
  std::string streetHost;
  std::string satelliteHost;
  bool vehiclesFail = false;
  // The HTTP status of the positions alone; the phones answer 200 throughout, and the vehicles
  // fail through their own flag.
  int positionsStatus = 200;
  int vehicleLoads = 0;
  // Built last in the constructor, from the routes set up there. It is handed to the screen by
  // reference and so has to outlive it.
  std::unique_ptr<fw::Router> router;
};

}  // namespace

// One countdown drives both loads. Positions reload at 8, 16 and 24 s and so on, the vehicles at
// every eighth of these refreshes: 8 x 8 = 64 s, then 128 s. Each boundary is approached to one
// second before it, so a load that comes early fails as well as one that comes late.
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

  // The build count is taken once the first answers are in, so that the seven ticks that follow
  // are all that could raise it.
  const int builds = screen.builds();
  rig.seconds(7);
  EXPECT_EQ(rig.textOf("live-map-countdown"), "Refreshes in 01 secs");
  EXPECT_EQ(screen.builds(), builds) << "a tick changes the countdown texts only";
  EXPECT_EQ(rig.positionLoads(), 1u);

  // The loop starts at 7 s. Each turn steps onto a refresh and then seven seconds on: 8 and 15, 16
  // and 23, 24 and 31. It therefore ends at 31 s, one second before the next refresh.
  for (std::size_t refresh = 2; refresh <= 4; ++refresh) {  // at 8, 16 and 24 s
    rig.seconds(1);
    ASSERT_TRUE(rig.waitFor([&] { return rig.positionLoads() == refresh; })) << refresh;
    EXPECT_EQ(rig.textOf("live-map-countdown"), "Refreshes in 08 secs");
    rig.seconds(7);
  }
  EXPECT_EQ(rig.vehicleLoads, 1);
  // 33 seconds, from 31 s to 64 s. The position refreshes that fall due on the way, at 32, 40, 48
  // and 56 s, must not bring the vehicles with them.
  rig.seconds(64 - 31);
  ASSERT_TRUE(rig.waitFor([&] { return rig.vehicleLoads == 2; }));
  rig.seconds(63);
  EXPECT_EQ(rig.vehicleLoads, 2);
  rig.seconds(1);
  ASSERT_TRUE(rig.waitFor([&] { return rig.vehicleLoads == 3; })) << "and again at 128 s";
}

// Three rigs with different rights or views. The list shows the same countdown as the map, the
// locked screen goes on counting although it has no map, and the right to assigned trucks alone
// opens the map but leaves the phones out of its legend.
TEST(LiveMapScreen, TheTimerRunsInTheListAndUnderTheLock) {
  {
    LiveMapRig rig;
    rig.vehicles = {screenVehicle("v1", "Toupie 1")};
    rig.positions = kTwoTrucks;
    auto& screen = rig.open();
    ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 1; }));
    screen.showList(true);
    ASSERT_TRUE(rig.waitShown("live-map-list"));
    // 8 - 3 = 5 s remain on the list's countdown; the five seconds after it complete the cycle and
    // must bring the second load while the list, not the map, is in view.
    rig.seconds(3);
    EXPECT_EQ(rig.textOf("live-map-list-countdown"), "Refreshes in 05 secs");
    rig.seconds(5);
    EXPECT_TRUE(rig.waitFor([&] { return rig.positionLoads() == 2; }));
  }
  {
    // The right to points of interest alone does not open live tracking, so the locked view
    // appears. Its countdown is read from the screen itself and has gone from 8 to 5.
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
    EXPECT_TRUE(rig.find("legend-truck"));
    EXPECT_FALSE(rig.find("legend-phone")) << "no phone row without the phones' right";
  }
}

// A screen opened for one truck selects it as soon as it has a position. Until then the id is kept
// as pending and a message explains the wait; the refresh that brings a position settles it
// without a further tap.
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
    // The camera is read only once the map is ready and the loop has drained: with two trucks
    // located, a fit to both running after the focus would take the zoom away from 16.
    ASSERT_TRUE(rig.waitFor([&] { return screen.map() && screen.map()->ready(); }));
    for (int i = 0; i < 5; ++i) pumpPending();  // what would run after the frame
    EXPECT_DOUBLE_EQ(screen.map()->camera().zoom(), 16);
    EXPECT_NEAR(screen.map()->camera().center().latitude, 36.80, 1e-9);
    EXPECT_EQ(rig.textOf("map-card-name"), "Toupie 2");
  }
  {
    LiveMapRig rig;
    // v3 has no entry in kTwoTrucks, so v1 is the one located truck. Nothing may be selected in
    // its place: the focus waits for the truck that was asked for.
    rig.vehicles = {screenVehicle("v1", "Toupie 1"), screenVehicle("v3", "Toupie 3")};
    rig.positions = kTwoTrucks;
    auto& screen = rig.open("v3");
    ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 1; }));
    EXPECT_EQ(screen.pendingFocusId(), std::optional<std::string>("v3"));
    EXPECT_FALSE(screen.view().selected);
    ASSERT_TRUE(rig.host.snackBars().showing()) << "the user is told why no truck is shown";
    EXPECT_EQ(rig.host.snackBars().text().raw(), app::tr("mapFocusNoPosition", "en"));
    // The refresh at 8 s brings v3's first position. The pending id must clear by itself, and the
    // selection must be v3 although v1 has been on the map all along.
    rig.positions = R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05}, "v3": {"lat": 35.5, "lng": 0.5}}})";
    rig.seconds(8);
    ASSERT_TRUE(rig.waitFor([&] { return !screen.pendingFocusId(); }));
    EXPECT_EQ(screen.view().selected->vehicle.id, "v3");
  }
}

// Three ways to choose the first camera: one located truck is centred at zoom 15, no truck gives
// the default centre at zoom 10, several are fitted together. The fit happens once, so a camera
// the user has moved survives a visit to the list.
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
    // v9 gets no position from the rig's default answer, so the fleet is not empty but nothing can
    // be placed. autoFitDone() must stay false: the default view does not count as a fit.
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
      // The insets checked are 48 px at the left, 72 at the top and 240 at the bottom, with one
      // pixel allowed for rounding. In a viewport 800 px high a pin may thus lie at y from 71 to
      // 561. Screen y grows downwards, so the bottom inset is an upper bound.
      const auto s = camera.toScreen(p);
      EXPECT_GE(s.x, 48 - 1);
      EXPECT_LE(s.y, camera.viewport().height - 240 + 1);
      EXPECT_GE(s.y, 72 - 1);
    }
    // A centre and a zoom none of the automatic cameras would give. If coming back from the list
    // fitted the trucks again, both would differ.
    screen.map()->moveTo({30, 2}, 7);
    screen.showList(true);
    ASSERT_TRUE(rig.waitShown("live-map-list"));
    screen.showList(false);
    // The map is asked of the screen again and not taken from before the switch, since changing
    // the view may leave the screen without one or give it another.
    ASSERT_TRUE(rig.waitFor([&] { return screen.map() && screen.map()->ready(); }));
    for (int i = 0; i < 5; ++i) pumpPending();
    EXPECT_DOUBLE_EQ(screen.map()->camera().zoom(), 7) << "list and back keeps the camera";
    EXPECT_NEAR(screen.map()->camera().center().latitude, 30, 1e-9);
  }
}

// Trucks less than 40 px apart on screen cannot be told apart by a tap, so the tap offers a
// choice; at 40 px it selects directly. The test sets the distance in pixels and tries 39 and just
// over 40.
TEST(LiveMapScreen, TapsOpenThePickerForOverlappingTrucksAndSelectOrCloseOtherwise) {
  LiveMapRig rig;
  auto& screen = rig.openFitted();
  ASSERT_TRUE(screen.map() && screen.autoFitDone());
  auto& map = *screen.map();
  // Centring on v1 at a fixed zoom makes pixel distances reproducible. The camera must not move
  // afterwards, as `first` is v1's place on screen under this camera.
  map.moveTo({36.70, 3.05}, 12);
  const auto first = map.toScreen({36.70, 3.05});
  // Turns a pixel offset into a position on the same screen row, serves it as v2's and waits for
  // the refresh to bring it in. The twelve decimals keep the rounding of the text far below a
  // pixel, and the last condition checks the round trip: v2 must land within 0.001 px of the
  // wanted offset.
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
  // The argument is an index into the located trucks, so 1 is v2. The picker lists the tapped
  // truck's neighbour as well, in the order of the located trucks and not with the tapped one
  // first.
  screen.tapTruck(1);
  EXPECT_EQ(screen.pickerIds(), (std::vector<std::string>{"v1", "v2"}));
  ASSERT_TRUE(rig.waitShown("truck-picker"));
  EXPECT_FALSE(screen.selectedId()) << "the picker chooses, not the tap";
  EXPECT_EQ(rig.textOf("truck-picker-title"), "Several trucks here. Which one?");
  auto* picker = rig.findAs<Gtk::ScrolledWindow>("truck-picker");
  ASSERT_TRUE(picker);
  // The sheet's list may take 60% of the screen's height at most: on a screen 800 px high that is
  // 480 px, beyond which it scrolls.
  EXPECT_LE(picker->get_max_content_height(), static_cast<int>(screen.get_allocated_height() * 0.6));
  ASSERT_TRUE(rig.find("picker-row-v1") && rig.find("picker-row-v2"));
  ASSERT_TRUE(rig.press("picker-row-v2"));
  ASSERT_TRUE(rig.waitFor([&] { return screen.selectedId() == std::optional<std::string>("v2"); }));
  EXPECT_TRUE(screen.pickerIds().empty());
  EXPECT_TRUE(rig.waitFor([&] { return !rig.shows("truck-picker"); })) << "choosing closes the sheet";
  ASSERT_TRUE(rig.waitShown("map-card-name"));
  EXPECT_EQ(rig.textOf("map-card-name"), "Toupie 2");
  // v1 still lies 39 px away, so this is a tap on a selected truck with a neighbour in the
  // picker's reach: it clears the selection.
  screen.tapTruck(1);
  EXPECT_FALSE(screen.selectedId()) << "a second tap closes the card";

  placeSecond(40.002);  // 40 px, past the rounding of degrees and back
  // The wait accepts an error of up to 0.001 px, so the trucks are more than 40.001 px apart here
  // and the tap falls on the far side of the limit without depending on the last digits.
  screen.tapTruck(0);
  EXPECT_TRUE(screen.pickerIds().empty());
  EXPECT_EQ(screen.selectedId(), std::optional<std::string>("v1"));
  // The corner is far from both pins, v1 being at the centre and v2 about 40 px beside it, so this
  // tap reaches the map itself.
  map.tapAt({5, 5});
  pumpPending();
  EXPECT_FALSE(screen.selectedId()) << "a tap on the map closes the card";
}

// The menu offers only types the fleet has, with their counts. A choice narrows trucks, phones and
// the stale count together, while centring on all trucks ignores the filter and leaves it set.
TEST(LiveMapScreen, TheTypeMenuListsThePresentTypesAndFilters) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("m1", "Toupie 1"), screenVehicle("m2", "Toupie 2"), screenVehicle("p1", "Pompe 1"),
                  screenVehicle("p2", "Pompe 2")};
  // m2 and p2 have no position and p1's is stale. The three states separate the numbers checked
  // below: vehicles of a type, those located, and those counted as stale.
  rig.positions = R"({"fixes": {"m1": {"lat": 36.70, "lng": 3.05}, "p1": {"lat": 35.0, "lng": 1.0, "stale": true}}})";
  rig.phones =
      R"({"drivers": [{"driverId": "dm", "name": "Amine", "latitude": 36.71, "longitude": 3.05, "vehicle": {"id": "m1"}},
                               {"driverId": "dp", "name": "Bilal", "latitude": 35.01, "longitude": 1.0, "vehicle": {"id": "p1"}},
                               {"driverId": "dx", "name": "Chafik", "latitude": 35.5, "longitude": 1.5}]})";
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 2 && screen.map(); }));
  ASSERT_TRUE(rig.press("type-filter-button"));
  ASSERT_TRUE(screen.typeMenu());
  // Each entry as its key, its text and a "+" for the check mark of the present filter.
  auto entries = [&] {
    std::vector<std::string> shown;
    for (auto* child : screen.typeMenu()->get_children()) {
      const std::string key = child->get_name();
      // Children of the menu whose names lack the prefix are passed over, so anything else the
      // menu holds does not disturb the expected list.
      if (key.rfind("type-menu-", 0) != 0) continue;
      auto* text = fw::ui::findWidgetAs<Gtk::Label>(*child, key + "-text");
      EXPECT_GE(child->get_allocated_height(), 48) << key;
      shown.push_back(key + "=" + (text ? std::string(text->get_text()) : "?") +
                      (fw::ui::findWidget(*child, key + "-check") ? "+" : ""));
    }
    return shown;
  };
  // Both types count 2 although one truck of each has no position: the menu counts vehicles, not
  // pins. The check mark shows as "+" and starts on "All types", as no filter is set.
  EXPECT_EQ(entries(),
            (std::vector<std::string>{"type-menu-center-all=Center all trucks", "type-menu-all=All types+",
                                      "type-menu-mixer=Concrete mixer · 2", "type-menu-pump=Boom pump truck · 2"}));
  screen.typeMenu()->popdown();
  // The filter is set through the screen and not by activating the entry, because a choice made in
  // the menu takes effect only after it has closed; that path has a test of its own further down.
  screen.chooseType(app::VehicleType::pump);
  pumpPending();
  ASSERT_TRUE(rig.press("type-filter-button"));
  EXPECT_EQ(entries(),
            (std::vector<std::string>{"type-menu-center-all=Center all trucks", "type-menu-all=All types",
                                      "type-menu-mixer=Concrete mixer · 2", "type-menu-pump=Boom pump truck · 2+"}));
  screen.typeMenu()->popdown();
  screen.chooseType(std::nullopt);
  pumpPending();

  // "phone-icon-" is 11 characters long, so substr(11) leaves the driver's id. Matching this one
  // prefix counts each phone once, though it may have pulse or warning markers beside its icon.
  auto phoneIds = [&] {
    std::vector<std::string> ids;
    for (const auto& layer : screen.map()->layers())
      if (auto* markers = dynamic_cast<fw::map::MarkerLayer*>(layer.get()))
        for (const auto& m : markers->markers())
          if (m.id.rfind("phone-icon-", 0) == 0) ids.push_back(m.id.substr(11));
    return ids;
  };
  EXPECT_EQ(phoneIds(), (std::vector<std::string>{"dm", "dp", "dx"}));
  // Of the three phones only dm stays: dp belongs to a pump, and dx has no vehicle from which a
  // type could be told. m2 is still among the shown trucks, but not among the located ones.
  screen.chooseType(app::VehicleType::mixer);
  pumpPending();
  EXPECT_EQ(screen.view().shown.size(), 2u);
  EXPECT_EQ(screen.view().located.size(), 1u);
  EXPECT_EQ(phoneIds(), (std::vector<std::string>{"dm"})) << "under a filter, only phones of that type's trucks";
  // The only stale truck is the pump, which the filter hides, so the count under the filter is 0
  // and not 1.
  EXPECT_EQ(rig.findAs<Gtk::Label>("live-map-stale")->get_text().raw().find('0') != std::string::npos, true);

  // The hidden pump is the test's proof: it must come into view although the mixer filter stays
  // on.
  screen.chooseCenterAll();
  pumpPending();
  EXPECT_EQ(screen.typeFilter(), std::optional<app::VehicleType>(app::VehicleType::mixer)) << "the filter stays";
  const auto camera = screen.map()->camera();
  // The pump lies south-west of the mixer, so the left and bottom edges are those it would fall
  // beyond if only the filtered trucks were fitted.
  const auto stale = camera.toScreen({35.0, 1.0});
  EXPECT_GE(stale.x, 0);
  EXPECT_GE(stale.y, 0);
  EXPECT_LE(stale.y, camera.viewport().height) << "the stale pump is fitted too";
}

// Four trucks in four states: two live, one stale and one at (0, 0), which counts as having no
// position. The list shows them in that order and lets all but the last be opened on the map.
TEST(LiveMapScreen, TheListSortsMarksTrucksWithoutPositionAndOpensOneOnTheMap) {
  LiveMapRig rig;
  // The names tell the sort apart from a plain byte order, in which "ABD" comes before "abc" since
  // capitals sort first. Without regard to case "abc" precedes "ABD", so l is expected before u.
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
    // The parts inside a row share its "truck-row-" prefix, so these suffixes are skipped to leave
    // the rows alone. A vehicle whose id equals one of them would be skipped too; the ids in this
    // test avoid that.
    static const std::set<std::string> parts = {"name", "time", "time-text", "speed", "address"};
    // The prefix is 10 characters long, and what follows is the vehicle's id. A row with a
    // position is a button; one without is another widget and gets "(inert)", so the comparison
    // covers both order and behaviour.
    if (name.rfind("truck-row-", 0) == 0 && !parts.count(name.substr(10)))
      rows.push_back(name.substr(10) + (dynamic_cast<Gtk::Button*>(&w) ? "" : "(inert)"));
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
      for (auto* child : c->get_children()) walk(*child);
  };
  walk(*list);
  EXPECT_EQ(rows, (std::vector<std::string>{"l", "u", "s", "z(inert)"}));
  // Drawing the rows must not look up addresses: a long list would otherwise send one request for
  // each truck.
  EXPECT_EQ(rig.h.server.countOf("GET", "/api/v1/geocode/reverse"), 0u);
  // Opening a truck from its row leaves the list, selects it and shows it at zoom 16, as a focused
  // truck is shown when the screen opens.
  ASSERT_TRUE(rig.press("truck-row-u"));
  EXPECT_FALSE(screen.listView());
  EXPECT_EQ(screen.selectedId(), std::optional<std::string>("u"));
  ASSERT_TRUE(rig.waitFor([&] { return screen.map() && screen.map()->ready(); }));
  EXPECT_DOUBLE_EQ(screen.map()->camera().zoom(), 16);
  EXPECT_TRUE(rig.waitShown("live-map-card"));
}

// The sheet of a point of interest measures to the nearest live truck. The test places the point
// at a known distance and compares the text, once in metres, once in kilometres and once with no
// truck to measure from.
TEST(LiveMapScreen, APointOfInterestTellsTheDistanceToTheNearestTruck) {
  // Latitudes that lie `km` north of the truck at (36, 3), from the length of 0.01° there.
  const double perCent = *fw::map::geodesy::vincentyDistance({36, 3}, {36.01, 3}) / 1000;
  // A hundredth of a degree of latitude is about 1.11 km here, so 0.35 km gives about 36.0032.
  // Scaling in proportion is exact enough for the rounded texts compared, and the base length
  // comes from the map's own distance function.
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
  // 0.35 km reads as 350 m, and 2.46 km is rounded to one decimal, 2.5 km. In the last case the
  // truck is at (0, 0), which counts as no position, so its distance to the point must not be
  // given.
  const std::vector<Case> cases = {
      {"near", R"({"fixes": {"v1": {"lat": 36, "lng": 3}}})", 0.35, "Distance to vehicle (Toupie 1): 350 m"},
      {"far", R"({"fixes": {"v1": {"lat": 36, "lng": 3}}})", 2.46, "Distance to vehicle (Toupie 1): 2.5 km"},
      {"no truck", R"({"fixes": {"v1": {"lat": 0, "lng": 0}}})", 1, "No live vehicle position to measure from."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LiveMapRig rig;
    rig.vehicles = {screenVehicle("v1", "Toupie 1")};
    rig.positions = c.positions;
    // Besides the real point there is one at (0, 0) and one at latitude 91, beyond the pole. Both
    // have to be dropped before drawing, or the exact list of ids below would not match.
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
              // The callback is copied out because the marker belongs to a layer that the next
              // build replaces; a pointer to it could dangle by the time it is called.
              drawn.push_back(m.id);
              tap = m.onTap;
            }
      // Polling ends with the first pass that finds a marker, and the passes before it added
      // nothing, so no id can be listed twice.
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

// The answer has no fixTime, so the card shows a dash for the time. The telemetry is rounded for
// display: a level of 49.5 becomes 50%, and 12345 m is 12.345 km, shown as 12.3 km.
TEST(LiveMapScreen, TheCardShowsADashForAnEmptyFixTimeAndTheTelemetry) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("v1", "Toupie 1")};
  rig.positions =
      R"({"fixes": {"v1": {"lat": 36.7, "lng": 3.05, "telemetry": {"batteryLevel": 49.5, "totalDistanceM": 12345}}}})";
  auto& screen = rig.open("v1");
  ASSERT_TRUE(rig.waitShown("map-card-name"));
  EXPECT_EQ(rig.textOf("map-card-time"), "—");
  EXPECT_EQ(rig.textOf("telemetry-value-2"), "50%");
  EXPECT_EQ(rig.textOf("telemetry-value-4"), "12.3 km");
  EXPECT_TRUE(screen.view().selected);
}

// Each overlay depends on a right, and its button on the right alone: with no site to label, the
// button is there although no layer is. The site circles are a layer of their own that no toggle
// touches.
TEST(LiveMapScreen, TheZonesAndTheSiteLabelsHaveTheirTogglesAndTheCirclesStay) {
  app::CompanySite plant;
  plant.id = "c1";
  plant.name = "Centrale Est";
  plant.type = "concrete_plant";
  plant.latitude = 36.72;
  plant.longitude = 3.08;
  // One layer shared by all cases, so that the end of each can check by address that the map holds
  // this very object.
  const auto circles = std::make_shared<fw::map::MarkerLayer>();
  struct Case {
    const char* name;
    std::vector<std::string> extraRights;
    std::vector<app::CompanySite> companies;
    bool sitesToggle, zonesToggle, sitesLayer, zonesLayer;
  };
  // The second case grants the manage rights in place of the read ones, and these must open the
  // overlays just as well. It has no company site, so a toggle is expected without a site layer.
  const std::vector<Case> cases = {
      {"both rights", {"sites.read", "gps.geofences.read"}, {plant}, true, true, true, true},
      {"no site to label", {"sites.manage", "gps.geofences.manage"}, {}, true, true, false, true},
      {"neither right", {}, {plant}, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto rights = kAllRights;
    rights.insert(rights.end(), c.extraRights.begin(), c.extraRights.end());
    LiveMapRig rig(rights);
    rig.circles = circles;
    rig.companies = c.companies;
    rig.zones = {app::Geofence::circle("g1", "Dépôt nord", {36.75, 3.1}, 300)};
    rig.vehicles = {screenVehicle("v1", "Toupie 1")};
    rig.positions = kTwoTrucks;
    auto& screen = rig.open();
    ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 1 && screen.map(); }));
    const auto zonesDrawn = [&] {
      const auto zones = rig.layersOf<app::GeofenceLayer>();
      // A zones layer that has nothing in it yet counts as not drawn, so the wait goes on until
      // the zone itself is there.
      return zones.size() == 1 && !zones.front()->layers().empty();
    };
    ASSERT_TRUE(rig.waitFor([&] {
      return zonesDrawn() == c.zonesLayer && rig.layersOf<app::SiteMapLayer>().size() == (c.sitesLayer ? 1u : 0u);
    }));
    // Where no layer is expected the wait is met at once, before a late load could add one. The
    // loop is therefore drained and the same conditions are checked again.
    for (int i = 0; i < 5; ++i) pumpPending();
    EXPECT_EQ(zonesDrawn(), c.zonesLayer);
    EXPECT_EQ(rig.layersOf<app::SiteMapLayer>().size(), c.sitesLayer ? 1u : 0u);
    EXPECT_EQ(rig.find("map-sites-toggle") != nullptr, c.sitesToggle);
    EXPECT_EQ(rig.find("map-zones-toggle") != nullptr, c.zonesToggle);
    if (c.zonesToggle) {
      // The tooltip names what a press would do, not the present state: "Hide" while the zones
      // show, "Show" once they are gone. The layer is then absent from the map, not merely
      // emptied.
      EXPECT_EQ(rig.find("map-zones-toggle")->get_tooltip_text().raw(), "Hide alert zones");
      ASSERT_TRUE(rig.press("map-zones-toggle"));
      pumpPending();
      EXPECT_FALSE(screen.showGeofences());
      EXPECT_TRUE(rig.layersOf<app::GeofenceLayer>().empty());
      EXPECT_EQ(rig.find("map-zones-toggle")->get_tooltip_text().raw(), "Show alert zones");
    }
    if (c.sitesToggle) {
      EXPECT_EQ(rig.find("map-sites-toggle")->get_tooltip_text().raw(), "Hide sites");
      ASSERT_TRUE(rig.press("map-sites-toggle"));
      pumpPending();
      EXPECT_FALSE(screen.showSites());
      EXPECT_TRUE(rig.layersOf<app::SiteMapLayer>().empty());
      EXPECT_EQ(rig.find("map-sites-toggle")->get_tooltip_text().raw(), "Show sites");
    }
    // Checked after both overlays were toggled, since rebuilding the list of layers is where the
    // circles could be lost or end up above the trucks.
    EXPECT_EQ(rig.layersOf<fw::map::MarkerLayer>().front(), circles.get()) << "the site circles stay, at the bottom";
  }
}

// The label is found as a pointer would find it: its box is computed for the present camera, and
// the layer is asked what lies at the box's centre. The hit's own callback then opens the sheet.
TEST(LiveMapScreen, ATappedCompanySiteLabelOpensItsSheet) {
  app::CompanySite plant;
  plant.id = "c1";
  plant.name = "Centrale Est";
  plant.type = "concrete_plant";
  plant.latitude = 36.701;
  plant.longitude = 3.051;
  auto rights = kAllRights;
  rights.push_back("sites.read");
  LiveMapRig rig(rights);
  rig.companies = {plant};
  rig.vehicles = {screenVehicle("v1", "Toupie 1")};
  rig.positions = kTwoTrucks;
  auto& screen = rig.open();
  ASSERT_TRUE(
      rig.waitFor([&] { return screen.map() && screen.map()->ready() && !rig.layersOf<app::SiteMapLayer>().empty(); }));
  for (int i = 0; i < 5; ++i) pumpPending();
  auto* layer = rig.layersOf<app::SiteMapLayer>().front();
  const auto camera = screen.map()->camera();
  // The layout is computed with the layer's budget, the rig's language and the same single site,
  // so the box agrees with the one the layer works with. The camera has to be the one given to
  // hitTest(), as the box is in its screen coordinates.
  const auto layout = app::siteMapLayout({}, {plant}, camera, app::SiteMapLayer::kLabelBudget, "en");
  ASSERT_EQ(layout.labels.size(), 1u);
  const auto& box = layout.labels.front().label;
  const auto hit = layer->hitTest(camera, {(box.left + box.right) / 2, (box.top + box.bottom) / 2});
  ASSERT_TRUE(hit && hit->onTap);
  EXPECT_EQ(hit->id, "site-company-c1");
  hit->onTap();
  EXPECT_TRUE(rig.waitShown("company-site-sheet"));
}

// The card looks up its truck's address, the list does not. A row shows an address only when some
// other view has already obtained it, so one request in total is expected and v2's row stays
// without.
TEST(LiveMapScreen, ARowShowsTheAddressOnlyThatAnotherViewHolds) {
  LiveMapRig rig;
  // The server gives the same address for any place, so a lookup made by v2's row would show both
  // in the rows found and in the request count.
  rig.h.server.on("GET", "/api/v1/geocode/reverse", [](const testsupport::RecordedRequest&) {
    return LoopbackReply::json(200, R"({"address": "Rue Didouche Mourad, Alger"})");
  });
  rig.vehicles = {screenVehicle("v1", "Toupie 1"), screenVehicle("v2", "Toupie 2")};
  rig.positions = kTwoTrucks;
  auto& screen = rig.open("v1");
  ASSERT_TRUE(rig.waitFor([&] { return rig.shows("map-address-line"); })) << "the card asks for its truck's address";
  EXPECT_EQ(rig.textOf("map-address-line"), "Rue Didouche Mourad, Alger");
  screen.showList(true);
  ASSERT_TRUE(rig.waitShown("live-map-list"));
  for (int i = 0; i < 5; ++i) pumpPending();
  std::vector<std::string> addresses;
  std::function<void(Gtk::Widget&, const std::string&)> walk = [&](Gtk::Widget& w, const std::string& row) {
    const std::string name = w.get_name();
    // The address label's name carries no vehicle id, so the walk hands down the id of the row it
    // is in. Only the two full row names change it; other parts with the same prefix leave it as
    // it was.
    const std::string here = name == "truck-row-v1" || name == "truck-row-v2" ? name.substr(10) : row;
    if (name == "truck-row-address") addresses.push_back(here + "=" + dynamic_cast<Gtk::Label&>(w).get_text().raw());
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
      for (auto* child : c->get_children()) walk(*child, here);
  };
  walk(*rig.find("live-map-list"), "");
  EXPECT_EQ(addresses, (std::vector<std::string>{"v1=Rue Didouche Mourad, Alger"}))
      << "the second truck's address was never asked for, and its row does not ask";
  EXPECT_EQ(rig.h.server.countOf("GET", "/api/v1/geocode/reverse"), 1u);
}

// A phone near its truck pulses, one far from it gets a warning ring in place of the pulse, and a
// stale one gets neither. d1 is 0.0001° from v1, about 11 m; d2 is 0.09° from v2, about 10 km, far
// over the limit of 200 m.
TEST(LiveMapScreen, LiveTrucksAndPhonesPulseAndAFarPhoneIsRingedRed) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("v1", "Toupie 1"), screenVehicle("v2", "Toupie 2")};
  rig.positions = kTwoTrucks;
  // d1 on its truck, d2 some 10 km from its truck, d3 stale.
  rig.phones = R"({"drivers": [
      {"driverId": "d1", "latitude": 36.7001, "longitude": 3.05, "vehicle": {"id": "v1"}},
      {"driverId": "d2", "latitude": 36.89, "longitude": 3.20, "vehicle": {"id": "v2"}},
      {"driverId": "d3", "latitude": 36.5, "longitude": 3.0, "stale": true}]})";
  auto& screen = rig.open();
  // d1 and d3 are awaited because the checks below are partly about markers that must be absent:
  // before the phones are drawn, those would pass without proving anything.
  ASSERT_TRUE(rig.waitFor([&] { return rig.phoneShown("d1") && rig.phoneShown("d3"); }));
  std::set<std::string> ids;
  bool pulseAnimated = false;
  for (auto* markers : rig.layersOf<fw::map::MarkerLayer>())
    for (const auto& m : markers->markers()) {
      ids.insert(m.id);
      // The marker has to be present and also flagged as animated, since without the flag it would
      // be a still ring.
      if (m.id == "phone-pulse-d1") pulseAnimated = m.animated;
    }
  EXPECT_TRUE(ids.count("phone-pulse-d1") && pulseAnimated);
  EXPECT_FALSE(ids.count("phone-far-d1"));
  EXPECT_TRUE(ids.count("phone-far-d2")) << "more than 200 m from its truck";
  EXPECT_FALSE(ids.count("phone-pulse-d2"));
  EXPECT_FALSE(ids.count("phone-pulse-d3") || ids.count("phone-far-d3")) << "a stale phone neither pulses nor warns";
  EXPECT_TRUE(rig.find("legend-phone"));

  // The card's status of a live truck pulses; a stale one's does not.
  screen.tapTruck(0);
  ASSERT_TRUE(rig.waitShown("map-card-status"));
  auto* status = rig.findAs<Gtk::Container>("map-card-status");
  ASSERT_TRUE(status);
  EXPECT_TRUE(fw::ui::findWidget(*status, "pulse-dot"));
  EXPECT_EQ(rig.textOf("live-status-text"), "Connected · updating");
}

// Not on screen (another tab, a page above it), the map reloads nothing and its tick is
// stopped; back on screen it ticks again and, a reload having fallen due meanwhile,
// reloads the positions at once.
TEST(LiveMapScreen, NothingIsReloadedWhileTheMapIsNotShown) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("v1", "Toupie 1"), screenVehicle("v2", "Toupie 2")};
  rig.positions = kTwoTrucks;
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 2; }));
  ASSERT_TRUE(screen.ticking());
  EXPECT_EQ(rig.positionLoads(), 1u);

  screen.hide();
  pumpPending();
  EXPECT_FALSE(screen.ticking());
  // Forty seconds hold five cycles of 8 s. The counter must stay at 1, so hidden time neither
  // loads nor piles up loads for later.
  rig.seconds(40);
  EXPECT_EQ(rig.positionLoads(), 1u) << "five reloads would have fallen due";
  EXPECT_EQ(rig.vehicleLoads, 1);

  screen.show();
  pumpPending();
  EXPECT_TRUE(screen.ticking());
  // One load for the five cycles missed. The countdown starts afresh with it, so the next one is
  // due a full eight seconds later.
  ASSERT_TRUE(rig.waitFor([&] { return rig.positionLoads() == 2u; })) << "reloaded on return";
  rig.seconds(8);
  EXPECT_TRUE(rig.waitFor([&] { return rig.positionLoads() == 3u; })) << "and every eighth second again";

  // Away for less than a cycle: nothing at once on return.
  screen.hide();
  pumpPending();
  // Three seconds are less than the eight of the cycle that had just begun, so nothing fell due
  // while the screen was away.
  rig.seconds(3);
  screen.show();
  pumpPending();
  EXPECT_EQ(rig.positionLoads(), 3u);
}

// A type chosen in the menu runs after the menu has closed; once the screen is gone by
// then, it runs nothing (the screen's members are gone with it).
TEST(LiveMapScreen, ATypeChosenAsTheScreenClosesRunsNothing) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("m1", "Toupie 1"), screenVehicle("p1", "Pompe 1")};
  rig.positions = R"({"fixes": {"m1": {"lat": 36.70, "lng": 3.05}, "p1": {"lat": 35.0, "lng": 1.0}}})";
  {
    // The reference lives in this inner block, which ends with the screen's destruction, so
    // nothing after it can use it by mistake.
    auto& screen = rig.open();
    ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 2 && screen.map(); }));
    ASSERT_TRUE(rig.press("type-filter-button"));
    ASSERT_TRUE(screen.typeMenu());
    Gtk::MenuItem* pump = nullptr;
    for (auto* child : screen.typeMenu()->get_children())
      if (child->get_name() == "type-menu-pump") pump = dynamic_cast<Gtk::MenuItem*>(child);
    ASSERT_TRUE(pump);
    // Activating the entry only queues the choice. The loop must not be pumped between here and
    // close(), otherwise the callback would run while the screen still exists and the test would
    // prove nothing.
    pump->activate();
    screen.typeMenu()->popdown();
    rig.close();  // the screen goes before the idle callback runs
  }
  // These passes run whatever was queued. A callback that still reached for the destroyed screen
  // would do so here.
  for (int i = 0; i < 5; ++i) pumpPending();
  EXPECT_FALSE(rig.find("live-map-screen"));
}

// A truck whose tracker reports an overspeed is marked so on its pin, its card and its
// list row; the one beside it is not, nor is a stale one.
TEST(LiveMapScreen, AnOverspeedAlarmShowsOnThePinTheCardAndTheRow) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("v1", "Pick-up 1"), screenVehicle("v2", "Toupie 2"), screenVehicle("v3", "Toupie 3")};
  rig.positions = R"({"fixes": {
      "v1": {"lat": 36.70, "lng": 3.05, "speed": 96, "telemetry": {"alarms": ["overspeed"]}},
      "v2": {"lat": 36.80, "lng": 3.20, "speed": 60},
      "v3": {"lat": 36.90, "lng": 3.30, "stale": true, "telemetry": {"alarms": ["overspeed"]}}}})";
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 3 && screen.map(); }));
  std::set<std::string> ids;
  for (auto* markers : rig.layersOf<fw::map::MarkerLayer>())
    for (const auto& m : markers->markers()) ids.insert(m.id);
  EXPECT_TRUE(ids.count("truck-overspeed-v1"));
  EXPECT_FALSE(ids.count("truck-overspeed-v2"));
  EXPECT_FALSE(ids.count("truck-overspeed-v3")) << "a stale position is no live alarm";
  // The mark sits on its own truck's round pin, at the same position, whatever lies around.
  const fw::map::MapMarker* pin = nullptr;
  const fw::map::MapMarker* mark = nullptr;
  // The two pointers refer to markers inside the map's layers, so they hold only until the next
  // build. The comparisons that follow are made without running the loop.
  for (auto* markers : rig.layersOf<fw::map::MarkerLayer>())
    for (const auto& m : markers->markers()) {
      if (m.id == "truck-v1") pin = &m;
      if (m.id == "truck-overspeed-v1") mark = &m;
    }
  ASSERT_TRUE(pin && mark);
  EXPECT_EQ(mark->position, pin->position);
  // With the position put at (0, 0), the box's origin is its offset from the truck's position;
  // half the size added gives the mark's centre relative to the pin. A 16 px box with origin (-20,
  // -18) would have its centre at (-12, -10).
  const fw::map::PixelPoint markBox = mark->boxOrigin({0, 0});
  const double dx = markBox.x + mark->size.width / 2;
  const double dy = markBox.y + mark->size.height / 2;
  EXPECT_LT(std::hypot(dx, dy), app::VehicleMapPin::kDiameter / 2)
      << "the mark's centre lies " << dx << ", " << dy << " from the pin's";
  // Screen coordinates grow to the right and downwards, so two negative offsets mean the upper
  // left of the circle.
  EXPECT_LT(dx, 0) << "on the circle's left";
  EXPECT_LT(dy, 0) << "on the circle's top";

  // tapTruck() takes an index into the located trucks, so v1 is searched by id and the test does
  // not depend on their order.
  for (std::size_t i = 0; i < screen.view().located.size(); ++i)
    if (screen.view().located[i].vehicle.id == "v1") screen.tapTruck(i);
  ASSERT_TRUE(rig.waitShown("map-card-status"));
  EXPECT_EQ(rig.textOf("live-status-text"), "Connected · updating · Overspeed");

  screen.showList(true);
  ASSERT_TRUE(rig.waitShown("truck-row-v1"));
  auto* row = rig.findAs<Gtk::Container>("truck-row-v1");
  // Every row has a label of this name, and the card may have one too, so the search starts at the
  // row itself and not at the window.
  auto* text = dynamic_cast<Gtk::Label*>(fw::ui::findWidget(*row, "live-status-text"));
  ASSERT_TRUE(text);
  EXPECT_NE(text->get_text().raw().find("Overspeed"), std::string::npos);
  auto* other =
      dynamic_cast<Gtk::Label*>(fw::ui::findWidget(*rig.findAs<Gtk::Container>("truck-row-v2"), "live-status-text"));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->get_text().raw().find("Overspeed"), std::string::npos);
}

// A refresh that only moves trucks moves their markers and leaves the map's panels and
// buttons as they are; a change of what the panels say (a truck turning stale) makes
// them anew.
TEST(LiveMapScreen, ARefreshThatOnlyMovesTrucksKeepsThePanels) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("v1", "Toupie 1"), screenVehicle("v2", "Toupie 2")};
  rig.positions = kTwoTrucks;
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 2; }));
  // The addresses are kept for comparison: finding the same pointer after a refresh shows that the
  // panel was left in place, as a panel made anew would be another widget.
  Gtk::Widget* zoom = rig.find("map-zoom-in");
  Gtk::Widget* legend = rig.find("live-map-legend");
  ASSERT_NE(zoom, nullptr);
  ASSERT_NE(legend, nullptr);

  rig.positions = R"({"fixes": {"v1": {"lat": 36.71, "lng": 3.06}, "v2": {"lat": 36.80, "lng": 3.20}}})";
  rig.seconds(8);
  // v1 goes from 36.70 to 36.71, and the bound of 36.705 lies between the two, so the wait ends
  // with the new answer and not with the old one.
  ASSERT_TRUE(rig.waitFor(
      [&] { return screen.view().located.size() == 2 && screen.view().located[0].position().latitude > 36.705; }));
  EXPECT_EQ(rig.find("map-zoom-in"), zoom);
  EXPECT_EQ(rig.find("live-map-legend"), legend);
  EXPECT_EQ(rig.textOf("live-map-countdown"), "Refreshes in 08 secs") << "the kept countdown still ticks";
  rig.seconds(1);
  EXPECT_EQ(rig.textOf("live-map-countdown"), "Refreshes in 07 secs");

  rig.positions = R"({"fixes": {"v1": {"lat": 36.71, "lng": 3.06, "stale": true}, "v2": {"lat": 36.80, "lng": 3.20}}})";
  // One second has already passed since the refresh, so seven more complete the cycle.
  rig.seconds(7);
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().staleCount == 1; }));
  EXPECT_NE(rig.find("map-zoom-in"), zoom) << "the counts changed: the panels are made anew";
}

// Each second the countdown draws its own text again and nothing more: the panels, the
// buttons and the credit above the map are neither laid out nor drawn again, nor the map
// beneath them, nor the rows of the list. Once the window has painted all it shows, the
// tick and the layout a frame would run are taken one after the other, and what they
// left to draw is read from the window before anything paints it. The trucks are stale,
// so that no pulse draws meanwhile.
TEST(LiveMapScreen, ACountdownTickDrawsOnlyItsOwnText) {
  for (const bool list : {false, true}) {
    SCOPED_TRACE(list);
    LiveMapRig rig;
    rig.vehicles = {screenVehicle("v1", "Toupie 1"), screenVehicle("v2", "Toupie 2")};
    rig.positions = R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05, "stale": true},
                                   "v2": {"lat": 36.80, "lng": 3.20, "stale": true}}})";
    auto& screen = rig.open();
    ASSERT_TRUE(rig.waitFor([&] { return screen.map() && screen.map()->ready() && screen.view().staleCount == 2; }));
    if (list) screen.showList(true);
    const std::string name = list ? "live-map-list-countdown" : "live-map-countdown";
    ASSERT_TRUE(rig.waitShown(name));
    Gtk::Widget* countdown = rig.find(name);
    // The credit beside the map's countdown and the list under the list's are the widgets a
    // careless layout would disturb first; their size allocations are counted as a witness.
    Gtk::Widget* neighbour = rig.find(list ? "live-map-list" : "live-map-credit");
    ASSERT_TRUE(neighbour);
    int neighbourAllocations = 0;
    neighbour->signal_size_allocate().connect([&](Gtk::Allocation&) { ++neighbourAllocations; });
    ASSERT_TRUE(rig.waitFor([&] { return rig.allPainted(); }));
    // The allocations of the first layout are discarded, so that those counted come from the ticks
    // alone.
    neighbourAllocations = 0;
    for (int second = 0; second < 3; ++second) {
      const std::string before = rig.textOf(name);
      // The clock is advanced directly and not through seconds(), which pumps the loop: a frame
      // painted in between would use up the very region to be read. Three ticks also stay short of
      // the refresh at 8 s.
      rig.clock.advance(1s);
      EXPECT_NE(rig.textOf(name), before);
      cairo_region_t* dirty = rig.leftToDraw();
      int x = 0, y = 0;
      ASSERT_TRUE(countdown->translate_coordinates(rig.window, 0, 0, x, y));
      const cairo_rectangle_int_t own{x, y, countdown->get_allocated_width(), countdown->get_allocated_height()};
      // The countdown's rectangle must be covered in full, so that no part of the old text stays.
      // Together with the emptiness check below, this pins the redraw to exactly that rectangle.
      EXPECT_EQ(cairo_region_contains_rectangle(dirty, &own), CAIRO_REGION_OVERLAP_IN) << "the new text is drawn";
      const std::string beyond = rig.dirtyBeyond(dirty, name);
      EXPECT_TRUE(cairo_region_is_empty(dirty)) << "drawn again beyond the countdown:" << beyond;
      cairo_region_destroy(dirty);
    }
    EXPECT_EQ(neighbourAllocations, 0) << "a tick lays out nothing but the countdown";
  }
}

// A refresh whose answer shows nothing new on the map (the same trucks at the same places,
// only newer fix times) draws nothing of the map again but the countdown: neither the map
// nor the panels over it; the tabs keep their texts as they were. An answer that moves a
// truck draws the map again.
TEST(LiveMapScreen, ARefreshThatChangesNothingShownDrawsOnlyTheCountdown) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("v1", "Toupie 1"), screenVehicle("v2", "Toupie 2")};
  // Builds an answer in which only the fix times and v1's latitude vary. The second is padded to
  // two digits, so 9 gives "10:00:09Z". Both trucks are stale, so no pulse draws while the region
  // is read.
  const auto answer = [](int second, double latitude) {
    const std::string at = "2026-03-02T10:00:" + std::string(second < 10 ? "0" : "") + std::to_string(second) + "Z";
    return R"({"fixes": {"v1": {"lat": )" + std::to_string(latitude) + R"(, "lng": 3.05, "stale": true, "fixTime": ")" +
           at + R"("}, "v2": {"lat": 36.80, "lng": 3.20, "stale": true, "fixTime": ")" + at + R"("}}})";
  };
  rig.positions = answer(1, 36.70);
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return screen.map() && screen.map()->ready() && screen.view().staleCount == 2; }));
  ASSERT_TRUE(rig.waitShown("live-map-countdown"));
  // No tiles are served here: the tile layer, which asks again for the missing ones now
  // and then and draws the map anew when they fail, is hidden. Then the window at its
  // size, every tile settled and all painted.
  screen.map()->tileLayer()->setVisible(false);
  // The window's final size is part of the condition because a later resize would lay out and draw
  // everything again, which would be taken for the work of the refresh.
  const auto settled = [&] {
    return rig.window.get_allocated_width() == 1000 && rig.window.get_allocated_height() == 900 &&
           screen.map()->tileLayer()->tilesWaiting() == 0 && rig.allPainted();
  };
  const auto tabText = [&](const char* name) {
    auto* tab = rig.findAs<Gtk::Bin>(name);
    return tab ? tab->get_child() : nullptr;
  };
  Gtk::Widget* const mapTabText = tabText("live-map-tab-map");
  ASSERT_TRUE(mapTabText);
  GdkWindow* top = rig.window.get_window()->gobj();
  std::size_t loads = rig.positionLoads();
  // The first refresh is not looked at: what loads once after the first build (the
  // points, the zones) may come with it on a busy machine. The display is shared with other
  // test programs, whose windows may uncover this one now and then: a refresh counts as
  // clean when it leaves nothing but the countdown to draw, and one clean refresh of four
  // is asked for (before, every refresh drew the whole map again).
  int clean = 0;
  std::string lastBeyond;
  // These numbers are only the seconds written into the fix times, which make each answer
  // recognizable. The test's clock moves eight seconds in every turn, whatever the number.
  for (const int second : {9, 17, 25, 41, 49}) {
    SCOPED_TRACE(second);
    rig.positions = answer(second, 36.70);
    ASSERT_TRUE(rig.waitFor(settled));
    const int builds = screen.builds();
    // Held until read: what the refresh asks to draw stays in the window.
    gdk_window_freeze_updates(top);
    rig.seconds(8);
    const std::string fixed = ":" + std::to_string(second / 10) + std::to_string(second % 10) + "Z";
    // A higher request count says that the refresh was sent; the fix time ending in, say, ":09Z"
    // says that its answer has reached the screen. Without the latter the region would be read too
    // early and look clean.
    ASSERT_TRUE(rig.waitFor([&] {
      return rig.positionLoads() > loads && screen.view().located.size() == 2 &&
             screen.view().located[0].location.fixTime.ends_with(fixed);
    })) << "the answer was read";
    // The screen does build on an answer that changes nothing. What is tested is that such a build
    // draws nothing, not that it is skipped.
    EXPECT_GT(screen.builds(), builds);
    loads = rig.positionLoads();
    for (int i = 0; i < 10; ++i) pumpPending();
    cairo_region_t* dirty = rig.leftToDraw();
    int x = 0, y = 0;
    ASSERT_TRUE(screen.map()->translate_coordinates(rig.window, 0, 0, x, y));
    const cairo_rectangle_int_t map{x, y, screen.map()->get_allocated_width(), screen.map()->get_allocated_height()};
    // The region is cut down to the map's rectangle first, so that anything redrawn elsewhere in
    // the window does not count. The countdown lies over the map and is then taken out by name.
    cairo_region_intersect_rectangle(dirty, &map);
    const std::string beyond = rig.dirtyBeyond(dirty, "live-map-countdown");
    if (second > 9) {
      if (cairo_region_is_empty(dirty))
        ++clean;
      else
        lastBeyond = beyond;
    }
    cairo_region_destroy(dirty);
    // Each freeze needs its thaw, or the window would stop painting for the turns that follow.
    gdk_window_thaw_updates(top);
    EXPECT_EQ(tabText("live-map-tab-map"), mapTabText) << "the tab's text made anew";
  }
  EXPECT_GE(clean, 1) << "every refresh drew again beyond the countdown, the last:" << lastBeyond;

  // The counterpart to the loop above: with v1 moved from 36.70 to 36.72 the map has to draw
  // again. It guards against a screen that passes the first part by never drawing.
  rig.positions = answer(33, 36.72);
  ASSERT_TRUE(rig.waitFor(settled));
  gdk_window_freeze_updates(top);
  rig.seconds(8);
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located[0].position().latitude > 36.71; }));
  for (int i = 0; i < 10; ++i) pumpPending();
  cairo_region_t* dirty = rig.leftToDraw();
  int x = 0, y = 0;
  ASSERT_TRUE(screen.map()->translate_coordinates(rig.window, 0, 0, x, y));
  const cairo_rectangle_int_t map{x, y, screen.map()->get_allocated_width(), screen.map()->get_allocated_height()};
  // The truck is drawn again where it was and where it went, and the map is not drawn
  // again whole for it.
  for (const fw::map::LatLng at : {fw::map::LatLng{36.70, 3.05}, fw::map::LatLng{36.72, 3.05}}) {
    const fw::map::PixelPoint p = screen.map()->toScreen(at);
    // A box of 8 by 8 px around the truck's point, from 4 px before it to 4 px after, offset by
    // the map's place in the window. It lies well within a pin, so it must be wholly in the region
    // at the old place as well as the new.
    const cairo_rectangle_int_t pin{x + static_cast<int>(p.x) - 4, y + static_cast<int>(p.y) - 4, 8, 8};
    EXPECT_EQ(cairo_region_contains_rectangle(dirty, &pin), CAIRO_REGION_OVERLAP_IN)
        << "the moved truck is drawn at " << at.latitude;
  }
  EXPECT_NE(cairo_region_contains_rectangle(dirty, &map), CAIRO_REGION_OVERLAP_IN) << "the whole map drawn again";
  cairo_region_destroy(dirty);
  gdk_window_thaw_updates(top);
}

// The offline strip follows the online flag alone: the screen's own builds, on the first
// answers and on every reload, never show it while the server answers.
TEST(LiveMapScreen, TheOfflineStripStaysHiddenWhileTheServerAnswers) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("v1", "Toupie 1")};
  rig.positions = kTwoTrucks;
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 1; }));
  const int builds = screen.builds();
  // Two full cycles, so that loads 2 and 3 are both answered: the strip must stay hidden on
  // repeated builds and not only on the first.
  for (std::size_t reload = 2; reload <= 3; ++reload) {
    rig.seconds(8);
    ASSERT_TRUE(rig.waitFor([&] { return rig.positionLoads() == reload; }));
  }
  ASSERT_TRUE(rig.waitFor([&] { return screen.builds() > builds; }));
  // The flag is checked first, since a hidden strip proves something only while the application
  // counts as online.
  ASSERT_TRUE(rig.h.container().read(app::onlineProvider));
  EXPECT_FALSE(rig.shows("offline-banner"));
}

// One credit on the map: the translated street-map credit at the top, and the imagery's
// own credit in the corner once the satellite tiles show.
TEST(LiveMapScreen, TheMapCarriesOneCreditForItsTiles) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("v1", "Toupie 1")};
  rig.positions = kTwoTrucks;
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 1 && screen.map(); }));
  EXPECT_EQ(rig.textOf("live-map-credit"), "© OpenStreetMap contributors");
  // The map's own credit stays hidden under the street tiles because the translated label above
  // already names them; showing both would credit the same source twice.
  EXPECT_FALSE(screen.map()->attribution().visible());
  ASSERT_TRUE(rig.press("map-tiles-toggle"));
  ASSERT_TRUE(rig.waitFor([&] { return screen.map() && screen.map()->attribution().visible(); }));
  EXPECT_EQ(screen.map()->attribution().text(), "Esri, Maxar, Earthstar Geographics");
}

// The card of a chosen truck closes from its own button, leads to the vehicle's file for a
// user who may read vehicles, and never hides the zoom buttons.
TEST(LiveMapScreen, TheTruckCardClosesLeadsToTheVehicleAndKeepsTheZoomButtonsAboveIt) {
  for (const bool mayReadVehicles : {true, false}) {
    SCOPED_TRACE(mayReadVehicles);
    std::vector<std::string> rights = kAllRights;
    if (mayReadVehicles) rights.push_back("vehicles.read");
    LiveMapRig rig(rights);
    // The id with a slash tests the path built from it: unescaped, "a/b" would make two segments
    // and miss the route "/vehicles/:id". Encoded as "a%2Fb" it stays one.
    rig.vehicles = {screenVehicle("v1", "Toupie 1"), screenVehicle("a/b", "Toupie 2")};
    rig.positions = R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05}, "a/b": {"lat": 36.80, "lng": 3.20}}})";
    auto& screen = rig.open("a/b");
    ASSERT_TRUE(rig.waitShown("map-card-close"));
    // A refresh replaces the card: both are looked up at each turn.
    ASSERT_TRUE(rig.waitFor([&] {
      auto* card = rig.find("live-map-card");
      auto* zoomOut = rig.find("map-zoom-out");
      int x = 0, y = 0;
      // A widget not yet laid out has a height of 1, so a greater one shows the card has its real
      // size. The button's lower edge is expressed in the card's coordinates, where 0 is the
      // card's top: an edge 20 px above it gives y = -20, and a positive y would mean overlap.
      return card && zoomOut && card->get_allocated_height() > 1 &&
             zoomOut->translate_coordinates(*card, 0, zoomOut->get_allocated_height(), x, y) && y <= 0;
    })) << "the lowest map button ends above the card";

    EXPECT_EQ(rig.find("map-card-vehicle-file") != nullptr, mayReadVehicles);
    if (mayReadVehicles) {
      ASSERT_TRUE(rig.press("map-card-vehicle-file"));
      EXPECT_EQ(rig.router->location().path(), "/vehicles/a%2Fb");
      // Back to the map's route, after which the same card is still there to be closed by its own
      // button.
      rig.router->pop();
      pumpPending();
    }
    ASSERT_TRUE(rig.press("map-card-close"));
    ASSERT_TRUE(rig.waitFor([&] { return !rig.shows("map-card-name"); }));
    EXPECT_FALSE(screen.selectedId());
  }
}

// The layers button swaps the street tiles for the imagery and back: the tiles then come
// from the other host, each request naming the application in its user agent.
TEST(LiveMapScreen, TheTilesButtonSwitchesBetweenStreetAndSatelliteTiles) {
  LiveMapRig rig;
  // Two paths on one server stand for the two hosts, so the recorded path alone tells which kind
  // of tile was asked for. They are set before open(), when the screen first reads them.
  rig.streetHost = rig.h.server.baseUrl() + "/street";
  rig.satelliteHost = rig.h.server.baseUrl() + "/imagery";
  rig.vehicles = {screenVehicle("v1", "Toupie 1")};
  rig.positions = R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05}}})";
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return screen.map() && screen.map()->ready(); }));
  // Counts the requests under a prefix and checks the user agent of each on the way. A request
  // without the header yields an empty string, in which the expected beginning is not found, so it
  // fails as well.
  auto tilesFrom = [&](const std::string& prefix) {
    std::size_t count = 0;
    for (const auto& request : rig.h.server.requests())
      if (request.path.rfind(prefix, 0) == 0) {
        ++count;
        EXPECT_EQ(request.header("User-Agent").value_or("").rfind("Tolbrenn (", 0), 0u) << request.path;
      }
    return count;
  };
  ASSERT_TRUE(rig.waitFor([&] { return tilesFrom("/street/") > 0; }));
  // The imagery must not be fetched in advance: no request goes there until the button is pressed.
  EXPECT_EQ(tilesFrom("/imagery/"), 0u);
  auto* toggle = rig.find("map-tiles-toggle");
  ASSERT_TRUE(toggle);
  EXPECT_EQ(std::string(toggle->get_tooltip_text()), app::tr("mapSatellite", "en"));

  ASSERT_TRUE(rig.press("map-tiles-toggle"));
  ASSERT_TRUE(rig.waitFor([&] { return tilesFrom("/imagery/") > 0; }));
  // The button is looked up again after the press, as the build that follows may have replaced it
  // and the earlier pointer would then be stale.
  toggle = rig.find("map-tiles-toggle");
  ASSERT_TRUE(toggle);
  EXPECT_EQ(std::string(toggle->get_tooltip_text()), app::tr("mapStreets", "en"));

  ASSERT_TRUE(rig.press("map-tiles-toggle"));
  EXPECT_TRUE(rig.waitFor([&] {
    return rig.find("map-tiles-toggle") &&
           std::string(rig.find("map-tiles-toggle")->get_tooltip_text()) == app::tr("mapSatellite", "en");
  }));
}

// Nothing to show yet and the vehicles failing: the error view, whose retry loads them
// again. Trucks on screen and a refresh of the positions failing: they stay, under the
// stale bar, until a refresh answers again.
TEST(LiveMapScreen, AFailureShowsTheErrorViewOrKeepsTheTrucksUnderTheStaleBar) {
  {
    LiveMapRig rig;
    rig.vehiclesFail = true;
    rig.open();
    ASSERT_TRUE(rig.waitShown("live-map-error"));
    EXPECT_FALSE(rig.shows("live-map-view"));
    rig.vehiclesFail = false;
    rig.vehicles = {screenVehicle("v1", "Toupie 1")};
    rig.positions = R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05}}})";
    // Taken just before the retry, so that the higher count afterwards can only come from loads
    // made since. The failed attempts before it are already included.
    const int loads = rig.vehicleLoads;
    ASSERT_TRUE(rig.press("live-error-action"));
    ASSERT_TRUE(rig.waitShown("live-map-view"));
    EXPECT_GT(rig.vehicleLoads, loads);
  }
  {
    LiveMapRig rig;
    rig.vehicles = {screenVehicle("v1", "Toupie 1")};
    rig.positions = R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05}}})";
    auto& screen = rig.open();
    ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 1; }));
    EXPECT_FALSE(rig.shows(app::StaleBar::kKey));
    // Only the positions fail from here on; the vehicles stay loaded. The difference from the
    // first block is that there is something to keep, so the bar appears over the map and no error
    // view replaces it.
    rig.positionsStatus = 500;
    rig.seconds(8);
    ASSERT_TRUE(rig.waitShown(app::StaleBar::kKey));
    EXPECT_EQ(screen.view().located.size(), 1u) << "the truck stays shown";
    rig.positionsStatus = 200;
    rig.seconds(8);
    EXPECT_TRUE(rig.waitFor([&] { return !rig.shows(app::StaleBar::kKey); }));
  }
}

// While the phones reload, the map keeps them where they were, as it keeps the trucks:
// they neither leave it for the time of the request nor come back made anew.
TEST(LiveMapScreen, PhonesStayOnTheMapWhileTheyReload) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("v1", "Toupie 1")};
  rig.positions = R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05}}})";
  rig.phones = R"({"drivers": [{"driverId": "d1", "latitude": 36.7001, "longitude": 3.05, "vehicle": {"id": "v1"}}]})";
  auto& screen = rig.open();
  // Gives the latitude at which the phone is drawn, or nothing when its icon is absent. The two
  // cases must differ: a phone that vanishes during the reload would fail the check for its old
  // place.
  const auto phoneLatitude = [&]() -> std::optional<double> {
    for (auto* markers : rig.layersOf<fw::map::MarkerLayer>())
      for (const auto& m : markers->markers())
        if (m.id == "phone-icon-d1") return m.position.latitude;
    return std::nullopt;
  };
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 1 && phoneLatitude() == 36.7001; }));
  // From here the phones' answers are held back while the trucks' come through at once, which
  // stretches the moment between the two so that it can be looked at.
  rig.holdPhones = true;
  rig.positions = R"({"fixes": {"v1": {"lat": 36.71, "lng": 3.05}}})";
  rig.phones = R"({"drivers": [{"driverId": "d1", "latitude": 36.7101, "longitude": 3.05, "vehicle": {"id": "v1"}}]})";
  const int builds = screen.builds();
  rig.seconds(8);
  // The wait ends in exactly that state: one phone request held, the screen built since, and the
  // truck already at its new place. Only then does the phone's old latitude say anything.
  ASSERT_TRUE(rig.waitFor([&] {
    return rig.h.server.waitingCount() == 1 && screen.builds() > builds &&
           screen.view().located.front().location.latitude == 36.71;
  }));
  for (int i = 0; i < 5; ++i) pumpPending();
  EXPECT_EQ(phoneLatitude(), 36.7001) << "the phone stays where it was while its new position is on the way";

  // The hold is lifted before the release, so that a further request is answered directly. One
  // released answer is expected, the one held since the refresh, and it carries the new position.
  rig.holdPhones = false;
  EXPECT_EQ(rig.h.server.releaseHeld(), 1u);
  EXPECT_TRUE(rig.waitFor([&] { return phoneLatitude() == 36.7101; }));
}

namespace {

// Where the map draws the pin of a truck, none without one.
std::optional<fw::map::LatLng> pinOf(LiveMapRig& rig, const std::string& id) {
  // The full id is compared, so a mark such as "truck-overspeed-v1" is not taken for the pin. The
  // position is returned by value and stays usable after a build replaces the markers.
  for (auto* markers : rig.layersOf<fw::map::MarkerLayer>())
    for (const auto& m : markers->markers())
      if (m.id == "truck-" + id) return m.position;
  return std::nullopt;
}

}  // namespace

// A refresh makes the markers of a truck only when what its pin shows changed, moves those
// of a truck that only moved, and leaves the others as they are.
TEST(LiveMapScreen, ARefreshMakesOrMovesOnlyTheMarkersOfTrucksThatChanged) {
  LiveMapRig rig;
  auto& screen = rig.openThreeTrucks();
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 3 && screen.map(); }));
  // The counters only add up over the screen's life, so they are read here and the steps below
  // compare differences. Three trucks have made three sets of markers so far.
  const int made = screen.truckMarkersMade();
  const int moved = screen.truckMarkersMoved();
  EXPECT_EQ(made, 3);

  struct Step {
    const char* what;
    std::string positions;
    int made;
    int moved;
    double v2Latitude;
  };
  // The steps build on one another. v2 moves: one moved. The same answer again: nothing. v1 turns
  // stale, which changes its look in place: one made. v2 moves while v3 begins to overspeed: one
  // of each. An expected number therefore depends on the step before it.
  const Step steps[] = {
      {"one truck moved", R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05}, "v2": {"lat": 36.85, "lng": 3.20},
          "v3": {"lat": 36.90, "lng": 3.30}}})",
       0, 1, 36.85},
      {"nothing new", R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05}, "v2": {"lat": 36.85, "lng": 3.20},
          "v3": {"lat": 36.90, "lng": 3.30}}})",
       0, 0, 36.85},
      {"one truck turned stale", R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05, "stale": true},
          "v2": {"lat": 36.85, "lng": 3.20}, "v3": {"lat": 36.90, "lng": 3.30}}})",
       1, 0, 36.85},
      {"one moved, one overspeeds", R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05, "stale": true},
          "v2": {"lat": 36.86, "lng": 3.21}, "v3": {"lat": 36.90, "lng": 3.30, "telemetry": {"alarms": ["overspeed"]}}}})",
       1, 1, 36.86},
  };
  int madeSoFar = made;
  int movedSoFar = moved;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(rig.refreshWith(screen, step.positions));
    EXPECT_EQ(screen.truckMarkersMade() - madeSoFar, step.made);
    EXPECT_EQ(screen.truckMarkersMoved() - movedSoFar, step.moved);
    madeSoFar = screen.truckMarkersMade();
    movedSoFar = screen.truckMarkersMoved();
    const auto v2 = pinOf(rig, "v2");
    ASSERT_TRUE(v2);
    // The counters alone would not show a marker moved to the wrong place, so the drawn position
    // of v2 is checked as well, also in the steps where it must not change.
    EXPECT_DOUBLE_EQ(v2->latitude, step.v2Latitude);
    EXPECT_TRUE(pinOf(rig, "v1") && pinOf(rig, "v3"));
  }
  std::set<std::string> ids;
  for (auto* markers : rig.layersOf<fw::map::MarkerLayer>())
    for (const auto& m : markers->markers()) ids.insert(m.id);
  EXPECT_TRUE(ids.count("truck-overspeed-v3"));

  // A truck gone from the positions leaves the map; one coming back has its pin made.
  rig.positions = R"({"fixes": {"v2": {"lat": 36.86, "lng": 3.21}, "v3": {"lat": 36.90, "lng": 3.30}}})";
  rig.seconds(8);
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 2; }));
  for (int i = 0; i < 5; ++i) pumpPending();
  EXPECT_FALSE(pinOf(rig, "v1"));
  rig.positions = R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05, "stale": true}, "v2": {"lat": 36.86, "lng": 3.21},
      "v3": {"lat": 36.90, "lng": 3.30}}})";
  // Read after the refresh that dropped v1. In that answer v3 also lost its overspeed alarm, so
  // its pin changed then; counting from here leaves v1's return as the only marker to be made.
  const int before = screen.truckMarkersMade();
  rig.seconds(8);
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 3; }));
  for (int i = 0; i < 5; ++i) pumpPending();
  EXPECT_TRUE(pinOf(rig, "v1"));
  EXPECT_EQ(screen.truckMarkersMade() - before, 1);
}

// The selected truck's card is made again only when something it shows changed: a
// refresh within the minute it shows, or one that moves another truck, keeps it.
TEST(LiveMapScreen, ARefreshKeepsTheCardOfTheSelectedTruckUnlessWhatItShowsChanged) {
  // The second is passed as text to keep its leading zero. v1's latitude varies as the thing the
  // card of v2 must ignore, and the speed as the thing it must show.
  const auto fixes = [](const char* second, int speed, double v1Latitude) {
    return R"({"fixes": {"v1": {"lat": )" + std::to_string(v1Latitude) +
           R"(, "lng": 3.05}, "v2": {"lat": 36.80, "lng": 3.20, "speed": )" + std::to_string(speed) +
           R"(, "fixTime": "2026-05-01T09:58:)" + second + R"(Z"}}})";
  };
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("v1", "Toupie 1"), screenVehicle("v2", "Toupie 2")};
  rig.positions = fixes("05", 40, 36.70);
  auto& screen = rig.open("v2");
  ASSERT_TRUE(rig.waitShown("map-card-name"));
  for (int i = 0; i < 5; ++i) pumpPending();
  struct Step {
    const char* what;
    std::string positions;
    int made;
  };
  // From 09:58:05 to 09:58:40 the minute stays the same, so the card has nothing new to say; then
  // v1 moves, which concerns another truck. Only the speed going from 40 to 55 makes a card.
  const Step steps[] = {
      {"a report within the same minute", fixes("40", 40, 36.70), 0},
      {"another truck moved", fixes("40", 40, 36.72), 0},
      {"its speed changed", fixes("41", 55, 36.72), 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const int made = screen.cardsMade();
    // The pointer is compared only in the steps that make no card: there the widget has to be the
    // same one, not an equal copy.
    Gtk::Widget* card = rig.find("live-map-card");
    ASSERT_TRUE(rig.refreshWith(screen, step.positions));
    EXPECT_EQ(screen.cardsMade() - made, step.made);
    if (step.made == 0) EXPECT_EQ(rig.find("live-map-card"), card);
    EXPECT_EQ(rig.textOf("map-card-name"), "Toupie 2");
  }
}

// Off screen a new value builds nothing; back on screen the screen builds once and shows
// the value that came meanwhile.
TEST(LiveMapScreen, AScreenNotShownBuildsNothingAndCatchesUpOnReturn) {
  LiveMapRig rig;
  rig.vehicles = {screenVehicle("v1", "Toupie 1"), screenVehicle("v2", "Toupie 2")};
  rig.positions = kTwoTrucks;
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 2 && screen.map(); }));
  for (int i = 0; i < 5; ++i) pumpPending();

  screen.hide();
  pumpPending();
  // Taken after hiding, so that a build caused by the hiding itself is not counted against the
  // time off screen.
  const int builds = screen.builds();
  const std::size_t loads = rig.positionLoads();
  // Another view of the application reloads the positions meanwhile.
  rig.positions = R"({"fixes": {"v1": {"lat": 36.75, "lng": 3.05}, "v2": {"lat": 36.80, "lng": 3.20}}})";
  // The tick is stopped while the screen is hidden, so the reload is caused from outside by
  // invalidating the positions' provider under the rig's organization id. A new value then arrives
  // that the screen has to leave alone.
  rig.h.container().invalidate(app::fleetLocationsProvider(std::optional<std::string>("o1")));
  ASSERT_TRUE(rig.waitFor([&] { return rig.positionLoads() > loads; }));
  for (int i = 0; i < 10; ++i) pumpPending();
  EXPECT_EQ(screen.builds(), builds);
  ASSERT_TRUE(pinOf(rig, "v1"));
  // The hidden map still holds the pin at 36.70 although 36.75 has been fetched, which shows that
  // the value was really not taken up, beyond the unchanged build count.
  EXPECT_DOUBLE_EQ(pinOf(rig, "v1")->latitude, 36.70);

  screen.show();
  ASSERT_TRUE(rig.waitFor([&] { return screen.builds() > builds; }));
  for (int i = 0; i < 5; ++i) pumpPending();
  // Exactly one build: the screen catches up with the latest value and does not replay what it
  // missed.
  EXPECT_EQ(screen.builds(), builds + 1);
  ASSERT_TRUE(pinOf(rig, "v1"));
  EXPECT_DOUBLE_EQ(pinOf(rig, "v1")->latitude, 36.75);
}

// In the list a refresh makes the row of a truck whose position or status changed, keeps
// the others (the same widgets) and keeps the order by status then name.
TEST(LiveMapScreen, ARefreshMakesOnlyTheRowsOfTrucksThatChanged) {
  LiveMapRig rig;
  auto& screen = rig.openThreeTrucks();
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().located.size() == 3; }));
  screen.showList(true);
  ASSERT_TRUE(rig.waitShown("truck-row-v3"));
  const auto order = [&] {
    std::vector<std::string> names;
    // The named part sits in its row, the rows in the list's column.
    auto* named = rig.find("truck-row-v1");
    // Two steps up from the named part lead through its row to the column. From there the rows are
    // read as the column holds them, so the result is the order on screen. An empty list is
    // returned when the part is missing.
    auto* column = named && named->get_parent() ? named->get_parent()->get_parent() : nullptr;
    if (!column) return names;
    for (auto* row : dynamic_cast<Gtk::Container*>(column)->get_children())
      if (auto* box = dynamic_cast<Gtk::Container*>(row))
        for (auto* part : box->get_children())
          if (part->get_name().raw().rfind("truck-row-", 0) == 0) names.push_back(part->get_name());
    return names;
  };
  EXPECT_EQ(order(), (std::vector<std::string>{"truck-row-v1", "truck-row-v2", "truck-row-v3"}));
  Gtk::Widget* v1 = rig.find("truck-row-v1");
  Gtk::Widget* v3 = rig.find("truck-row-v3");
  // The count after the first build is the base; the expectations below are written as made + 1
  // and made + 2, for all the rows made since.
  const int made = screen.truckRowsMade();

  rig.positions = R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05}, "v2": {"lat": 36.85, "lng": 3.20},
      "v3": {"lat": 36.90, "lng": 3.30}}})";
  std::size_t loads = rig.positionLoads();
  rig.seconds(8);
  // Waiting for a higher row count is possible here because v2 did move. In the refresh after it
  // nothing may be made, so only the request can be waited for and the loop is drained instead.
  ASSERT_TRUE(rig.waitFor([&] { return rig.positionLoads() > loads && screen.truckRowsMade() > made; }));
  for (int i = 0; i < 5; ++i) pumpPending();
  EXPECT_EQ(screen.truckRowsMade(), made + 1) << "the moved truck's row alone";
  EXPECT_EQ(rig.find("truck-row-v1"), v1);
  EXPECT_EQ(rig.find("truck-row-v3"), v3);
  EXPECT_EQ(order(), (std::vector<std::string>{"truck-row-v1", "truck-row-v2", "truck-row-v3"}));

  loads = rig.positionLoads();
  rig.seconds(8);
  ASSERT_TRUE(rig.waitFor([&] { return rig.positionLoads() > loads; }));
  for (int i = 0; i < 5; ++i) pumpPending();
  EXPECT_EQ(screen.truckRowsMade(), made + 1) << "nothing new, nothing made";

  // The trackers report again within the minute a row shows, with what no row shows: the
  // rows stay.
  const auto reportAt = [&](const char* second, int satellites) {
    // Only v1 gets a fix time and a satellite count, while the others repeat their last answer.
    // The satellites change together with the second, as a value that no row shows and that must
    // not cost a row.
    rig.positions = std::string(R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05, "fixTime": "2026-05-01T09:58:)") +
                    second + R"(Z", "telemetry": {"satellites": )" + std::to_string(satellites) +
                    R"(}}, "v2": {"lat": 36.85, "lng": 3.20}, "v3": {"lat": 36.90, "lng": 3.30}}})";
    loads = rig.positionLoads();
    rig.seconds(8);
    ASSERT_TRUE(rig.waitFor([&] { return rig.positionLoads() > loads; }));
    for (int i = 0; i < 5; ++i) pumpPending();
  };
  reportAt("05", 7);
  // v1 had no fix time until now, so its row changes from having none to showing one and is made
  // anew: the second row since the base count.
  ASSERT_EQ(screen.truckRowsMade(), made + 2) << "the row that now shows a time";
  v1 = rig.find("truck-row-v1");
  // 09:58:05 becomes 09:58:40 and 7 satellites become 9. Neither is visible in a row that shows
  // minutes, so the widget must be the same one.
  reportAt("40", 9);
  EXPECT_EQ(screen.truckRowsMade(), made + 2) << "the same minute and speed, nothing made";
  EXPECT_EQ(rig.find("truck-row-v1"), v1);
  const std::string minuteShown = rig.textOf("truck-row-time-text");
  reportAt("59", 9);
  EXPECT_EQ(rig.textOf("truck-row-time-text"), minuteShown);
  // 09:59:02 starts a new minute. The row stays and only its time label gets another text, a
  // cheaper way than the new row that a changed position or status costs.
  rig.positions = R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05, "fixTime": "2026-05-01T09:59:02Z"},
      "v2": {"lat": 36.85, "lng": 3.20}, "v3": {"lat": 36.90, "lng": 3.30}}})";
  loads = rig.positionLoads();
  rig.seconds(8);
  ASSERT_TRUE(rig.waitFor([&] { return rig.positionLoads() > loads; }));
  for (int i = 0; i < 5; ++i) pumpPending();
  EXPECT_EQ(screen.truckRowsMade(), made + 2) << "the next minute changes the row's time text alone";
  EXPECT_EQ(rig.find("truck-row-v1"), v1);
  EXPECT_NE(rig.textOf("truck-row-time-text"), minuteShown);

  // The first truck turning stale goes below the live ones, with a row of its own.
  rig.positions = R"({"fixes": {"v1": {"lat": 36.70, "lng": 3.05, "stale": true}, "v2": {"lat": 36.85, "lng": 3.20},
      "v3": {"lat": 36.90, "lng": 3.30}}})";
  rig.seconds(8);
  ASSERT_TRUE(rig.waitFor([&] { return screen.view().staleCount == 1; }));
  for (int i = 0; i < 5; ++i) pumpPending();
  // Status comes before name in the order: v1 has the first name, but as the only stale truck it
  // goes last, while v2 and v3 keep their order.
  EXPECT_EQ(order(), (std::vector<std::string>{"truck-row-v2", "truck-row-v3", "truck-row-v1"}));
}
