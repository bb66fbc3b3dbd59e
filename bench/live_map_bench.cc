// Live map refresh benchmark: one refresh of the "/map" screen with 1,000 located trucks,
// 300 drivers' phones and 200 site circles, from the providers' new values (positions and
// phones moved, both providers invalidated as the screen's tick does) to the map's drawn
// frame, against the floor: the map widget drawing the same 1,000 truck pins, their
// markers already built, in the same run, and against the screen's map drawing its whole
// frame with nothing new. Each pair is timed in turn (paired_runs.h); a figure gives both
// medians and their ratio.
//
//   live_map_bench [--repetitions N]     (at least 5; 15 by default)
//   live_map_bench --show LANGUAGE       (en, fr or ar)
//
// With --show it opens the screen on a small organisation instead (a dozen trucks, phones
// of which one lies far from its truck, company sites, a base, an alert zone and points
// of interest) over generated tiles, in the given language, and stays open until it is
// ended: for looking at the screen and taking screenshots.
//
// Needs an X display (xvfb-run -a). Not part of ctest.
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>
#include <map/circle_layer.h>
#include <map/map_view.h>
#include <map/marker_layer.h>
#include <router/router.h>
#include <ui/bundled_fonts.h>
#include <ui/screen_style_sheet.h>
#include <ui/ui_error.h>
#include <ui/window_host.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/data/manual_clock.h"
#include "app/support/auth_harness.h"
#include "base/i18n/locale_provider.h"
#include "components/locale_direction.h"
#include "components/map_tiles_provider.h"
#include "components/site_circles_layer_provider.h"
#include "components/theme/kavri_theme.h"
#include "components/vehicle_map_pin.h"
#include "components/vehicle_map_pin_images.h"
#include "data/driver_live/driver_live_providers.h"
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
#include "paired_runs.h"
#include "support/map_test_support.h"

