// The fleet list walked as a new user would, in the dark theme, with a picture after every
// step:
//   fleet_demo [--lang=en|fr|ar] --shots=DIR
// About thirty vehicles of every kind, with fresh, stale and missing positions, papers in
// every state and two bases: filter by kind and by "Offline", search a plate typed with
// spaces and dashes, sort by attention, clear, and tap a card to reach its page. Exits
// non-zero, naming the step, when a step does not come about.
#include <gtkmm.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/fleet/fleet_screen_rig.h"
#include "app/support/demo_start.h"
#include "app/support/demo_walk.h"
#include "components/locale_direction.h"
#include "features/fleet/fleet_list_screen.h"
#include "features/fleet/truck_row_card.h"

namespace {

using fleettest::FleetRig;
using fw::Json;

// Every property follows from the remainder of the index by a small number, so each run gives the
// same mix; only the fix times move with the clock. The steps in main rely on particular vehicles,
// so changing a remainder here can break them.
void fill(FleetRig& rig) {
  const char* categories[] = {"Malaxeur", "Benne", "Pompe", "Citerne", "Camion", "Pick-up"};
  const char* names[] = {"Toupie", "Benne", "Girafe", "Citerne", "Camion", "Pick-up"};
  const char* worst[] = {"valid", "expired", "expiring", "missing"};
  const char* drivers[] = {"Karim Belkacem", "Yacine Haddad", "", "Amine Saidi"};
  app::FleetPapersSummary summary;
  for (int i = 0; i < 30; ++i) {
    const std::string id = "v" + std::to_string(i + 1);
    // For v8, i is 7: 10100 + 7 * 37 = 10359 and 7 % 7 = 0, giving "10359-110-16", the plate the
    // search step looks for.
    Json v{{"id", id},
           {"name", std::string(names[i % 6]) + " " + std::to_string(i + 1)},
           {"plate", std::to_string(10100 + i * 37) + "-11" + std::to_string(i % 7) + "-16"},
           {"category", categories[i % 6]}};
    // Four vehicles (i = 6, 13, 20, 27) have no device, and they get no position below either.
    if (i % 7 != 6) v["deviceId"] = "dev-" + id;
    // Every third vehicle has no driver at all; some others, such as i = 6, have a driver whose
    // name is empty.
    if (i % 3 != 2) v["driver"] = Json{{"id", "d" + std::to_string(i)}, {"name", drivers[i % 4]}};
    rig.vehicles.push_back(app::ApiVehicle::fromJson(v));
    // Vehicles with i % 5 == 4 have a device but no position, which is a different case from
    // having no device. Twenty of the thirty end up with a position.
    if (i % 7 != 6 && i % 5 != 4) {
      app::VehicleLocation l;
      // Every fourth index is put about 30 m from the first base's point; the others are spread
      // out along a line.
      l.latitude = i % 4 == 0 ? 36.7540 : 36.70 + i * 0.003;
      l.longitude = i % 4 == 0 ? 3.0590 : 3.10 + i * 0.002;
      l.speedKmh = i % 3 == 0 ? 42.5 : 0;
      l.stale = i % 6 == 5;
      // Ages grow by 53 minutes per index: v1 is fixed now, v2 53 minutes ago, and v29 a little
      // over a day ago.
      l.fixTime = Glib::DateTime::create_now_utc().add_minutes(-(i * 53)).format_iso8601();
      rig.locations[id] = l;
    }
    // The worst state and the counts use the same remainder, so they agree: i = 1 is "expired"
    // with one expired paper, i = 3 "missing" with two.
    summary.byVehicle[id] = app::VehiclePapersStatus::fromJson(Json{{"vehicleId", id},
                                                                    {"worst", worst[i % 4]},
                                                                    {"expired", i % 4 == 1 ? 1 : 0},
                                                                    {"expiring", i % 4 == 2 ? 1 : 0},
                                                                    {"missing", i % 4 == 3 ? 2 : 0}});
  }
  rig.summary = summary;
  rig.bases = {{"b1", "Dépôt Alger", {36.7538, 3.0588}, 250}, {"b2", "Dépôt Blida", {36.47, 2.83}, 500}};
}

}  // namespace

int main(int argc, char** argv) {
  const demo::Options options = demo::parseOptions(argc, argv);
  if (options.shots.empty()) {
    std::cerr << "usage: fleet_demo [--lang=en|fr|ar] --shots=DIR\n";
    return 2;
  }
  std::filesystem::create_directories(options.shots);
  // Declared outside the try block, so it outlives the rig, the screen and the walk, which are
  // gone before the handler prints.
  demo::Start start("org.tolbrenn.FleetDemo", TOLBRENN_TEST_BUNDLE_DATA);
  try {
    FleetRig rig({"vehicles.read", "vehicles.create", "drivers.read", "gps.live.read", "gps.history.read"},
                 options.language);
    // The data is in place before the screen is built, so the first list already has all the
    // vehicles.
    fill(rig);
    app::LocaleDirection direction(rig.container());
    rig.window.set_decorated(false);
    auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
    rig.show(*screen);
    rig.window.resize(1366, 820);
    demo::Walk walk(rig, options.shots);
    // Returns an action to run later, when its step comes. A button that cannot be pressed throws,
    // which ends the walk through the handler below with exit code 1.
    auto press = [&](const char* name) {
      return [&rig, name] {
        if (!rig.press(name)) throw std::runtime_error(std::string("cannot press ") + name);
      };
    };
    walk.step(
        "1-list", [] {}, [&] { return rig.shows("fleet-truck-v1"); });
    // v2 is a "Benne", so its disappearance shows that the kind filter has reached the list.
    walk.step("2-mixers", press("fleet-chip-kind-mixer"), [&] { return !rig.shows("fleet-truck-v2"); });
    // This step checks the stored filter, not the rows.
    walk.step("3-mixers-offline", press("fleet-chip-gps-offline"),
              [&] { return rig.filters().gps == app::FleetGps::offline; });
    walk.step(
        "4-search-plate",
        [&] {
          // v8 is not a mixer either, so the search can only find it once this press has lifted
          // the filters of the two steps before.
          rig.press("fleet-sum-total");
          rig.findAs<Gtk::Entry>("fleet-search")->set_text("10 359-110");
        },
        [&] { return rig.shows("fleet-truck-v8") && !rig.shows("fleet-truck-v1"); });
    walk.step(
        "5-attention",
        [&] {
          // The search text has to go first: v1's plate starts with 10100 and would stay hidden.
          rig.findAs<Gtk::Entry>("fleet-search")->set_text("");
          rig.container()
              .read(app::fleetFiltersProvider.notifier())
              ->set(rig.filters().copy({.sort = app::FleetSort::attention}));
        },
        [&] { return rig.shows("fleet-truck-v1"); });
    // The clear button needs an active filter, so this step sets one for the next step to remove.
    walk.step("6-cleared", press("fleet-chip-no-driver"), [&] { return rig.shows("fleet-clear"); });
    walk.step("7-cleared", press("fleet-clear"), [&] { return !rig.shows("fleet-clear"); });
    walk.step(
        "8-opened", [&] { rig.findAs<app::TruckRowCard>("fleet-truck-v1")->open(); },
        [&] { return rig.path() == "/vehicles/v1"; });
  } catch (const std::exception& e) {
    std::cerr << "fleet demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
