// A vehicle followed live and one alert, walked as a new user would, with a picture after
// every step:
//   live_tracking_demo [--lang=en|fr|ar] --shots=DIR
// The truck moves north at each of three refreshes, then the server stops answering and
// the stale bar shows the last position; the alert of its zone exit opens and its link
// leads to the vehicle. Exits non-zero, naming the step, when a step does not come about.
#include <gtkmm.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/support/demo_start.h"
#include "app/support/demo_walk.h"
#include "components/locale_direction.h"
#include "features/live_tracking/alert_details_screen.h"
#include "features/live_tracking/live_vehicle_screen.h"
#include "live_tracking_rig.h"

using namespace livetest;

namespace {

// The truck's position at each request, a little further north each time; then failures.
void script(LiveRig& rig) {
  auto asked = std::make_shared<int>(0);
  rig.h.server.on("GET", "/api/v1/vehicles/v1/location", [asked](const RecordedRequest&) {
    const int n = (*asked)++;
    if (n > 3) return LoopbackReply::json(503, R"({"error":"unavailable"})");
    return LoopbackReply::json(200, Json{{"latitude", 36.72 + 0.004 * n},
                                         {"longitude", 3.10},
                                         {"speedKmh", 38.4 + n},
                                         {"fixTime", "2026-05-01T09:59:" + std::to_string(10 + n * 8) + "Z"},
                                         {"stale", false}}
                                        .dump());
  });
  rig.h.server.on("GET", "/api/v1/vehicles/v1/history", LoopbackReply::json(200, positionsOf(25)));
  rig.h.server.on(
      "GET", "/api/v1/alerts/a1",
      LoopbackReply::json(
          200,
          Json{
              {"alert",
               {{"id", "a1"},
                {"vehicleId", "v1"},
                {"kind", "geofence"},
                {"createdAt", "2026-05-01T09:30:00Z"},
                {"payload",
                 {{"transition", "geofence_exit"},
                  {"geofenceName", "Centrale Oued Smar"},
                  {"message", "Left the plant's zone with a loaded drum"},
                  {"position", {{"latitude", 36.7241}, {"longitude", 3.1822}, {"fixTime", "2026-05-01T09:29:00Z"}}}}}}}}
              .dump()));
}

}  // namespace

int main(int argc, char** argv) {
  const demo::Options options = demo::parseOptions(argc, argv);
  if (options.shots.empty()) {
    std::cerr << "usage: live_tracking_demo [--lang=en|fr|ar] --shots=DIR\n";
    return 2;
  }
  std::filesystem::create_directories(options.shots);
  demo::Start start("org.tolbrenn.LiveTrackingDemo", TOLBRENN_TEST_BUNDLE_DATA);
  try {
    {
      LiveRig rig({"gps.live.read", "vehicles.read"}, options.language);
      script(rig);
      app::LocaleDirection direction(rig.container());
      rig.window.set_decorated(false);
      auto& screen = rig.show(*Gtk::make_managed<app::LiveVehicleScreen>(rig.container(), *rig.router, "v1"));
      demo::Walk walk(rig, options.shots);
      const auto at = [&](double latitude) {
        return rig.map() && std::abs(rig.map()->map().camera().center().latitude - latitude) < 1e-9;
      };
      walk.step(
          "1-live", [] {}, [&] { return at(36.72); });
      for (int n = 1; n <= 3; ++n)
        walk.step(
            "2-refresh-" + std::to_string(n), [&] { rig.advance(std::chrono::seconds(8)); },
            [&] { return at(36.72 + 0.004 * n); });
      walk.step(
          "3-stale", [&] { rig.advance(std::chrono::seconds(8)); }, [&] { return rig.shows("stale-bar"); });
      (void)screen;
    }
    LiveRig rig({"gps.live.read", "vehicles.read"}, options.language);
    script(rig);
    app::LocaleDirection direction(rig.container());
    rig.window.set_decorated(false);
    rig.show(*Gtk::make_managed<app::AlertDetailsScreen>(rig.container(), *rig.router, "a1"));
    demo::Walk walk(rig, options.shots);
    walk.step(
        "4-alert", [] {}, [&] { return rig.shows("truck-link-v1") && rig.shows("alert-details-position"); });
    walk.step(
        "5-vehicle", [&] { rig.press("truck-link-v1"); },
        [&] { return rig.router->location().path() == "/vehicles/v1"; });
  } catch (const std::exception& failure) {
    std::cerr << "live_tracking_demo: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