namespace {

using Locations = std::map<std::string, app::VehicleLocation>;

constexpr int kWidth = 1366;
constexpr int kHeight = 820;
constexpr fw::map::LatLng kCentre{36.9, 7.75};
const std::string kOrg = "o1";

const char* kNames[] = {"Toupie", "Pompe", "Benne", "Plateau", "Citerne", "Atelier", "Voiture", "Engin"};

// What the providers give; the bench changes it between refreshes.
struct Fleet {
  std::vector<app::ApiVehicle> vehicles;
  Locations locations;
  std::vector<app::DriverLive> phones;
  std::vector<app::CompanySite> companies;
  std::vector<app::FleetBase> bases;
  std::vector<app::Geofence> zones;
  std::vector<app::Poi> pois;
  std::shared_ptr<fw::map::MapLayer> circles;
};

fw::Task<std::vector<app::ApiVehicle>> benchVehicles(std::vector<app::ApiVehicle> v) { co_return v; }
fw::Task<Locations> benchLocations(Locations l) { co_return l; }
fw::Task<std::vector<app::DriverLive>> benchPhones(std::vector<app::DriverLive> p) { co_return p; }
fw::Task<std::vector<app::CompanySite>> benchCompanies(std::vector<app::CompanySite> c) { co_return c; }
fw::Task<std::vector<app::SitePlace>> benchPlaces() { co_return std::vector<app::SitePlace>(); }
fw::Task<std::vector<app::FleetBase>> benchBases(std::vector<app::FleetBase> b) { co_return b; }
fw::Task<std::vector<app::Geofence>> benchZones(std::vector<app::Geofence> z) { co_return z; }
fw::Task<std::vector<app::Poi>> benchPois(std::vector<app::Poi> p) { co_return p; }

app::ApiVehicle vehicleNamed(int i) {
  app::ApiVehicle v;
  v.id = "v" + std::to_string(i);
  v.name = std::string(kNames[i % 8]) + " " + std::to_string(i + 1);
  return v;
}

app::VehicleLocation locationAt(double latitude, double longitude, bool stale) {
  app::VehicleLocation l;
  l.latitude = latitude;
  l.longitude = longitude;
  l.speedKmh = 42;
  l.fixTime = "2027-01-01T07:30:00Z";
  l.stale = stale;
  return l;
}

app::DriverLive phoneAt(int i, const std::string& vehicleId, fw::map::LatLng at, bool stale) {
  app::DriverLive d;
  d.driverId = "d" + std::to_string(i);
  d.name = "Chauffeur " + std::to_string(i + 1);
  d.latitude = at.latitude;
  d.longitude = at.longitude;
  d.stale = stale;
  d.vehicleId = vehicleId;
  return d;
}

// 1,000 trucks spread over the view, 300 phones beside the first 300 of them, 200 circles.
Fleet largeFleet() {
  Fleet fleet;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> lat(kCentre.latitude - 0.1, kCentre.latitude + 0.1);
  std::uniform_real_distribution<double> lng(kCentre.longitude - 0.2, kCentre.longitude + 0.2);
  for (int i = 0; i < 1000; ++i) {
    fleet.vehicles.push_back(vehicleNamed(i));
    fleet.locations[fleet.vehicles.back().id] = locationAt(lat(random), lng(random), i % 5 == 0);
  }
  for (int i = 0; i < 300; ++i) {
    const auto& truck = fleet.locations["v" + std::to_string(i)];
    fleet.phones.push_back(phoneAt(i, "v" + std::to_string(i), {truck.latitude + 0.0004, truck.longitude}, i % 7 == 0));
  }
  std::vector<fw::map::MapCircle> circles;
  for (int i = 0; i < 200; ++i) {
    fw::map::MapCircle c;
    c.id = "site-" + std::to_string(i);
    c.center = {lat(random), lng(random)};
    c.radius = 150 + i % 7 * 50;
    c.radiusInMeters = true;
    c.fill = fw::map::Rgba::hex(0x0D9488).withAlpha(0.12);
    c.border = fw::map::Rgba::hex(0x0D9488);
    c.borderWidth = 2;
    circles.push_back(std::move(c));
  }
  fleet.circles = std::make_shared<fw::map::CircleLayer>(std::move(circles));
  return fleet;
}

// A dozen trucks near Annaba, four phones (the last far from its truck), two company
// sites, a base, an alert zone and two points of interest.
Fleet smallFleet() {
  Fleet fleet;
  const double spots[][2] = {{36.905, 7.745}, {36.912, 7.760}, {36.898, 7.772}, {36.890, 7.735},
                             {36.920, 7.728}, {36.884, 7.757}, {36.930, 7.770}, {36.902, 7.790},
                             {36.875, 7.740}, {36.915, 7.800}, {36.893, 7.715}, {36.925, 7.748}};
  for (int i = 0; i < 12; ++i) {
    fleet.vehicles.push_back(vehicleNamed(i));
    fleet.locations[fleet.vehicles.back().id] = locationAt(spots[i][0], spots[i][1], i == 4 || i == 9);
  }
  fleet.vehicles.push_back(vehicleNamed(12));  // no position yet
  for (int i = 0; i < 3; ++i) {
    const auto& truck = fleet.locations["v" + std::to_string(i)];
    fleet.phones.push_back(phoneAt(i, "v" + std::to_string(i), {truck.latitude + 0.0006, truck.longitude}, i == 2));
  }
  fleet.phones.push_back(phoneAt(3, "v3", {36.880, 7.705}, false));  // some 3 km from its truck
  app::CompanySite plant;
  plant.id = "c1";
  plant.name = "Centrale El Bouni";
  plant.type = "concrete_plant";
  plant.latitude = 36.886;
  plant.longitude = 7.722;
  app::CompanySite garage = plant;
  garage.id = "c2";
  garage.name = "Garage Sidi Amar";
  garage.type = "garage";
  garage.latitude = 36.922;
  garage.longitude = 7.785;
  fleet.companies = {plant, garage};
  app::FleetBase base;
  base.id = "b1";
  base.name = "Base Annaba";
  base.center = {36.908, 7.733};
  base.radiusM = 400;
  fleet.bases = {base};
  fleet.zones = {app::Geofence::circle("g1", "Zone portuaire", {36.900, 7.765}, 600)};
  app::Poi fuel;
  fuel.id = "p1";
  fuel.name = "Station Naftal";
  fuel.latitude = 36.896;
  fuel.longitude = 7.750;
  app::Poi quarry = fuel;
  quarry.id = "p2";
  quarry.name = "Carrière";
  quarry.latitude = 36.928;
  quarry.longitude = 7.735;
  fleet.pois = {fuel, quarry};
  return fleet;
}

// The screen in a window of its own over the fleet, wired as the application wires it,
// with tiles generated by a loopback server and a tick that never fires by itself.
struct ScreenScene {
  Fleet& fleet;
  testsupport::LoopbackServer tiles;
  map_test::TempDir cache;
  sync_testing::ManualClock clock;
  apptest::AuthHarness h;
  std::unique_ptr<fw::Router> router;
  Gtk::Window window;
  fw::ui::WindowHost host;
  app::LiveMapScreen* screen = nullptr;
  std::unique_ptr<app::LocaleDirection> direction;

