// Route playback tick benchmark: one tick of the "/trips/playback" screen on a route of
// 2,000 points with the details panel open (the strip of 2,000 chips, the stops and speed
// events), from the timer firing to the map's drawn frame, against the floor: a map view
// with the same tiles and route line moving one marker, without the dock, in the same run.
// The two are timed in turn (paired_runs.h); the figure gives both medians, their ratio,
// and the goal of a tick within 8 ms.
//
//   route_playback_bench [--repetitions N]     (at least 5; 30 by default)
//
// Needs an X display (xvfb-run -a). Not part of ctest.
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>
#include <map/map_polyline.h>
#include <map/map_view.h>
#include <map/marker_layer.h>
#include <map/polyline_layer.h>
#include <router/router.h>
#include <ui/window_host.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/data/manual_clock.h"
#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "base/time/iso_instant.h"
#include "components/map_tile_sources.h"
#include "components/map_tiles_provider.h"
#include "components/vehicle_map_pin.h"
#include "components/vehicle_map_pin_images.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "data/tracking/route_providers.h"
#include "features/live_tracking/live_tracking_timers.h"
#include "features/live_tracking/route_playback_screen.h"
#include "navigation/router/route_access_provider.h"
#include "paired_runs.h"
#include "support/map_test_support.h"

namespace {

// The printed figure names 1366x820 and 2,000 points in plain text, so a change to these constants
// needs the same change in that label.
constexpr int kWidth = 1366;
constexpr int kHeight = 820;
constexpr int kPoints = 2000;

// These coroutines take their arguments by value, so the data lives in the coroutine's own frame
// and not in a caller's temporary.
fw::Task<std::vector<app::ApiVehicle>> benchVehicles(std::vector<app::ApiVehicle> v) { co_return v; }
fw::Task<app::RouteTrail> benchTrail(app::RouteTrail t) { co_return t; }
fw::Task<app::VehicleMovement> benchMovement() { co_return app::VehicleMovement{}; }

// A steady climb north-east whose longitude jumps by 0.002 in every other block of 50 points, so
// the line zigzags: point 49 lies at 3.00735 and point 50 at 3.0095. Speeds run from 30 to 69 and
// repeat every 40 points; fixes are 30 seconds apart.
app::RouteTrail longRoute() {
  app::RouteTrail trail;
  for (int i = 0; i < kPoints; ++i) {
    app::HistoryPosition p;
    p.latitude = 36.70 + 0.0001 * i;
    p.longitude = 3.00 + 0.00015 * i + 0.002 * ((i / 50) % 2);
    p.speedKmh = 30 + i % 40;
    p.fixTime = app::isoInstant(std::chrono::system_clock::from_time_t(1777600000 + i * 30));
    trail.positions.push_back(p);
  }
  return trail;
}

// Never blocks, and stops after 1,000 turns so that a source which is always ready cannot hold it
// forever.
void pumpPending() {
  for (int i = 0; i < 1000 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
}

// The turns do not block, so the 20-second limit is checked even when no event arrives. False
// means that the limit passed first.
bool pumpUntil(const std::function<bool()>& done) {
  const gint64 end = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > end) return false;
    g_main_context_iteration(nullptr, FALSE);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  int repetitions = 30;
  // A name without a value after it is ignored. Values under 5, and text that is not a number
  // (read as 0), become 5.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--repetitions") == 0) repetitions = std::max(5, std::atoi(argv[i + 1]));

  const app::RouteTrail trail = longRoute();
  testsupport::LoopbackServer tiles;
  const std::string tile = map_test::pngTile(fw::map::Rgba::hex(0xE8E4D8));
  tiles.on("GET", "/*", [tile](const testsupport::RecordedRequest&) {
    testsupport::LoopbackReply reply;
    reply.body = tile;
    reply.contentType = "image/png";
    return reply;
  });
  map_test::TempDir cache;
  // Playback time comes from this clock and moves only when a tick advances it, so no run waits
  // for a real timer.
  sync_testing::ManualClock clock;
  apptest::AuthHarness h;
  app::OrgMembership m;
  m.orgId = "o1";
  m.organization.id = "o1";
  m.organization.timezone = "Africa/Algiers";
  m.permissions = {"gps.history.read", "gps.events.read"};
  h.storeTokens();
  // A reference to the harness's own list, filled here before the first call of h.container()
  // below.
  auto& o = h.extraOverrides;
  o.push_back(app::localeProvider.overrideWithValue(std::string("en")));
  o.push_back(app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({m})));
  o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
  o.push_back(app::routeAccessProvider.overrideWith([rights = m.permissions](fw::Ref&) {
    return app::RouteAccess{app::AuthStatus::authenticated, true, true, true, rights};
  }));
  o.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
  o.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
  o.push_back(app::liveTrackingTimersProvider.overrideWithValue(clock.timers()));
  o.push_back(app::mapTileCacheRootProvider.overrideWithValue(cache.path()));
  // Both hosts lead to the loopback server, which answers with the same image for either.
  o.push_back(app::streetTileHostProvider.overrideWithValue(tiles.baseUrl()));
  o.push_back(app::satelliteTileHostProvider.overrideWithValue(tiles.baseUrl()));
  app::ApiVehicle truck;
  // Must match the vehicle id given to the screen below.
  truck.id = "v1";
  truck.name = "Toupie 1";
  o.push_back(app::vehiclesProvider.overrideWith(
      [truck](fw::Ref&, const std::optional<std::string>&) { return benchVehicles({truck}); }));
  // Holds the trail by reference, which works because the trail is declared before the harness and
  // so outlives it. The period asked for is ignored.
  o.push_back(app::routeTrailProvider.overrideWith(
      [&trail](fw::Ref&, const app::HistoryParams&) { return benchTrail(trail); }));
  o.push_back(app::vehicleMovementProvider.overrideWith(
      [](fw::Ref&, const app::HistoryParams&) { return benchMovement(); }));
  fw::Router router(apptest::labelPages({"/home"}, "/home"));
  Gtk::Window window;
  fw::ui::WindowHost host;
  auto* screen = Gtk::make_managed<app::RoutePlaybackScreen>(h.container(), router, std::string("v1"));
  host.setContent(*screen);
  window.set_default_size(kWidth, kHeight);
  window.add(host);
  window.show_all();
  // The pointers are tested before they are used, since the map and its pin layer may not exist
  // during the first turns.
  if (!pumpUntil([&] { return screen->map() && screen->map()->ready() && screen->pinLayer() &&
                              !screen->pinLayer()->markers().empty(); })) {
    std::fprintf(stderr, "route playback bench: the screen did not open on its route\n");
    return 1;
  }
  pumpPending();
  // With the window hidden, the toolkit has no frames of its own to draw during the timed runs;
  // each frame is rendered by hand into the surface below. The second pump clears what the hiding
  // queued.
  window.hide();
  pumpPending();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  auto cr = Cairo::Context::create(surface);
  const fw::map::PixelSize size{static_cast<double>(kWidth), static_cast<double>(kHeight)};
  // Taken once the screen has opened, so that the floor shows the same centre and zoom.
  const fw::map::MapCamera camera = screen->map()->camera();

