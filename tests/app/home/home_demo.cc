// The home tab walked as a new user would, with a picture after every step:
//   home_demo [--lang=en|fr|ar] --shots=DIR
// A dispatcher's dashboard over eight vehicles (moving, stopped, stale, without position,
// without tracker), the same account's organisation where it drives a truck chosen in
// place, and the driver profile. Exits non-zero, naming the step, when a step does not
// come about.
#include <gtkmm.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/support/demo_start.h"
#include "app/support/demo_walk.h"
#include "components/locale_direction.h"
#include "features/home/driver_day_screen.h"
#include "features/home/driver_profile_screen.h"
#include "features/home/home_dashboard_screen.h"
#include "features/home/home_tab_screen.h"
#include "home_rig.h"

namespace {

using fw::Json;
using hometest::HomeRig;
using hometest::LoopbackReply;

// Times are counted back from now in UTC, so the demo's positions have the same age on whatever
// day it runs.
std::string isoMinutesAgo(int minutes) {
  return Glib::DateTime::create_now_utc().add_minutes(-minutes).format_iso8601();
}

// Registers the backend's answers. The same ids link them: v1 to v8 join vehicles to fixes, and d1
// joins the driver to the history path, so a changed id has to change in both places.
void serve(HomeRig& rig) {
  const char* names[] = {"Toupie 1", "Toupie 2",  "Pompe 1",   "Benne 1",
                         "Toupie 3", "Citerne 1", "Pick-up 1", "Toupie 4"};
  Json vehicles = Json::array();
  Json fixes = Json::object();
  for (int i = 0; i < 8; ++i) {
    const std::string id = "v" + std::to_string(i + 1);
    // The plate grows with i: i = 0 gives 10100-110-16 and i = 2 gives 10174-112-16. The first is
    // repeated by hand in the driver's answer below.
    Json v{
        {"id", id}, {"name", names[i]}, {"plate", std::to_string(10100 + i * 37) + "-11" + std::to_string(i) + "-16"}};
    // v7 has no device but still gets a fix below, which keeps "without tracker" apart from
    // "without position".
    if (i != 6) v["deviceId"] = "dev-" + id;
    vehicles.push_back(v);
    if (i == 3) continue;  // never reported
    // Even i moves at 38 km/h, so v1, v3, v5 and v7 move, while v2, v6 and v8 stand still. v6 is
    // the stale one, at 190 minutes; the others are 2 + i minutes old, up to 9 for v8.
    fixes[id] = {{"latitude", 36.70 + 0.02 * i},
                 {"longitude", 3.00 + 0.03 * i},
                 {"speedKmh", i % 2 == 0 ? 38.0 : 0.0},
                 {"stale", i == 5},
                 {"fixTime", isoMinutesAgo(i == 5 ? 190 : 2 + i)}};
  }
  rig.h.server.on("GET", "/api/v1/vehicles", LoopbackReply::json(200, vehicles.dump()));
  rig.h.server.on("GET", "/api/v1/positions/live", LoopbackReply::json(200, Json{{"fixes", fixes}}.dump()));
  // The lone vehicle's position is the very fix sent in the fleet answer, so the dashboard and the
  // driver's day agree on where v1 is.
  rig.h.server.on("GET", "/api/v1/vehicles/v1/location", LoopbackReply::json(200, fixes["v1"].dump()));
  // The answer depends on the organisation asked for: the account is a driver in o2 and gets 404
  // for any other.
  rig.h.server.on("GET", "/api/v1/gps/driver/me", [](const testsupport::RecordedRequest& request) {
    if (request.queryValue("orgId") != "o2") return LoopbackReply::json(404, "{}");
    return LoopbackReply::json(200,
                               R"({"driverId":"d1","vehicle":{"id":"v1","name":"Toupie 1","plate":"10100-110-16"}})");
  });
  Json points = Json::array();
  // The trail runs from oldest to newest, ten minutes apart: i = 0 is 90 minutes ago at latitude
  // 36.70 and i = 9 is now at 36.736.
  for (int i = 0; i < 10; ++i)
    points.push_back(
        {{"latitude", 36.70 + 0.004 * i}, {"longitude", 3.00 + 0.006 * i}, {"fixAt", isoMinutesAgo(90 - i * 10)}});
  rig.h.server.on("GET", "/api/v1/gps/drivers/d1/history", LoopbackReply::json(200, Json{{"points", points}}.dump()));
}

}  // namespace

int main(int argc, char** argv) {
  const demo::Options options = demo::parseOptions(argc, argv);
  // A missing directory exits with 2, so a caller can tell wrong usage from a step that failed,
  // which exits with 1.
  if (options.shots.empty()) {
    std::cerr << "usage: home_demo [--lang=en|fr|ar] --shots=DIR\n";
    return 2;
  }
  std::filesystem::create_directories(options.shots);
  // Declared outside the try block, so it is destroyed after the rig and its window.
  demo::Start start("org.tolbrenn.HomeDemo", TOLBRENN_TEST_BUNDLE_DATA);
  try {
    // o1 comes first and is the rig's default choice, so the walk opens with the dispatcher's
    // rights. o2 carries the role "driver", which leads to the driver's day.
    HomeRig rig(
        {hometest::member("o1", {"vehicles.read", "vehicles.update", "gps.live.read", "gps.devices.manage"}),
         hometest::member(
             "o2", {"gps.driver.report", "gps.history.read", "deliveries.read_assigned", "gps.live.read_assigned"},
             "driver")},
        options.language);
    // The answers are registered before a screen is shown, so that its first requests already find
    // them.
    serve(rig);
    app::LocaleDirection direction(rig.container());
    rig.window.set_decorated(false);
    app::HomeStartPages pages;
    pages.dashboard = [&rig](fw::Router& r) -> Gtk::Widget* {
      return Gtk::make_managed<app::HomeDashboardScreen>(rig.container(), r);
    };
    pages.driverDay = [&rig](fw::Router& r) -> Gtk::Widget* {
      return Gtk::make_managed<app::DriverDayScreen>(rig.container(), r);
    };
    rig.show(*Gtk::make_managed<app::HomeTabScreen>(rig.container(), *rig.router, pages));
    // show() asks for 900 by 1400, so this size has to be set after it to be the last one asked
    // for.
    rig.window.resize(1000, 1500);
    demo::Walk walk(rig, options.shots);
    // The screen is already shown, so the step has nothing to do but wait. It wants the row of v8,
    // the last vehicle, and an online count other than 0.
    walk.step(
        "1-dashboard", [] {},
        [&] { return rig.shows("home-activity-v8") && rig.textOf("home-kpi-online-value") != "0"; });
    // Changing the chosen organisation is the whole action: no new page is shown, so the step also
    // proves that the home tab switches its screen in place.
    walk.step(
        "2-driver-day", [&] { rig.choose("o2"); },
        [&] { return rig.shows("driver-day-tracker") && rig.shows("driver-trail-caption"); });
    // The profile replaces the tab while o2 is still chosen. Under o1 the driver request would get
    // 404 and there would be no vehicle to wait for.
    walk.step(
        "3-driver-profile",
        [&] { rig.show(*Gtk::make_managed<app::DriverProfileScreen>(rig.container(), *rig.router)); },
        [&] { return rig.shows("driver-profile-vehicle"); });
  } catch (const std::exception& e) {
    std::cerr << "home demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