  ScreenScene(Fleet& f, const std::string& language) : fleet(f) {
    const std::string tile = map_test::pngTile(fw::map::Rgba::hex(0xE8E4D8));
    tiles.on("GET", "/*", [tile](const testsupport::RecordedRequest&) {
      testsupport::LoopbackReply reply;
      reply.body = tile;
      reply.contentType = "image/png";
      return reply;
    });
    app::OrgMembership m;
    m.orgId = kOrg;
    m.organization.id = kOrg;
    m.organization.timezone = "Africa/Algiers";
    m.permissions = {"gps.live.read", "gps.drivers.live.read", "fleet.pois.read",
                     "sites.read",    "gps.geofences.read",    "drivers.read"};
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(language));
    o.push_back(app::onlineProvider.overrideWithValue(true));
    o.push_back(app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({m})));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>(kOrg)));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    o.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
    o.push_back(app::liveMapTimersProvider.overrideWithValue(clock.timers()));
    o.push_back(app::mapTileCacheRootProvider.overrideWithValue(cache.path()));
    o.push_back(app::streetTileHostProvider.overrideWithValue(tiles.baseUrl()));
    o.push_back(app::satelliteTileHostProvider.overrideWithValue(tiles.baseUrl()));
    o.push_back(app::siteCirclesLayerProvider.overrideWith([this](fw::Ref&) { return fleet.circles; }));
    o.push_back(app::vehiclesProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return benchVehicles(fleet.vehicles); }));
    o.push_back(app::fleetLocationsProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return benchLocations(fleet.locations); }));
    o.push_back(app::driverLiveProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return benchPhones(fleet.phones); }));
    o.push_back(app::mapCompanySitesProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return benchCompanies(fleet.companies); }));
    o.push_back(app::sitePlacesProvider.overrideWith(
        [](fw::Ref&, const std::optional<std::string>&) { return benchPlaces(); }));
    o.push_back(app::fleetBasesProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return benchBases(fleet.bases); }));
    o.push_back(app::geofencesProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return benchZones(fleet.zones); }));
    o.push_back(app::poisProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return benchPois(fleet.pois); }));
    fw::RouterOptions options;
    options.routes.push_back(fw::Route::page("/map", [](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
      return Gtk::make_managed<Gtk::Label>(match.path());
    }));
    options.initialLocation = "/map";
    router = std::make_unique<fw::Router>(std::move(options));
    direction = std::make_unique<app::LocaleDirection>(h.container());
    screen = Gtk::make_managed<app::LiveMapScreen>(h.container(), *router, "");
    host.setContent(*screen);
    window.set_default_size(kWidth, kHeight);
    window.add(host);
    window.show_all();
  }
  ~ScreenScene() {
    window.remove();
    pumpPending();
  }

  static void pumpPending() {
    for (int i = 0; i < 1000 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
  }
  // Runs the loop until `done`, for at most about 20 s.
  static bool pumpUntil(const std::function<bool()>& done) {
    const gint64 end = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    while (!done()) {
      if (g_get_monotonic_time() > end) return false;
      g_main_context_iteration(nullptr, FALSE);
    }
    return true;
  }
  // Where the map draws the first phone, NaN before it does.
  double firstPhoneLatitude() const {
    if (!screen->map()) return std::nan("");
    // The bench's own looking must not weigh on the refresh it times: the id is made once
    // and the phones, the top layer, are looked at first.
    const std::string id = "phone-" + fleet.phones.front().driverId;
    const auto& layers = screen->map()->layers();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
      if (auto* markers = dynamic_cast<fw::map::MarkerLayer*>(layer->get()))
        for (const auto& m : markers->markers())
          if (m.id == id) return m.position.latitude;
    return std::nan("");
  }
  bool settled(std::size_t located) {
    return screen->map() && screen->map()->ready() && screen->view().located.size() == located;
  }
};

