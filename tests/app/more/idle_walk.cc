// The processor an idle screen takes, screen by screen, in the real application (its root,
// route table and screens) against a running backend such as the demonstration's:
//   idle_walk --api=http://127.0.0.1:PORT --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]
//             [--settle=SECONDS] [--measure=SECONDS] [--only=TEXT,TEXT...]
// It signs in, gathers the tiles of the more tab and of the supply hub, then opens each
// screen (the tabs, every tile, the main pages and a few record pages and sheets), lets it
// settle, and measures the processor the whole process takes while the main loop sleeps
// until something wakes it. One line per screen, with the process's resident memory once
// it was measured:
//   idle <cpu %> <wakeups/s> <resident MB> <route> <screen>
// and a picture DIR/NN-name.png of each; the last line gives the resident memory after
// every screen was opened once. "--only" keeps the routes holding one of the texts.
// Exits 1 when a screen did not open.
#include <gtkmm.h>
#include <router/router.h>
#include <support/resident_memory.h>
#include <ui/modal_layer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/support/app_walk.h"
#include "app/support/idle_meter.h"
#include "framework/ui/ui_test_support.h"

namespace {

using namespace std::chrono_literals;
using demo::collect;
using demo::idleFor;

class IdleWalk : public demo::AppWalk {
 public:
  using AppWalk::AppWalk;

  // The routes of the tiles whose names are "<prefix>/route", in order.
  std::vector<std::string> tiles(const std::string& prefix) {
    std::vector<std::string> routes;
    for (const auto& name : namesShown(prefix + "/")) routes.push_back(name.substr(prefix.size()));
    return routes;
  }
  // Closes every modal layer that shows (sheets, dialogs).
  void closeLayers() {
    std::vector<fw::ui::ModalLayer*> layers;
    collect(root_, [&](Gtk::Widget& widget) {
      if (auto* layer = dynamic_cast<fw::ui::ModalLayer*>(&widget); layer && !layer->closed()) layers.push_back(layer);
    });
    for (auto* layer : layers) layer->close();
    ui_test::pumpUntil([] { return false; }, 300ms);
  }
};

struct Stop {
  std::string route;
  std::string press;  // a button pressed once the route shows, to open a sheet
};

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string email = demo::optionOf(options.rest, "--email=", "admin@demo.test");
  const auto settle =
      std::chrono::milliseconds(static_cast<long>(1000 * std::stod(demo::optionOf(options.rest, "--settle=", "5"))));
  const double measureSeconds = std::stod(demo::optionOf(options.rest, "--measure=", "10"));
  std::vector<std::string> only;
  {
    std::stringstream list(demo::optionOf(options.rest, "--only=", ""));
    for (std::string item; std::getline(list, item, ',');)
      if (!item.empty()) only.push_back(item);
  }
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: idle_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar] [--settle=S] "
                 "[--measure=S] [--only=TEXT,...]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.IdleWalk", TOLBRENN_TEST_BUNDLE_DATA, api, options.language, options.shots,
                            1280, 860);
  IdleWalk walk(session, options.shots);
  demo::IdleMeter meter;

  int failures = 0;
  int measured = 0;
  // Lets the screen settle, takes its picture, then measures it: one line.
  const auto measure = [&](const std::string& label) {
    idleFor(settle);
    std::string shotName = label.substr(1);
    std::replace(shotName.begin(), shotName.end(), '/', '_');
    walk.shot(shotName.empty() ? "root" : shotName);
    idleFor(1000ms);
    const demo::IdleReading reading =
        meter.measure(std::chrono::milliseconds(static_cast<long>(measureSeconds * 1000)));
    std::cout << "idle " << reading.columns() << " " << label << " " << walk.pageName() << std::endl;
    ++measured;
  };
  if (only.empty() || std::any_of(only.begin(), only.end(), [](const std::string& t) { return t == "/login"; })) {
    if (walk.waitPath("/login", 15s)) measure("/login");
  }
  if (!walk.signIn(email)) return 1;
  auto signedIn = std::chrono::steady_clock::now();
  std::vector<Stop> stops{{"/home", ""}, {"/chat", ""}, {"/more", ""}, {"/map", ""}};
  const auto add = [&](const std::string& route, const std::string& press = "") {
    const bool known =
        std::any_of(stops.begin(), stops.end(), [&](const Stop& s) { return s.route == route && s.press == press; });
    if (!known) stops.push_back({route, press});
  };
  session.root.router().go("/more");
  walk.waitPath("/more");
  ui_test::pumpUntil([] { return false; }, 1500ms);
  for (const auto& route : walk.tiles("more-tile-")) add(route);
  for (const auto& route : walk.tiles("more-row-")) add(route);
  session.root.router().go("/supply");
  if (walk.waitPath("/supply")) {
    ui_test::pumpUntil([] { return false; }, 1500ms);
    for (const auto& route : walk.tiles("supply-tile-")) add(route);
  }
  for (const char* route : {"/vehicles",
                            "/vehicles/v1",
                            "/vehicles/v1/file",
                            "/vehicles/v1/live",
                            "/vehicles/new",
                            "/more/drivers",
                            "/more/drivers/d1",
                            "/more/sites",
                            "/more/bases",
                            "/more/geofences",
                            "/alerts",
                            "/more/alerts",
                            "/missions",
                            "/missions/mis-1",
                            "/more/plan",
                            "/more/plan/ord-101",
                            "/more/plan/trip/trip-1/note",
                            "/production",
                            "/production/quality",
                            "/production/stats",
                            "/more/lab",
                            "/more/lab/new",
                            "/more/clients",
                            "/chat/conv-karim",
                            "/trips",
                            "/more/settings",
                            "/more/profile",
                            "/more/notif-settings",
                            "/more/sync",
                            "/more/offline",
                            "/supply/orders",
                            "/supply/receipts",
                            "/supply/invoices",
                            "/supply/quotes",
                            "/supply/requests/new"})
    add(route);
  add("/vehicles/v1", "vehicle-edit");
  add("/production", "home-tab-plant");
  add("/production", "home-tab-clients");

  for (const auto& stop : stops) {
    const std::string label = stop.route + (stop.press.empty() ? "" : "+" + stop.press);
    if (!only.empty() && std::none_of(only.begin(), only.end(),
                                      [&](const std::string& text) { return label.find(text) != std::string::npos; }))
      continue;
    if (walk.path() == "/login") {
      // The idle sign-out ended the session (the walk's presses are no touches): said, and
      // signed in again to go on.
      const auto after = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - signedIn);
      std::cout << "note signed out as idle " << after.count() << " s after signing in" << std::endl;
      if (!walk.signIn(email)) return 1;
      signedIn = std::chrono::steady_clock::now();
    }
    session.root.router().go(stop.route);
    const std::string path = stop.route.substr(0, stop.route.find('?'));
    if (!walk.waitPath(path)) {
      std::cout << "FAIL " << label << ": stayed on " << walk.path() << std::endl;
      ++failures;
      continue;
    }
    if (!stop.press.empty() && !walk.press(stop.press)) {
      std::cout << "FAIL " << label << ": no " << stop.press << std::endl;
      ++failures;
      continue;
    }
    measure(label);
    walk.closeLayers();
  }
  std::cout << measured << " screens measured, " << failures << " did not open" << std::endl;
  char resident[96];
  std::snprintf(resident, sizeof resident, "resident after every screen once: %.1f MB",
                testsupport::residentMegabytes());
  std::cout << resident << std::endl;
  return failures ? 1 : 0;
}