  // The floor: the same tiles and line, one marker moved by hand.
  fw::map::MapView floorView;
  floorView.setTiles(h.container().read(app::mapTilesProvider(app::MapTilesKey{false, app::kMapPickerTileClientId})));
  fw::map::MapPolyline line;
  line.id = "pb-route";
  for (const auto& p : trail.positions) line.points.push_back({p.latitude, p.longitude});
  line.color = fw::map::Rgba::hex(0x1E3A8A);
  line.width = 4;
  floorView.addLayer(std::make_shared<fw::map::PolylineLayer>(std::vector<fw::map::MapPolyline>{line}));
  auto floorPin = std::make_shared<fw::map::MarkerLayer>();
  floorView.addLayer(floorPin);
  floorView.moveTo(camera.center(), camera.zoom());
  // One untimed drawing, so that the floor's first-frame work stays out of its median.
  floorView.render(cr, size);
  auto images = std::make_shared<app::VehicleMapPinImages>();
  const app::VehicleMapPin pin(app::VehicleType::mixer, truck.displayName(), false, true, false);

  screen->selectPoint(0, kPoints);
  screen->setSpeed(1);
  pumpPending();
  screen->setPlaying(true);
  std::size_t step = 0;
  const auto prepare = [&] {
    // Runs untimed before floor and subject alike. Going back to the first point at 99% keeps
    // playback from reaching its end in the middle of the measurement.
    if (screen->progress() >= 0.99) {
      screen->selectPoint(0, kPoints);
      screen->setPlaying(true);
    }
  };
  const auto tick = [&] {
    // Advancing by one tick period fires the playback timer; the pump then runs what it queued,
    // and the rendering completes the frame. All of it is timed.
    clock.advance(app::RoutePlaybackScreen::kTick);
    pumpPending();
    screen->map()->render(cr, size);
    surface->flush();
  };
  const auto floor = [&] {
    // Moves 20 points a run, so the marker is in a new place each time: point 20, then 40, and
    // back to point 0 on the 100th run.
    const auto& p = trail.positions[(++step * 20) % trail.positions.size()];
    floorPin->setMarkers({pin.marker("pb-pin", {p.latitude, p.longitude}, images)});
    floorView.render(cr, size);
    surface->flush();
  };
  // Floor comes before subject. Both have the same type, so swapping them would still compile and
  // would invert the ratio.
  const auto times = bench::runPaired(repetitions, prepare, floor, tick);
  bench::printFigure("route playback tick, 2,000 points, details open, 1366x820", "timer to the drawn frame",
                     "one marker moved on the same map", times, 0);
  // The goal here is a time and not a ratio, so printFigure gets 0 and the tick's median is
  // printed on its own. Missing the goal does not change the exit status.
  const double tickMs = bench::median(times.subjectMs);
  std::printf("route playback bench: tick median %.2f ms (goal 8 ms)\n", tickMs);
  // Playback stops and the host leaves the window while all of them still exist, and the last pump
  // runs what that queued before the locals are destroyed.
  screen->setPlaying(false);
  window.remove();
  pumpPending();
  return 0;
}