int show(const std::string& language) {
  // As the application starts: the bundle's fonts (the icon font among them) and its theme.
  try {
    fw::ui::loadBundledFonts(BUNDLE_DATA);
  } catch (const fw::ui::UiError& e) {
    std::fprintf(stderr, "live map bench: no bundled fonts: %s\n", e.what());
  }
  fw::ui::ScreenStyleSheet theme;
  app::KavriTheme::dark().installOn(theme);
  Fleet fleet = smallFleet();
  ScreenScene scene(fleet, language);
  if (!ScreenScene::pumpUntil([&] { return scene.settled(12); })) {
    std::fprintf(stderr, "live map bench: the screen did not open on its trucks\n");
    return 1;
  }
  std::printf("live map bench: the screen is open in '%s'; end the program to close it\n", language.c_str());
  std::fflush(stdout);
  Gtk::Main::run(scene.window);
  return 0;
}

int measure(int repetitions) {
  Fleet fleet = largeFleet();
  ScreenScene scene(fleet, "en");
  if (!ScreenScene::pumpUntil([&] { return scene.settled(1000); })) {
    std::fprintf(stderr, "live map bench: the screen did not open on its 1,000 trucks\n");
    return 1;
  }
  ScreenScene::pumpPending();
  // The window's own redraws (its pins pulse) would fall inside the timed refreshes at
  // whatever moments the frame clock chose: the frame is drawn by the bench instead. The
  // window stays shown (a screen off screen builds nothing), its painting frozen.
  gdk_window_freeze_updates(scene.window.get_window()->gobj());
  ScreenScene::pumpPending();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  auto cr = Cairo::Context::create(surface);
  const fw::map::PixelSize size{static_cast<double>(kWidth), static_cast<double>(kHeight)};
  const fw::map::MapCamera camera = scene.screen->map()->camera();

  // The floor: a map view with the same 1,000 pins, built once, at the screen's camera.
  fw::map::MapView floorView;
  auto images = std::make_shared<app::VehicleMapPinImages>();
  std::vector<fw::map::MapMarker> pins;
  for (const auto& entry : scene.screen->view().drawingOrder) {
    const app::VehicleMapPin pin(app::vehicleType(entry.vehicle), entry.vehicle.displayName(), entry.location.stale,
                                 false, true);
    pins.push_back(pin.marker("truck-" + entry.vehicle.id, entry.position(), images));
  }
  floorView.addLayer(std::make_shared<fw::map::MarkerLayer>(std::move(pins)));
  floorView.moveTo(camera.center(), camera.zoom());
  floorView.render(cr, size);

  double expected = 0;
  const auto prepare = [&] {
    // New positions a metre further north at every call (the floor's turns included, so
    // that two calls never cancel out), and the phones beside them.
    const double shift = 0.00001;
    for (auto& [id, location] : fleet.locations) location.latitude += shift;
    for (auto& phone : fleet.phones) phone.latitude += shift;
    expected = fleet.locations.at(scene.screen->view().located.front().vehicle.id).latitude;
  };
  const auto refresh = [&] {
    scene.h.container().invalidate(app::fleetLocationsProvider(std::optional<std::string>(kOrg)));
    scene.h.container().invalidate(app::driverLiveProvider(std::optional<std::string>(kOrg)));
    ScreenScene::pumpUntil([&] {
      const auto& located = scene.screen->view().located;
      return located.size() == 1000 && located.front().location.latitude == expected &&
             scene.firstPhoneLatitude() == fleet.phones.front().latitude;
    });
    scene.screen->map()->render(cr, size);
    surface->flush();
  };
  const auto floor = [&] {
    floorView.render(cr, size);
    surface->flush();
  };
  const auto times = bench::runPaired(repetitions, prepare, floor, refresh);
  bench::printFigure("live map refresh, 1,000 trucks, 300 phones, 200 site circles, 1366x820",
                     "providers' new values to the drawn frame", "the map drawing the same 1,000 pins", times, 2);
  // The same refresh against the screen's own map drawing its whole frame (the phones,
  // circles and sites with the pins) with nothing new: what the refresh adds to a frame.
  const auto frame = [&] {
    scene.screen->map()->render(cr, size);
    surface->flush();
  };
  const auto framed = bench::runPaired(repetitions, prepare, frame, refresh);
  bench::printFigure("live map refresh, 1,000 trucks, 300 phones, 200 site circles, 1366x820",
                     "providers' new values to the drawn frame", "the same map drawing its frame", framed, 2);
  gdk_window_thaw_updates(scene.window.get_window()->gobj());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  std::string language;
  int repetitions = 15;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--show") == 0) language = argv[i + 1];
    if (std::strcmp(argv[i], "--repetitions") == 0) repetitions = std::max(5, std::atoi(argv[i + 1]));
  }
  return language.empty() ? measure(repetitions) : show(language);
}
